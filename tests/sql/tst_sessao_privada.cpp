#include <QTest>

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

// Notices a session receives (RAISE NOTICE of a function it ran).
void collectNotice(void* arg, const PGresult* r)
{
    static_cast<QStringList*>(arg)->append(QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)));
}

} // namespace

class TstSessaoPrivada : public QObject
{
    Q_OBJECT
private slots:
    void rowsArePrivateToTheSession();
    void rowsOfAnEndedSessionAreGone();
    void aFunctionInTheConditionSeesOnlyTheSessionsRows();
    void cleanupKeepsRowsOfASessionThatConnectedMeanwhile();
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

// A cheap function in a WHERE clause is evaluated before more expensive conditions unless the view is a
// security barrier: it would print every session's rows. The function is the administrator's (operators
// may create no functions, temporary ones included); an operator only calls it.
void TstSessaoPrivada::aFunctionInTheConditionSeesOnlyTheSessionsRows()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    db.exec(QStringLiteral(
        "CREATE FUNCTION public.vaza(t text) RETURNS boolean LANGUAGE plpgsql COST 0.0000001 AS "
        "$$ BEGIN RAISE NOTICE 'visto: %', t; RETURN true; END $$;"
        "GRANT EXECUTE ON FUNCTION public.vaza(text) TO zunda_user"));
    Conn a = connectOperator(db);
    Conn b = connectOperator(db);
    QCOMPARE(PQstatus(a.get()), CONNECTION_OK);
    QCOMPARE(PQstatus(b.get()), CONNECTION_OK);
    run(b.get(), "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ('*BDE*SERVER NAME', "
                 "'estacao-b', 1)");
    run(b.get(), "INSERT INTO zunda.clausula_in (chave, caracter) VALUES (1, 'lista-b')");
    run(a.get(), "INSERT INTO zunda.clausula_in (chave, caracter) VALUES (1, 'lista-a')");
    // An operator can make the planner scan every row (an index on the session would hide the leak
    // from the fixture, not from someone who turns index scans off): the checks below run that way.
    run(a.get(), "SET enable_indexscan = off; SET enable_bitmapscan = off; SET enable_indexonlyscan = off");
    QStringList notices;
    PQsetNoticeProcessor(a.get(), nullptr, nullptr);
    PQsetNoticeReceiver(a.get(), collectNotice, &notices);

    // The fixture shows the leak when the views are plain views.
    db.exec(QStringLiteral("ALTER VIEW zunda.clausula_in SET (security_barrier = false)"));
    run(a.get(), "SELECT count(*) FROM zunda.clausula_in WHERE public.vaza(caracter)");
    QVERIFY2(notices.contains(QStringLiteral("visto: lista-b")), qPrintable(notices.join(QLatin1Char('|'))));
    db.exec(QStringLiteral("ALTER VIEW zunda.clausula_in SET (security_barrier = true)"));

    const char* const leituras[] = {
        "SELECT count(*) FROM zunda.zunda_session WHERE public.vaza(c_value)",
        "SELECT count(*) FROM zunda.zunda_session WHERE public.vaza(name || c_value) AND n_value > 0",
        "SELECT count(*) FROM zunda.clausula_in WHERE public.vaza(caracter)",
        "UPDATE zunda.clausula_in SET numero = 1 WHERE public.vaza(caracter)",
        "DELETE FROM zunda.zunda_session WHERE public.vaza(c_value)",
    };
    for (const char* sql : leituras) {
        notices.clear();
        run(a.get(), sql);
        for (const QString& n : notices)
            QVERIFY2(!n.contains(QLatin1String("-b")),
                     qPrintable(QString::fromLatin1(sql) + QLatin1String(": ") + n));
    }
    QCOMPARE(run(b.get(), "SELECT c_value FROM zunda.zunda_session"), QStringLiteral("estacao-b"));
}

// The cleanup of ended sessions compares with the sessions alive now, not with a list read earlier in
// the same transaction: a workstation that connects while another keeps a transaction open keeps its rows.
void TstSessaoPrivada::cleanupKeepsRowsOfASessionThatConnectedMeanwhile()
{
    TestDatabase db;
    REQUIRE_TEST_DATABASE(db);
    Conn a = connectOperator(db);
    QCOMPARE(PQstatus(a.get()), CONNECTION_OK);
    run(a.get(), "BEGIN");
    run(a.get(), "DELETE FROM zunda.clausula_in WHERE chave = 0"); // the cleanup reads the live sessions

    Conn b = connectOperator(db);
    QCOMPARE(PQstatus(b.get()), CONNECTION_OK);
    run(b.get(), "INSERT INTO zunda.clausula_in (chave, numero) VALUES (0, 7), (0, 8)");
    run(b.get(), "INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)");

    run(a.get(), "DELETE FROM zunda.clausula_in WHERE chave = 0");
    run(a.get(), "DELETE FROM zunda.zunda_session");
    run(a.get(), "COMMIT");
    QCOMPARE(run(b.get(), "SELECT numero FROM zunda.clausula_in ORDER BY numero"), QStringLiteral("7,8"));
    QCOMPARE(run(b.get(), "SELECT c_value FROM zunda.zunda_session"), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(TstSessaoPrivada)
#include "tst_sessao_privada.moc"
