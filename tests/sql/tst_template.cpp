/*
 * Checks the test database from two sides: as administrator it counts the expected schemas, and as
 * operator it logs in with the right and then a wrong password. Each slot builds its own
 * TestDatabase and closes its own raw connections.
 */
#include <QTest>

#include "TestDatabase.h"

// The test template holds every schema of the plant database, and operators log in with their
// passwords only.
class TstTemplate : public QObject
{
    Q_OBJECT
private slots:
    void schemasExist();
    void operatorLogin();
};

void TstTemplate::schemasExist()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    PGconn* c = db.connectAdmin();
    QCOMPARE(PQstatus(c), CONNECTION_OK);
    PGresult* r =
        PQexec(c, "select count(*) from pg_namespace where nspname in "
                  "('zunda','zunda_pec','zunda_pcp','zunda_mat','zunda_ven','zunda_fis','zunda_rh')");
    // libpq hands the count over as text; "7" means that none of the seven listed names is
    // missing.
    QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("7"));
    PQclear(r);
    PQfinish(c);
}

void TstTemplate::operatorLogin()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    const QString user = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));
    const QString pw = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"));
    QVERIFY(!user.isEmpty() && !pw.isEmpty());
    PGconn* ok = PQconnectdb(db.conninfoAs(user, pw).toUtf8().constData());
    QCOMPARE(PQstatus(ok), CONNECTION_OK);
    PQfinish(ok);
    PGconn* bad = PQconnectdb(db.conninfoAs(user, pw + QLatin1String("x")).toUtf8().constData());
    QCOMPARE(PQstatus(bad), CONNECTION_BAD);
    // CONNECTION_BAD alone would also come from an unreachable server, so the message has to name
    // the password.
    QVERIFY(QByteArray(PQerrorMessage(bad)).contains("password authentication failed"));
    PQfinish(bad);
}

QTEST_GUILESS_MAIN(TstTemplate)
#include "tst_template.moc"
