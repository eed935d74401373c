#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/UsageError.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#endif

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

using Options = std::vector<std::pair<QByteArray, QByteArray>>;

// What a workstation's link needs to notice a lost server soon, taken only where the host's conninfo says
// nothing: a server that does not answer a connection attempt is left after connect_timeout (s, for each
// server of the list); an idle link whose server machine vanished without closing it is found by the
// keepalives within about 20 s; a statement whose data the server no longer acknowledges fails after
// tcp_user_timeout (ms) instead of the system's quarter of an hour of retransmissions.
constexpr std::pair<const char*, int> kLinkDefaults[] = {
    {"connect_timeout", 3},     {"keepalives", 1},       {"keepalives_idle", 10},
    {"keepalives_interval", 3}, {"keepalives_count", 3}, {"tcp_user_timeout", 10000},
};
// With several servers listed, a reconnection keeps trying this long after the loss was found (ms): the
// time a standby takes to be promoted once its primary is gone. With one server it tries once.
constexpr qint64 kPromotionWaitMs = 8000;
constexpr unsigned long kRetryMs = 250;

int linkDefault(const char* key)
{
    for (const auto& [k, v] : kLinkDefaults)
        if (qstrcmp(k, key) == 0)
            return v;
    return 0;
}

QByteArray optionValue(const Options& o, const char* key)
{
    for (const auto& [k, v] : o)
        if (k == key)
            return v;
    return {};
}

Options withLinkDefaults(Options o)
{
    const bool keepalivesOff = optionValue(o, "keepalives") == "0";
    for (const auto& [key, value] : kLinkDefaults) {
        if (keepalivesOff && QByteArray(key).startsWith("keepalives_"))
            continue;
        if (optionValue(o, key).isEmpty())
            o.emplace_back(key, QByteArray::number(value));
    }
    return o;
}

// The options a connection was opened with (the host list whole, as libpq keeps it).
Options optionsOf(PGconn* c)
{
    Options out;
    PQconninfoOption* opts = PQconninfo(c);
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (o->val && *o->val)
            out.emplace_back(QByteArray(o->keyword), QByteArray(o->val));
    PQconninfoFree(opts);
    return out;
}

// A conninfo text (keywords or URI) as options, parsed by libpq itself.
Options optionsOf(const QString& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!opts) {
        const QString msg = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("conninfo inválido");
        PQfreemem(error);
        throw DatabaseError(msg, QStringLiteral("08001"));
    }
    Options out;
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (o->val)
            out.emplace_back(QByteArray(o->keyword), QByteArray(o->val));
    PQconninfoFree(opts);
    return out;
}

PGconn* connectWith(const Options& o)
{
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : o) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keys.data(), values.data(), 0);
}

bool severalServers(const Options& o)
{
    return optionValue(o, "host").contains(',') || optionValue(o, "hostaddr").contains(',');
}

// The same limits on the TCP link of a handle the host opened without them (the library cannot reopen
// it, and lives on it until the first reconnection).
void limitLinkWaits(PGconn* c)
{
#ifdef __linux__
    const int fd = PQsocket(c);
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        (addr.ss_family != AF_INET && addr.ss_family != AF_INET6))
        return;
    const Options given = optionsOf(c);
    auto set = [&](const char* key, int level, int name) {
        const int value = linkDefault(key);
        if (optionValue(given, key).isEmpty())
            setsockopt(fd, level, name, &value, sizeof value);
    };
    if (optionValue(given, "keepalives") != "0") {
        set("keepalives", SOL_SOCKET, SO_KEEPALIVE);
        set("keepalives_idle", IPPROTO_TCP, TCP_KEEPIDLE);
        set("keepalives_interval", IPPROTO_TCP, TCP_KEEPINTVL);
        set("keepalives_count", IPPROTO_TCP, TCP_KEEPCNT);
    }
    set("tcp_user_timeout", IPPROTO_TCP, TCP_USER_TIMEOUT);
#else
    Q_UNUSED(c);
#endif
}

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
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
        limitLinkWaits(m_conn);
        prepareSession();
    }
}

PGconn* Database::Detach()
{
    Lock g(m_mutex);
    forgetKept(!m_borrowed);
    PGconn* h = m_conn;
    if (m_borrowed) {
        // A reconnection of ours stood in for the host's handle: ours goes, the host's goes back.
        PQfinish(m_conn);
        h = m_borrowed;
    }
    m_conn = nullptr;
    m_owned = false;
    m_borrowed = nullptr;
    m_lostSince.invalidate();
    return h;
}

void Database::Open(const QString& conninfo)
{
    Lock g(m_mutex);
    Close();
    PGconn* c = connectWith(withLinkDefaults(optionsOf(conninfo)));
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
    forgetKept(m_conn && !m_owned);
    if (m_conn && m_owned)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_owned = false;
    m_borrowed = nullptr;
    m_lostSince.invalidate();
}

bool Database::Connected() const
{
    Lock g(m_mutex);
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool Database::Reconnect()
{
    Lock g(m_mutex);
    if (!m_conn)
        return false;
    if (!m_lostSince.isValid())
        m_lostSince.start();
    // A new connection, not a reset of the old one: the host's options (every server of its list) with the
    // link limits it left out, and the old handle stays as it is until this one works.
    const Options options = withLinkDefaults(optionsOf(m_conn));
    const bool waitForPromotion = severalServers(options);
    PGconn* c = nullptr;
    for (;;) {
        c = connectWith(options);
        if (PQstatus(c) == CONNECTION_OK)
            break;
        m_reconnectError = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        if (!waitForPromotion || m_lostSince.elapsed() >= kPromotionWaitMs)
            return false;
        QThread::msleep(kRetryMs);
    }
    if (m_owned)
        PQfinish(m_conn);
    else if (!m_borrowed)
        m_borrowed = m_conn;
    m_conn = c;
    m_owned = true;
    m_lostSince.invalidate();
    m_reconnectError.clear();
    ++m_reconnections;
    PQsetNoticeProcessor(m_conn, quietNotice, nullptr);
    prepareSession();
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

int Database::Reconnections() const
{
    Lock g(m_mutex);
    return m_reconnections;
}

void Database::readPendingInput()
{
    if (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    const auto fd = PQsocket(m_conn);
    // The server's last message and the end of the stream may arrive as two reads.
    for (int i = 0; i < 4 && PQstatus(m_conn) == CONNECTION_OK; ++i) {
#ifdef _WIN32
        WSAPOLLFD p{static_cast<SOCKET>(fd), POLLIN, 0};
        if (WSAPoll(&p, 1, 0) <= 0)
            return;
#else
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            return;
#endif
        if (!PQconsumeInput(m_conn))
            return;
    }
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
QByteArray Database::keptStatement(const QByteArray& sql) const
{
    for (const auto& [text, name] : m_kept)
        if (text == sql)
            return name;
    return {};
}

QByteArray Database::newKeptName()
{
    if (m_keptPrefix.isEmpty())
        m_keptPrefix = "zunda_" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + '_';
    return m_keptPrefix + QByteArray::number(++m_keptCount);
}

void Database::keep(const QByteArray& sql, const QByteArray& name)
{
    m_kept.emplace_back(sql, name);
}

void Database::forgetKept(bool dropOnServer)
{
    // A handle that goes back to its host leaves without our statements, when its session can take the
    // statements that drop them (no transaction of the host's is open or failed).
    if (dropOnServer && !m_kept.empty() && m_conn && PQstatus(m_conn) == CONNECTION_OK &&
        PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        QByteArray drop;
        for (const auto& kept : m_kept)
            drop += "DEALLOCATE " + kept.second + ';';
        PQclear(PQexec(m_conn, drop.constData()));
    }
    m_kept.clear();
}

void Database::prepareSession()
{
    // A new session has none of the statements kept on the one before.
    m_kept.clear();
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
    // Only the outermost guard may connect again: an inner one would start a new transaction where the
    // outer one's was lost with the connection.
    ensureConnected({}, m_guardLoopLevels.size() <= 1);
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
    // A connection lost before the commit took its transaction along (the server rolled it back): that is
    // a failure of the save, not a save with nothing to commit.
    if (m_conn && PQstatus(m_conn) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados caiu antes da confirmação; nada "
                                           "foi gravado"),
                            QStringLiteral("08006"));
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

void Database::ensureConnected(const QString& tagSource, bool mayReconnect)
{
    if (!m_conn)
        throw DatabaseError(QStringLiteral("Banco de dados '%1' não está conectado").arg(m_name),
                            QStringLiteral("08003"), {}, {}, tagSource);
    if (mayReconnect) {
        // A lost connection outside any transaction: nothing was sent into it yet, so the statement runs
        // on a new one (the next server of the list after a failover) instead of failing with the old
        // connection's last error.
        readPendingInput();
        if (PQstatus(m_conn) != CONNECTION_OK && !Reconnect()) {
            const QString msg = m_reconnectError.isEmpty()
                                    ? QStringLiteral("conexão com o banco de dados perdida")
                                    : m_reconnectError;
            throw DatabaseError(msg, QStringLiteral("08001"), {}, {}, tagSource);
        }
    }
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
    ensureConnected(tagSource, mayReconnect());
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
        types[i] = forceTypes ? values[i].typeToInsist() : 0;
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
    ensureConnected(src, mayReconnect());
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
