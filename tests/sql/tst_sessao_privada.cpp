#include <QtTest>

#include "TestDatabase.h"

#include <memory>

// The session work rows (zunda.zunda_session, zunda.clausula_in) belong to the database session that
// wrote them: two workstations logged in as the same operator never see or consume each other's rows,
// and rows of a session that ended are never seen again.
namespace {

struct PgConnDeleter
{
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, PgConnDeleter>;

Conn connectOperator(const TestDatabase& db)
{
    const QString user = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
    const QString pw = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"));
    return Conn(PQconnectdb(db.conninfoAs(user, pw).toUtf8().constData()));
}

// Runs a statement; returns the first column of every row joined with ','. Fails the test on error.
QString run(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        const QString err = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        qFatal("%s: %s", sql, qPrintable(err));
    }
    QStringList values;
    for (int i = 0; i < PQntuples(r); ++i)
        values << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    return values.join(QLatin1Char(','));
}

} // namespace

class TstSessaoPrivada : public QObject
{
    Q_OBJECT
private slots:
    void rowsArePrivateToTheSession();
    void rowsOfAnEndedSessionAreGone();
};

void TstSessaoPrivada::rowsArePrivateToTheSession()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    Conn a = connectOperator(db);
    Conn b = connectOperator(db);
    QCOMPARE(PQstatus(a.get()), CONNECTION_OK);
    QCOMPARE(PQstatus(b.get()), CONNECTION_OK);
    Conn admin(db.connectAdmin());

    run(a.get(), "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES "
                 "('*BDE*SERVER NAME', 'srv-a', 2), ('*BDE*LANGUAGE', '1', 1)");
    run(a.get(), "INSERT INTO zunda.clausula_in (chave, numero) VALUES (0, 11), (0, 12)");
    run(b.get(), "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)");
    run(b.get(), "INSERT INTO zunda.clausula_in (chave, numero) VALUES (0, 21)");

    QCOMPARE(
        run(a.get(), "SELECT c_value FROM zunda.zunda_session WHERE name LIKE '*BDE*%' ORDER BY n_value"),
        QStringLiteral("1,srv-a"));
    QCOMPARE(run(b.get(), "SELECT c_value FROM zunda.zunda_session ORDER BY n_value"), QStringLiteral("3"));
    QCOMPARE(run(a.get(), "SELECT numero FROM zunda.clausula_in WHERE chave = 0 ORDER BY numero"),
             QStringLiteral("11,12"));
    QCOMPARE(run(b.get(), "SELECT numero FROM zunda.clausula_in WHERE chave = 0 ORDER BY numero"),
             QStringLiteral("21"));
    // A superuser's session sees only its own rows too.
    QCOMPARE(run(admin.get(), "SELECT count(*) FROM zunda.zunda_session"), QStringLiteral("0"));
    QCOMPARE(run(admin.get(), "SELECT count(*) FROM zunda.clausula_in"), QStringLiteral("0"));

    // Consuming one session's rows leaves the other's.
    run(b.get(), "DELETE FROM zunda.zunda_session WHERE name LIKE '*BDE*%'");
    run(b.get(), "DELETE FROM zunda.clausula_in WHERE chave = 0");
    QCOMPARE(run(b.get(), "SELECT count(*) FROM zunda.zunda_session"), QStringLiteral("0"));
    QCOMPARE(run(a.get(), "SELECT count(*) FROM zunda.zunda_session"), QStringLiteral("2"));
    QCOMPARE(run(a.get(), "SELECT count(*) FROM zunda.clausula_in"), QStringLiteral("2"));
    // An update cannot reach another session's rows either.
    run(b.get(), "UPDATE zunda.clausula_in SET numero = 99");
    QCOMPARE(run(a.get(), "SELECT numero FROM zunda.clausula_in ORDER BY numero"), QStringLiteral("11,12"));
}

void TstSessaoPrivada::rowsOfAnEndedSessionAreGone()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    {
        Conn a = connectOperator(db);
        QCOMPARE(PQstatus(a.get()), CONNECTION_OK);
        run(a.get(),
            "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)");
        run(a.get(), "INSERT INTO zunda.clausula_in (chave, caracter) VALUES (2, 'A')");
    }
    Conn admin(db.connectAdmin());
    // Wait until the server has ended the first session.
    QTRY_COMPARE_WITH_TIMEOUT(run(admin.get(), "SELECT count(*) FROM pg_stat_activity WHERE usename = "
                                               "'OPERADOR' AND datname = current_database()"),
                              QStringLiteral("0"), 5000);

    Conn c = connectOperator(db);
    QCOMPARE(PQstatus(c.get()), CONNECTION_OK);
    QCOMPARE(run(c.get(), "SELECT count(*) FROM zunda.zunda_session"), QStringLiteral("0"));
    QCOMPARE(run(c.get(), "SELECT count(*) FROM zunda.clausula_in"), QStringLiteral("0"));
    // A session clearing its own list also removes what ended sessions left behind.
    run(c.get(), "DELETE FROM zunda.zunda_session");
    run(c.get(), "DELETE FROM zunda.clausula_in WHERE chave = 2");
    QCOMPARE(run(admin.get(), "SELECT count(*) FROM zunda.zunda_session_dados"), QStringLiteral("0"));
    QCOMPARE(run(admin.get(), "SELECT count(*) FROM zunda.clausula_in_dados"), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TstSessaoPrivada)
#include "tst_sessao_privada.moc"
