/*
 * Gives each object its own PostgreSQL database, copied from a template and dropped in the
 * destructor. The constructor reports failure through m_error instead of throwing; m_name is
 * filled once the copy exists, and adminConninfo() and the destructor both depend on it.
 * Administrative statements go through runAdmin(), which throws on error, while valor() and
 * linha() end in linhaEm(), which warns and returns an empty list. Both paths open and close a
 * connection per call, so no session state carries over from one call to the next.
 */
#include "TestDatabase.h"

#include <atomic>
#include <ctime>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Backslashes are doubled before quotes are escaped; the other order would double the backslashes
// just put before the quotes. For example a'b\c becomes 'a\'b\\c', and an empty value becomes '',
// which libpq still reads as a value.
QString quoteConninfoValue(const QString& v)
{
    QString out = v;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

void runAdmin(const QString& conninfo, const QString& sql)
{
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the text libpq returned; the result's message below
        // is likewise copied before PQclear.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect to the test cluster: " + msg);
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string msg = ok ? std::string() : std::string(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    if (!ok)
        throw std::runtime_error(msg);
}

} // namespace

TestDatabase::TestDatabase(Modelo modelo)
{
    m_base = qEnvironmentVariable("ZUNDA_TEST_ADMIN_CONNINFO");
    const QString tpl = modelo == Modelo::DiaFixo
                            ? qEnvironmentVariable("ZUNDA_TEST_TEMPLATE_DIA_FIXO")
                            : qEnvironmentVariable("ZUNDA_TEST_TEMPLATE", QStringLiteral("zunda_template"));
    if (m_base.isEmpty() || tpl.isEmpty()) {
        m_error = QStringLiteral("no test database cluster: run the tests with scripts/test "
                                 "(or set ZUNDA_TEST_ADMIN_CONNINFO and the template variables)");
        return;
    }
    static std::atomic<int> counter{0};
    // Process id, counter and random number keep names apart between parallel test programs and
    // between objects of one program, for example zt_4711_0_83125. Lower case and digits only, so
    // the SQL can use the name unquoted.
    const QString name = QStringLiteral("zt_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter++)
                             .arg(QRandomGenerator::global()->bounded(1000000));
    try {
        // Copying a template refuses while another session is connected to it; retry briefly.
        for (int attempt = 0;; ++attempt) {
            try {
                runAdmin(m_base + QStringLiteral(" dbname=postgres"),
                         QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, tpl));
                break;
            } catch (const std::runtime_error& e) {
                // Any other error is rethrown at once. A busy template gets 51 pauses of 100 ms,
                // about five seconds, before its error is passed on too.
                if (attempt > 50 || !QString::fromUtf8(e.what()).contains(QLatin1String("being accessed")))
                    throw;
                struct timespec ts
                {
                    0, 100 * 1000 * 1000
                };
                nanosleep(&ts, nullptr);
            }
        }
        // Must come before the next call, whose adminConninfo() uses it, and after the copy, so
        // that the destructor drops only a database that was created.
        m_name = name;
        // Database-level rights are not copied from a template: only operators connect, nobody creates
        // temporary objects.
        runAdmin(adminConninfo(), QStringLiteral("CALL zunda.aplica_privilegios_banco()"));
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

TestDatabase::~TestDatabase()
{
    if (m_name.isEmpty())
        return;
    try {
        // Connects to postgres because a session cannot drop the database it is in; FORCE ends
        // sessions a test left open. An exception leaving a destructor would end the program, so
        // all are swallowed.
        runAdmin(m_base + QStringLiteral(" dbname=postgres"),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (...) {
        // The cluster goes away with the test run anyway.
    }
}

QString TestDatabase::adminConninfo() const
{
    return m_base + QStringLiteral(" dbname=") + m_name;
}

// Takes only the host= word from m_base, so the bootstrap role's own user does not leak into the
// login: "host=/tmp/pg user=adm" yields host=/tmp/pg followed by this database, user and password.
QString TestDatabase::conninfoAs(const QString& user, const QString& password) const
{
    QString host;
    for (const QString& part : m_base.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1String("host=")))
            host = part;
    return host + QStringLiteral(" dbname=") + m_name + QStringLiteral(" user=") + quoteConninfoValue(user) +
           QStringLiteral(" password=") + quoteConninfoValue(password);
}

PGconn* TestDatabase::connectAdmin() const
{
    return PQconnectdb(adminConninfo().toUtf8().constData());
}

QString TestDatabase::diaFixo()
{
    return qEnvironmentVariable("ZUNDA_TEST_DIA_FIXO");
}

QString TestDatabase::credential(const QString& key)
{
    QFile f(qEnvironmentVariable("ZUNDA_TEST_CREDENTIALS"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so the value may contain more of them; lines without
        // one, or starting with one, are skipped. The first matching key wins.
        if (eq > 0 && line.left(eq).trimmed() == key) {
            QString v = line.mid(eq + 1).trimmed();
            // Drops one character at each end when the value opens with a quote: 'abc' gives abc.
            if (v.size() >= 2 && (v.startsWith(QLatin1Char('\'')) || v.startsWith(QLatin1Char('"'))))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

void TestDatabase::exec(const QString& sql) const
{
    runAdmin(adminConninfo(), sql);
}

// v owns the bytes that p points to and has to live until PQexecParams returns. A null QString is
// sent as empty text, not as SQL NULL. Parameter types are left to the server, and results come
// back as text.
PGresult* execParams(PGconn* conn, const QString& sql, const QStringList& params)
{
    std::vector<QByteArray> v;
    std::vector<const char*> p;
    for (const QString& s : params)
        v.push_back(s.toUtf8());
    for (const QByteArray& b : v)
        p.push_back(b.constData());
    return PQexecParams(conn, sql.toUtf8().constData(), int(p.size()), nullptr,
                        p.empty() ? nullptr : p.data(), nullptr, nullptr, 0);
}

QStringList linhaEm(const QString& conninfo, const QString& sql, const QStringList& params, bool* ok)
{
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* r = params.isEmpty() ? PQexec(c, sql.toUtf8().constData()) : execParams(c, sql, params);
    // A failed connection needs no check of its own: libpq then gives a null result, whose status
    // counts as a fatal error, and PQclear accepts null.
    const ExecStatusType st = PQresultStatus(r);
    const bool certo = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    QStringList out;
    // Without a connection the result carries no message, so the text is taken from the connection
    // instead.
    if (!certo)
        qWarning() << (PQstatus(c) == CONNECTION_OK ? PQresultErrorMessage(r) : PQerrorMessage(c));
    else if (PQntuples(r) > 0)
        for (int i = 0; i < PQnfields(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, 0, i));
    if (ok)
        *ok = certo;
    PQclear(r);
    PQfinish(c);
    return out;
}

QString valorEm(const QString& conninfo, const QString& sql, const QStringList& params, bool* ok)
{
    // value(0) turns an empty list into an empty string, so no row, NULL and failure look alike
    // unless ok is given.
    return linhaEm(conninfo, sql, params, ok).value(0);
}

QString TestDatabase::valor(const QString& sql, const QStringList& params, bool* ok) const
{
    return valorEm(adminConninfo(), sql, params, ok);
}

QStringList TestDatabase::linha(const QString& sql, const QStringList& params) const
{
    return linhaEm(adminConninfo(), sql, params);
}
