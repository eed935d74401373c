#include "db/Pipeline.h"

#include "db/DatabaseError.h"
#include "db/SqlParser.h"
#include "db/UsageError.h"

namespace zunda::db {

namespace {

// A kept statement runs with the plan made once for any values (the server would otherwise plan each run
// afresh when the values say more than the plan made without them, which is the whole cost kept
// statements avoid), the session's own choice given back right after it when more of the transaction
// follows.
constexpr const char* kGenericPlan =
    "SELECT set_config('zunda.plano_anterior', current_setting('plan_cache_mode'), true),"
    " set_config('plan_cache_mode', 'force_generic_plan', true)";
constexpr const char* kPlanBack =
    "SELECT set_config('plan_cache_mode', current_setting('zunda.plano_anterior'), true)";

} // namespace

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

int Pipeline::add(const QByteArray& sql, std::vector<BoundValue> values, const QString& tagSource, bool kept)
{
    Statement& s = m_statements.emplace_back();
    s.sql = sql;
    s.values = std::move(values);
    s.tag = tagSource;
    s.kept = kept;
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

Pipeline::Again Pipeline::send(bool forceTypes)
{
    PGconn* c = m_db.m_conn;
    m_failed = -1;
    // The plan choice a kept statement sets lasts to the end of the transaction: given back only when
    // more of it follows (a later statement of the run, or an explicit transaction of the caller's).
    const bool explicitTransaction = PQtransactionStatus(c) != PQTRANS_IDLE;
    for (size_t i = 0; i < m_statements.size(); ++i)
        m_statements[i].giveBack = explicitTransaction || i + 1 < m_statements.size();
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
        if (!s.kept) {
            if (PQsendQueryParams(c, s.sql.constData(), n, n ? types.data() : nullptr,
                                  n ? ptrs.data() : nullptr, nullptr, nullptr, 0) != 1)
                connectionFailed();
            continue;
        }
        s.name = m_db.keptStatement(s.sql);
        s.prepare = s.name.isEmpty();
        if (s.prepare)
            s.name = m_db.newKeptName();
        if (PQsendQueryParams(c, kGenericPlan, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1 ||
            (s.prepare &&
             PQsendPrepare(c, s.name.constData(), s.sql.constData(), n, n ? types.data() : nullptr) != 1) ||
            PQsendQueryPrepared(c, s.name.constData(), n, n ? ptrs.data() : nullptr, nullptr, nullptr, 0) !=
                1 ||
            (s.giveBack && PQsendQueryParams(c, kPlanBack, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1))
            connectionFailed();
    }
    if (PQpipelineSync(c) != 1)
        connectionFailed();
    // One result (then a null) per statement sent (a kept statement's steps each give theirs), then the
    // synchronisation point.
    auto next = [&] {
        PGresult* r = PQgetResult(c);
        if (!r)
            connectionFailed();
        while (PGresult* extra = PQgetResult(c))
            PQclear(extra); // a statement gives one result; anything more is not ours to keep
        return r;
    };
    Again again = Again::No;
    auto failed = [&](size_t i, PGresult* r) {
        if (m_failed >= 0)
            return;
        m_failed = int(i);
        const QByteArray state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        if (!forceTypes && state == "42P18")
            again = Again::GivingTypes;
        // A kept statement the session no longer holds, or whose rows changed shape under it (the
        // schema upgraded while the workstation ran): prepared afresh.
        else if (m_statements[i].kept && !m_statements[i].prepare && (state == "26000" || state == "0A000"))
            again = Again::Preparing;
    };
    for (size_t i = 0; i < m_statements.size(); ++i) {
        Statement& s = m_statements[i];
        PgResult failure; // the first of the statement's own steps that failed
        auto step = [&] {
            PgResult r(next());
            if (PQresultStatus(r.get()) == PGRES_FATAL_ERROR && !failure) {
                failed(i, r.get());
                failure = std::move(r);
            }
            return r;
        };
        if (s.kept)
            step(); // its generic plan asked for
        if (s.prepare) {
            const PgResult p = step();
            if (p && PQresultStatus(p.get()) == PGRES_COMMAND_OK)
                m_db.keep(s.sql, s.name);
        }
        PgResult own = step();
        if (s.kept && s.giveBack)
            step(); // the plan choice given back
        s.result = failure ? std::move(failure) : std::move(own);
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
    if (again == Again::Preparing)
        m_db.forgetKept(false);
    // Sent again only when the failure undid everything (no explicit transaction left failed).
    return PQtransactionStatus(c) == PQTRANS_IDLE ? again : Again::No;
}

void Pipeline::run()
{
    m_db.ensureConnected(m_statements.empty() ? QString() : m_statements.front().tag, m_db.mayReconnect());
    if (m_statements.empty())
        return;
    Again again = send(false);
    if (again == Again::Preparing)
        again = send(false);
    // The whole run failed and was undone: sent again, saying what each value is.
    if (again == Again::GivingTypes)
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
                     const QString& tagSource, bool kept)
{
    const QString& src = tagSource.isEmpty() ? sql : tagSource;
    {
        Pipeline p(db);
        PGconn* c = db.Handle();
        if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_INTRANS) {
            if (!kept)
                return db.Exec(sql, values, tagSource);
            const int i = p.add(sql.toUtf8(), values, src, true);
            p.run();
            return p.result(i);
        }
        p.add("SAVEPOINT zunda_stmt", {}, src);
        const int i = p.add(sql.toUtf8(), values, src, kept);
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
