/*
 * Opens the database connection, leaves the session's parameters in a table for the library, and
 * checks that they were picked up. The order is connect(), writeSessionRows(), then
 * librarySynchronised() after the library has had its turn. They share m_conn, which connect()
 * sets on success only and the destructor closes. Failures come back as false, with the reason in
 * error unless that is null.
 */
#include "HostSession.h"

#include <QByteArray>
#include <vector>

namespace {

constexpr int kMaxLoginTries = 3;

// libpq takes the last non-empty value of a repeated keyword, so user and password, placed after
// the expanded conninfo, override what it says. A failed attempt still yields a PGconn that the
// caller must finish.
PGconn* openWith(const QString& conninfo, const QString& user, const QString& password)
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    keys.emplace_back("dbname");
    values.push_back(conninfo.toUtf8()); // a conninfo text: expanded by libpq
    keys.emplace_back("application_name");
    values.emplace_back("zunda-host");
    if (!user.isEmpty()) {
        keys.emplace_back("user");
        values.push_back(user.toUtf8());
    }
    if (!password.isNull()) {
        keys.emplace_back("password");
        values.push_back(password.toUtf8());
    }
    // These pointers borrow the byte arrays' storage, so keys and values must not change until
    // PQconnectdbParams returns.
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* c = PQconnectdbParams(k.data(), v.data(), 1);
    // Scrub our copy of the password; libpq keeps its own for the life of the connection.
    if (!password.isNull())
        values.back().fill('\0');
    return c;
}

} // namespace

HostSession::~HostSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool HostSession::connect(const QString& conninfo, const AskLogin& askLogin, QString* error)
{
    // The first attempt uses the conninfo as it stands, so a login that needs no password typed
    // asks nothing. Its user name, in upper case, is what askLogin first receives.
    PGconn* c = openWith(conninfo, {}, {});
    QString user = QString::fromUtf8(PQuser(c)).toUpper();
    QString lastError;
    for (int tries = 0; PQstatus(c) != CONNECTION_OK; ++tries) {
        // Asking helps when the server wanted a password and had none, or when one used in a later
        // round was refused. Other failures, such as an unreachable server, end the loop at once.
        const bool needsPassword = PQconnectionNeedsPassword(c) || (tries > 0 && PQconnectionUsedPassword(c));
        // Copied before PQfinish, which frees the message.
        const QString failure = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        c = nullptr;
        // With tries at 0, 1 and 2 the operator is asked; at 3 the third answer has failed, so
        // there are at most four connection attempts.
        if (!needsPassword || !askLogin || tries >= kMaxLoginTries) {
            if (error)
                *error = tries >= kMaxLoginTries
                             ? QStringLiteral("login failed %1 times: %2").arg(tries).arg(failure)
                             : failure;
            return false;
        }
        QString password;
        if (!askLogin(user, password, tries > 0 ? failure : QString())) {
            if (error)
                *error = QStringLiteral("login cancelled by the operator");
            return false;
        }
        // Operators are upper-case database users.
        user = user.trimmed().toUpper();
        c = openWith(conninfo, user, password.isNull() ? QStringLiteral("") : password);
        password.fill(QLatin1Char('\0'));
    }
    m_conn = c;
    return true;
}

QList<QPair<QString, QString>> HostSession::sessionParameters(PGconn* conn, int language, int company)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    // Reads like dbhost:5432/zunda; over a Unix socket the host part can be the socket directory.
    const QString server = host + QLatin1Char(':') + QString::fromUtf8(PQport(conn)) + QLatin1Char('/') +
                           QString::fromUtf8(PQdb(conn));
    return {
        {QStringLiteral("SERVER NAME"), server},
        {QStringLiteral("USER NAME"), QString::fromUtf8(PQuser(conn))},
        {QStringLiteral("LANGUAGE"), QString::number(language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
    };
}

bool HostSession::writeSessionRows(int language, int company, QString* error)
{
    if (!m_conn) {
        if (error)
            *error = QStringLiteral("not connected");
        return false;
    }
    int order = 0;
    for (const auto& [name, value] : sessionParameters(m_conn, language, company)) {
        // With language 2 the third row is *BDE*LANGUAGE, c_value 2 and n_value 3, the row's
        // position in the list.
        const QByteArray n = "*BDE*" + name.toUtf8();
        const QByteArray v = value.toUtf8();
        const QByteArray o = QByteArray::number(++order);
        const char* params[] = {n.constData(), v.constData(), o.constData()};
        PGresult* r = PQexecParams(
            m_conn, "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ($1, $2, $3)", 3,
            nullptr, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok && error)
            *error = QStringLiteral("writing the session row %1 failed: %2")
                         .arg(name, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
        PQclear(r);
        // The company is set only once every row is stored; rows written before a failure are not
        // taken back here.
        if (!ok)
            return false;
    }
    // The host works in its company: the library's routines read it from the session.
    const QByteArray c = QByteArray::number(company);
    const char* params[] = {c.constData()};
    PGresult* r =
        PQexecParams(m_conn, "CALL pkg_zunda.set_empresa($1)", 1, nullptr, params, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QStringLiteral("setting the company %1 failed: %2")
                     .arg(company)
                     .arg(QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    PQclear(r);
    return ok;
}

bool HostSession::librarySynchronised(QString* error) const
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        if (error)
            *error = QStringLiteral("the database connection was lost");
        return false;
    }
    // A row still present counts as unread. The asterisks are literal in LIKE, only % is a
    // wildcard. The count is also zero if no rows were written, so the answer means something only
    // after writeSessionRows().
    PGresult* r = PQexec(m_conn, "SELECT count(*) FROM zunda.zunda_session WHERE name LIKE '*BDE*%'");
    const bool answered = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    // PQexec returns values as text, hence the comparison with "0"; testing answered first avoids
    // fetching a value from a failed result.
    const bool consumed = answered && QByteArray(PQgetvalue(r, 0, 0)) == "0";
    if (!consumed && error)
        *error = answered ? QStringLiteral("the session rows were not read")
                          : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return consumed;
}
