#include "db/Pipeline.h"

#include "db/DatabaseError.h"
#include "db/SqlParser.h"
#include "db/UsageError.h"

namespace zunda::db {

Pipeline::Pipeline(Database& db) : m_db(db), m_lock(db.lock()) {}

Pipeline::~Pipeline()
{
    // Answers left unread (a failure in the middle of reading them) are drained, so that the connection
    // leaves pipeline mode and serves the next statement.
    PGconn* c = m_db.m_conn;
    for (int i = 0; c && i < 10000 && PQstatus(c) == CONNECTION_OK && PQpipelineStatus(c) != PQ_PIPELINE_OFF;
         ++i) {
        if (PQexitPipelineMode(c) == 1)
            break;
        if (PGresult* r = PQgetResult(c))
            PQclear(r);
    }
}

int Pipeline::add(const QByteArray& sql, std::vector<BoundValue> values, const QString& tagSource)
{
    m_statements.push_back({sql, std::move(values), tagSource, nullptr});
    return int(m_statements.size()) - 1;
}

void Pipeline::connectionFailed()
{
    QString msg = QString::fromUtf8(PQerrorMessage(m_db.m_conn)).trimmed();
    if (msg.isEmpty())
        msg = QStringLiteral("conexão com o banco de dados perdida");
    // Named by the tag comment of the run's first statement, as a failure of that statement would be.
    const QString tag = m_statements.empty() ? QString() : statementTag(m_statements.front().tag);
    throw DatabaseError(msg, QStringLiteral("08006"), {}, {}, tag);
}

bool Pipeline::send(bool forceTypes)
{
    PGconn* c = m_db.m_conn;
    m_failed = -1;
    if (PQenterPipelineMode(c) != 1)
        connectionFailed();
    for (Statement& s : m_statements) {
        const int n = int(s.values.size());
        std::vector<const char*> ptrs(n);
        std::vector<Oid> types(n);
        for (int i = 0; i < n; ++i) {
            ptrs[i] = s.values[i].text ? s.values[i].text->constData() : nullptr;
            types[i] = forceTypes ? s.values[i].typeToInsist() : 0;
        }
        if (PQsendQueryParams(c, s.sql.constData(), n, n ? types.data() : nullptr, n ? ptrs.data() : nullptr,
                              nullptr, nullptr, 0) != 1)
            connectionFailed();
    }
    if (PQpipelineSync(c) != 1)
        connectionFailed();
    // One result (then a null) per statement, then the synchronisation point.
    bool retypes = false;
    for (size_t i = 0; i < m_statements.size(); ++i) {
        PGresult* r = PQgetResult(c);
        if (!r)
            connectionFailed();
        while (PGresult* extra = PQgetResult(c))
            PQclear(extra); // a statement gives one result; anything more is not ours to keep
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR && m_failed < 0) {
            m_failed = int(i);
            retypes = !forceTypes && QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) == "42P18";
        }
        m_statements[i].result.reset(r);
    }
    PGresult* sync = PQgetResult(c);
    if (!sync || PQresultStatus(sync) != PGRES_PIPELINE_SYNC) {
        if (sync)
            PQclear(sync);
        connectionFailed();
    }
    PQclear(sync);
    if (PQexitPipelineMode(c) != 1)
        connectionFailed();
    // Sent again only when the failure undid everything (no explicit transaction left failed).
    return !(retypes && PQtransactionStatus(c) == PQTRANS_IDLE);
}

void Pipeline::run()
{
    m_db.ensureConnected(m_statements.empty() ? QString() : m_statements.front().tag, m_db.mayReconnect());
    if (m_statements.empty())
        return;
    // The whole run failed and was undone: sent again, saying what each value is.
    if (!send(false))
        send(true);
}

PgResult Pipeline::result(int i)
{
    if (i < 0 || i >= int(m_statements.size()))
        throw UsageError(QStringLiteral("Instrução %1 não está na sequência enviada").arg(i));
    if (m_failed >= 0 && i >= m_failed) {
        const Statement& f = m_statements[m_failed];
        DatabaseError e =
            DatabaseError::fromResult(f.result.get(), QString::fromUtf8(PQerrorMessage(m_db.m_conn)), f.tag);
        if (PQstatus(m_db.m_conn) == CONNECTION_BAD && !e.isConnectionLost())
            throw DatabaseError(e.message(), QStringLiteral("08006"), e.detail(), e.hint(), e.tag());
        throw e;
    }
    return std::move(m_statements[i].result);
}

PgResult execGuarded(Database& db, const QString& sql, const std::vector<BoundValue>& values,
                     const QString& tagSource)
{
    const QString& src = tagSource.isEmpty() ? sql : tagSource;
    {
        Pipeline p(db);
        PGconn* c = db.Handle();
        if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_INTRANS)
            return db.Exec(sql, values, tagSource);
        p.add("SAVEPOINT zunda_stmt", {}, src);
        const int i = p.add(sql.toUtf8(), values, src);
        const int fim = p.add("RELEASE SAVEPOINT zunda_stmt", {}, src);
        p.run();
        PgResult r;
        try {
            p.result(0);
            r = p.result(i);
        } catch (const DatabaseError& e) {
            if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_INERROR) {
                PGresult* rb = PQexec(c, "ROLLBACK TO SAVEPOINT zunda_stmt; RELEASE SAVEPOINT zunda_stmt");
                PQclear(rb);
            }
            // The server could not infer a parameter's type: the statement goes the long way, which says
            // what each value is.
            if (e.sqlState() != QLatin1String("42P18") || PQstatus(c) != CONNECTION_OK)
                throw;
            r.reset();
        }
        if (r) {
            // A release that fails because the statement ended the transaction itself changes nothing.
            try {
                p.result(fim);
            } catch (const DatabaseError&) {
            }
            return r;
        }
    }
    return db.Exec(sql, values, tagSource);
}

} // namespace zunda::db
