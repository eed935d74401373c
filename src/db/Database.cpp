#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/UsageError.h"

#include <QHash>
#include <QLoggingCategory>
#include <QThread>

namespace zunda::db {

namespace {

Q_LOGGING_CATEGORY(lcDb, "zunda.db")

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

QHash<QString, Database*>& registry()
{
    static QHash<QString, Database*> r;
    return r;
}

void quietNotice(void*, const char* message)
{
    qCInfo(lcDb, "%s", message);
}

// Types to insist on when the server cannot infer a parameter's type from the statement alone
// (a parameter in the select list or under IS NULL): text, then what the value looks like.
constexpr Oid kTextOid = 25;

} // namespace

Database::Database(const QString& databaseName)
{
    SetDatabaseName(databaseName);
}

Database::~Database()
{
    SetDatabaseName({});
    Close();
}

void Database::SetDatabaseName(const QString& name)
{
    std::lock_guard g(registryMutex());
    if (!m_name.isEmpty()) {
        auto it = registry().find(m_name.toUpper());
        if (it != registry().end() && it.value() == this)
            registry().erase(it);
    }
    m_name = name;
    if (!name.isEmpty())
        registry().insert(name.toUpper(), this);
}

Database* Database::FindDatabase(const QString& alias)
{
    std::lock_guard g(registryMutex());
    return registry().value(alias.trimmed().toUpper(), nullptr);
}

Database& Database::ByAlias(const QString& alias)
{
    Database* db = FindDatabase(alias);
    if (!db)
        throw UsageError(QStringLiteral("Banco de dados '%1' não encontrado").arg(alias));
    return *db;
}

void Database::Adopt(PGconn* handle)
{
    Lock g(m_mutex);
    Close();
    m_conn = handle;
    m_owned = false;
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        prepareSession();
}

PGconn* Database::Detach()
{
    Lock g(m_mutex);
    PGconn* h = m_conn;
    m_conn = nullptr;
    m_owned = false;
    return h;
}

void Database::Open(const QString& conninfo)
{
    Lock g(m_mutex);
    Close();
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        throw DatabaseError(msg, QStringLiteral("08001"));
    }
    PQsetNoticeProcessor(c, quietNotice, nullptr);
    m_conn = c;
    m_owned = true;
    prepareSession();
    if (AfterConnect)
        AfterConnect(*this);
}

void Database::Close()
{
    Lock g(m_mutex);
    if (m_conn && m_owned)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_owned = false;
}

bool Database::Connected() const
{
    Lock g(m_mutex);
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

std::vector<std::pair<QByteArray, QByteArray>> Database::ConnectionOptions() const
{
    Lock g(m_mutex);
    std::vector<std::pair<QByteArray, QByteArray>> out;
    if (!m_conn)
        return out;
    PQconninfoOption* opts = PQconninfo(m_conn);
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (o->val)
            out.emplace_back(QByteArray(o->keyword), QByteArray(o->val));
    PQconninfoFree(opts);
    return out;
}

// Values travel as UTF-8 text and date-times are read in ISO form, whatever the host chose.
void Database::prepareSession()
{
    if (QByteArray(pg_encoding_to_char(PQclientEncoding(m_conn))) != "UTF8")
        PQsetClientEncoding(m_conn, "UTF8");
    const QByteArray style = PQparameterStatus(m_conn, "DateStyle");
    if (!style.startsWith("ISO")) {
        const QByteArray order = style.contains("DMY") ? "DMY" : style.contains("MDY") ? "MDY" : "YMD";
        ExecRaw("SET DateStyle = 'ISO, " + order + "'");
    }
}

QStringList Database::Params() const
{
    Lock g(m_mutex);
    return m_params;
}

void Database::SetParams(const QStringList& lines)
{
    Lock g(m_mutex);
    m_params = lines;
}

void Database::SetParamsText(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetParams(lines);
}

QString Database::ParamValue(const QString& name) const
{
    Lock g(m_mutex);
    for (const QString& line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool Database::InTransaction() const
{
    Lock g(m_mutex);
    if (!m_conn)
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

bool Database::InsideSave() const
{
    // Guards hold the lock for their whole life: when another thread holds it, this one is in none.
    Lock g(m_mutex, std::try_to_lock);
    return g.owns_lock() && !m_guardLoopLevels.empty() &&
           QThread::currentThread()->loopLevel() > m_guardLoopLevels.back();
}

void Database::StartTransaction()
{
    Lock g(m_mutex);
    ensureConnected({});
    if (InTransaction())
        throw UsageError(QStringLiteral("Já existe uma transação ativa"));
    ExecRaw("BEGIN");
}

void Database::enterGuard()
{
    const int level = QThread::currentThread()->loopLevel();
    if (!m_guardLoopLevels.empty() && level > m_guardLoopLevels.back())
        throw UsageError(QStringLiteral("Uma gravação já está em andamento. Conclua a mensagem aberta e "
                                        "repita a operação."));
    m_guardLoopLevels.push_back(level);
}

void Database::leaveGuard()
{
    if (!m_guardLoopLevels.empty())
        m_guardLoopLevels.pop_back();
}

void Database::Commit()
{
    Lock g(m_mutex);
    if (!InTransaction())
        return;
    PgResult r = ExecRaw("COMMIT");
    if (QByteArray(PQcmdStatus(r.get())) == "ROLLBACK")
        throw DatabaseError(
            QStringLiteral("A transação falhou e foi desfeita pelo servidor; nada foi gravado"),
            QStringLiteral("25P02"));
}

void Database::Rollback()
{
    Lock g(m_mutex);
    if (!InTransaction())
        return;
    ExecRaw("ROLLBACK");
}

void Database::ensureConnected(const QString& tagSource) const
{
    if (!m_conn)
        throw DatabaseError(QStringLiteral("Banco de dados '%1' não está conectado").arg(m_name),
                            QStringLiteral("08003"), {}, {}, tagSource);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (msg.isEmpty())
            msg = QStringLiteral("conexão com o banco de dados perdida");
        throw DatabaseError(msg, QStringLiteral("08003"), {}, {}, tagSource);
    }
}

void Database::fail(PGresult* res, const QString& tagSource) const
{
    DatabaseError e = DatabaseError::fromResult(res, QString::fromUtf8(PQerrorMessage(m_conn)), tagSource);
    if (res)
        PQclear(res);
    if (PQstatus(m_conn) == CONNECTION_BAD && !e.isConnectionLost())
        throw DatabaseError(e.message(), QStringLiteral("08006"), e.detail(), e.hint(), e.tag());
    throw e;
}

PgResult Database::ExecRaw(const QByteArray& sql, const QString& tagSource)
{
    Lock g(m_mutex);
    ensureConnected(tagSource);
    PGresult* r = PQexec(m_conn, sql.constData());
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r, tagSource.isEmpty() ? QString::fromUtf8(sql) : tagSource);
    return PgResult(r);
}

PgResult Database::run(const QByteArray& sql, const std::vector<BoundValue>& values, bool forceTypes,
                       const QString& tagSource, bool throwOnError)
{
    const int n = static_cast<int>(values.size());
    std::vector<const char*> ptrs(n);
    std::vector<Oid> types(n);
    for (int i = 0; i < n; ++i) {
        ptrs[i] = values[i].text ? values[i].text->constData() : nullptr;
        types[i] = forceTypes ? (values[i].type ? values[i].type : kTextOid) : 0;
    }
    PGresult* r = PQexecParams(m_conn, sql.constData(), n, n ? types.data() : nullptr,
                               n ? ptrs.data() : nullptr, nullptr, nullptr, 0);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
        return PgResult(r);
    if (throwOnError)
        fail(r, tagSource);
    return PgResult(r); // the caller looks at the failure first
}

PgResult Database::Exec(const QString& sql, const std::vector<BoundValue>& values, const QString& tagSource,
                        bool savepoint)
{
    Lock g(m_mutex);
    const QString& src = tagSource.isEmpty() ? sql : tagSource;
    ensureConnected(src);
    const QByteArray text = sql.toUtf8();
    const bool guarded = savepoint && PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
    if (guarded)
        ExecRaw("SAVEPOINT zunda_stmt", src);

    PgResult r = run(text, values, false, src, false);
    ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st == PGRES_FATAL_ERROR && r &&
        QByteArray(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) == "42P18" &&
        PQstatus(m_conn) == CONNECTION_OK) {
        // The server could not infer a parameter's type (e.g. ":x IS NULL"): say what each value is.
        if (guarded)
            ExecRaw("ROLLBACK TO SAVEPOINT zunda_stmt", src);
        r = run(text, values, true, src, false);
        st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    }
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
    if (!ok) {
        if (guarded && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
            PGresult* rb = PQexec(m_conn, "ROLLBACK TO SAVEPOINT zunda_stmt; RELEASE SAVEPOINT zunda_stmt");
            PQclear(rb);
        }
        fail(r.release(), src);
    }
    if (guarded && PQtransactionStatus(m_conn) == PQTRANS_INTRANS) {
        // A statement that ended the transaction itself (COMMIT, a block that commits) took the savepoint
        // along.
        PGresult* rel = PQexec(m_conn, "RELEASE SAVEPOINT zunda_stmt");
        const bool relOk = PQresultStatus(rel) == PGRES_COMMAND_OK;
        PQclear(rel);
        Q_UNUSED(relOk);
    }
    return r;
}

TransactionGuard::TransactionGuard(Database& db) : m_db(db), m_lock(db.lock())
{
    m_db.enterGuard();
    try {
        if (!m_db.InTransaction()) {
            m_db.StartTransaction();
            m_started = true;
        }
    } catch (...) {
        m_db.leaveGuard();
        throw;
    }
}

TransactionGuard::~TransactionGuard()
{
    try {
        rollback();
    } catch (...) {
        // A lost connection has already undone the transaction on the server.
    }
    m_db.leaveGuard();
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    m_done = true;
    m_db.Commit();
}

void TransactionGuard::rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_db.Rollback();
}

namespace {
constexpr const char* kSavepoint = "SAVEPOINT zunda_apply";
constexpr const char* kRelease = "RELEASE SAVEPOINT zunda_apply";
constexpr const char* kUndo = "ROLLBACK TO SAVEPOINT zunda_apply; RELEASE SAVEPOINT zunda_apply";
} // namespace

SavepointGuard::SavepointGuard(Database& db) : m_db(db), m_lock(db.lock())
{
    m_db.enterGuard();
    try {
        m_own = !m_db.InTransaction();
        if (m_own)
            m_db.StartTransaction();
        else
            m_db.ExecRaw(kSavepoint);
    } catch (...) {
        m_db.leaveGuard();
        throw;
    }
}

SavepointGuard::~SavepointGuard()
{
    try {
        rollback();
    } catch (...) {
        // A lost connection has already undone the transaction on the server.
    }
    m_db.leaveGuard();
}

void SavepointGuard::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_own)
        m_db.Commit();
    else if (m_db.InTransaction()) // a statement that committed inside took the savepoint along
        m_db.ExecRaw(kRelease);
}

void SavepointGuard::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_own)
        m_db.Rollback();
    else if (m_db.Connected() && m_db.InTransaction())
        m_db.ExecRaw(kUndo);
}

} // namespace zunda::db
