// zunda-host as the operator starts it: a real process on the test database, headless, loading the
// library with the stand-in pH list; and its refusals, each with a clear message and a non-zero exit.

#include <QDate>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "HostOptions.h"
#include "TestDatabase.h"

// One test calls resolveConninfo inside this process. The others start the host as a child process
// and judge it by its exit code, its error output and, where one is asked for, the picture it
// saved.
class TestZundaHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(m_db); }
    void conninfoComesFromOptionEnvironmentOrDataFolder_data();
    void conninfoComesFromOptionEnvironmentOrDataFolder();
    void opensTheListAndSavesTheScreen_data();
    void opensTheListAndSavesTheScreen();
    void pictureOfTheListOnTheDemoDay();
    void failsClearly_data();
    void failsClearly();
    void failedDBSyncEndsTheHost();

private:
    QProcessEnvironment operatorEnvironment(const QString& password) const;
    // Shared by the slots, except the demo day picture, which makes a database of its own.
    TestDatabase m_db;
};

// Each row takes away one more source, so the expected value moves down the order of precedence.
// In the third row the result is empty on purpose: libpq then fills in the connection from its own
// variables. The last row has a space in the folder name, so the host value must be quoted.
void TestZundaHost::conninfoComesFromOptionEnvironmentOrDataFolder_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("zundaConninfo");
    QTest::addColumn<QString>("pgDatabase");
    QTest::addColumn<QString>("expected");
    QTest::newRow("option first") << "dbname=a"
                                  << "dbname=b"
                                  << "c"
                                  << "dbname=a";
    QTest::newRow("then ZUNDA_CONNINFO") << ""
                                         << "dbname=b"
                                         << "c"
                                         << "dbname=b";
    QTest::newRow("then the PG* variables (libpq reads them)") << ""
                                                               << ""
                                                               << "c"
                                                               << "";
    QTest::newRow("else the data folder's cluster") << ""
                                                    << ""
                                                    << ""
                                                    << "host='/tmp/dados zunda/run' dbname=zunda";
}

void TestZundaHost::conninfoComesFromOptionEnvironmentOrDataFolder()
{
    QFETCH(QString, option);
    QFETCH(QString, zundaConninfo);
    QFETCH(QString, pgDatabase);
    QFETCH(QString, expected);
    // Read before anything is changed, and put back below by index in this same order.
    const QByteArray saved[] = {qgetenv("ZUNDA_CONNINFO"), qgetenv("PGDATABASE"), qgetenv("ZUNDA_DATA"),
                                qgetenv("PGHOST")};
    // An empty column sets the variable to an empty string and does not unset it, so
    // resolveConninfo has to treat empty as absent. The last row depends on this for both
    // variables.
    qputenv("ZUNDA_CONNINFO", zundaConninfo.toUtf8());
    qputenv("PGDATABASE", pgDatabase.toUtf8());
    qputenv("ZUNDA_DATA", "/tmp/dados zunda");
    qunsetenv("PGHOST");
    // The result is kept and compared only after the environment is restored. QCOMPARE returns on
    // failure, so comparing here would leave the changed variables to the tests that follow.
    const QString got = resolveConninfo(option);
    qputenv("ZUNDA_CONNINFO", saved[0]);
    qputenv("PGDATABASE", saved[1]);
    qputenv("ZUNDA_DATA", saved[2]);
    if (!saved[3].isEmpty())
        qputenv("PGHOST", saved[3]);
    QCOMPARE(got, expected);
}

// Starts from the current environment and adds the offscreen platform, so no display is needed,
// and the operator's login. The password is a parameter so that failsClearly can pass a wrong one.
QProcessEnvironment TestZundaHost::operatorEnvironment(const QString& password) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PGUSER"), TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));
    env.insert(QStringLiteral("PGPASSWORD"), password);
    return env;
}

void TestZundaHost::opensTheListAndSavesTheScreen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("modal, Spanish, named workstation")
        << QStringList{"--language", "2", "--workstation", "BALANCA01"};
    QTest::newRow("modeless") << QStringList{"--modeless"};
}

void TestZundaHost::opensTheListAndSavesTheScreen()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("tela.png"));
    QProcess host;
    host.setProcessEnvironment(
        operatorEnvironment(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"))));
    // The admin conninfo names the cluster and the database; the operator's login comes from PGUSER.
    const QString conninfo = m_db.adminConninfo().replace(QStringLiteral("user=zunda_admin"), QString());
    // The options of the data row come after the common arguments; the picture goes to a temporary
    // folder that is deleted with the test.
    host.start(QStringLiteral(ZUNDA_HOST), QStringList{"--conninfo", conninfo, "--library",
                                                       ZUNDA_PH_TESTFORM_LIBRARY, "--screenshot", png} +
                                               options);
    // No one closes the list here, so the host has to end by itself after the picture. If it has
    // not done so within 60 s, this check fails.
    QVERIFY(host.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitCode() == 0, qPrintable(err));
    // The host's error output names the window it showed in parentheses, which tells the list
    // apart from an error form.
    QVERIFY2(err.contains(QStringLiteral("(F_DigitacaoPH)")), qPrintable(err));
    QImage shot(png);
    // QImage is null when the file is missing or cannot be read as a picture, so this covers both
    // cases.
    QVERIFY(!shot.isNull());
    QVERIFY(shot.width() > 100 && shot.height() > 50);
}

void TestZundaHost::pictureOfTheListOnTheDemoDay()
{
    // The real pH list opens on today; the headless picture shows the demo's slaughter day, chosen in the
    // list's date field, with its chamber histories. The demo of a fixed day long past: on today the list
    // would have no rows.
    TestDatabase fixo(TestDatabase::Modelo::DiaFixo);
    REQUIRE_TEST_DATABASE(fixo);
    const QString dia = TestDatabase::diaFixo();
    QVERIFY(!dia.isEmpty());
    // The chosen day must differ from today. Otherwise a host that ignored --screenshot-day and
    // stayed on today would pass.
    QVERIFY(dia != QDate::currentDate().toString(Qt::ISODate));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("lista.png"));
    QProcess host;
    QProcessEnvironment env =
        operatorEnvironment(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
    // Every serial port of the workstation maps to a missing file: no device is touched.
    {
        // The inner block closes the file, and so writes it out, before the host starts.
        QFile mapa(dir.filePath(QStringLiteral("ports.ini")));
        QVERIFY(mapa.open(QIODevice::WriteOnly));
        // Both %1 take the port number and %2 the folder, so n = 1 gives
        // "COM1=<folder>/sem-porta/COM1". The folder sem-porta is never made, so none of the 32
        // paths can be opened.
        for (int n = 1; n <= 32; ++n)
            mapa.write(QStringLiteral("COM%1=%2/sem-porta/COM%1\n").arg(n).arg(dir.path()).toUtf8());
    }
    // Points the host at the folder that holds ports.ini. It does not change the database, because
    // --conninfo is given and comes first.
    env.insert(QStringLiteral("ZUNDA_DATA"), dir.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path());
    host.setProcessEnvironment(env);
    const QString conninfo = fixo.adminConninfo().replace(QStringLiteral("user=zunda_admin"), QString());
    host.start(QStringLiteral(ZUNDA_HOST), {"--conninfo", conninfo, "--library", ZUNDA_PH_LIBRARY,
                                            "--screenshot", png, "--screenshot-day", dia});
    QVERIFY(host.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitCode() == 0, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("(F_DigitacaoPH)")), qPrintable(err));
    // Captures the day and the number of rows from the host's own report. The optional minus lets
    // a negative count match too, so it fails on the count check and not as a missing line.
    const auto m =
        QRegularExpression(QStringLiteral("the picture shows (\\S+) with (-?\\d+) rows")).match(err);
    QVERIFY2(m.hasMatch(), qPrintable(err));
    QCOMPARE(m.captured(1), dia);
    QVERIFY2(m.captured(2).toInt() > 0, qPrintable(err));
    QVERIFY(!QImage(png).isNull());
}

// Each row names a part of the message the operator must see. Only one row uses the wrong
// password, so the other failures cannot be mistaken for a refused login.
void TestZundaHost::failsClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--modal"} << true << "unknown option \"--modal\"";
    QTest::newRow("language out of range")
        << QStringList{"--language", "4"} << true << "--language must be 1";
    // The value has the right shape, but February has no 30th day, so a check of the pattern alone
    // would let it through.
    QTest::newRow("picture day that is no date")
        << QStringList{"--screenshot", "x.png", "--screenshot-day", "2026-02-30"} << true
        << "--screenshot-day must be a date YYYY-MM-DD, not \"2026-02-30\"";
    // libpq takes a host that starts with a slash as a socket folder, so this fails on the local
    // machine without touching the network.
    QTest::newRow("no server there") << QStringList{"--conninfo", "host=/nonexistent/zunda dbname=zunda"}
                                     << true << "cannot connect to the database (from --conninfo)";
    QTest::newRow("wrong password") << QStringList{} << false << "password authentication failed";
    QTest::newRow("no library") << QStringList{"--library", "/nonexistent/libzunda_ph.so"} << true
                                << "the pH library is not at /nonexistent/libzunda_ph.so";
}

void TestZundaHost::failsClearly()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, rightPassword);
    QFETCH(QString, message);
    QProcess host;
    host.setProcessEnvironment(operatorEnvironment(
        rightPassword ? TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"))
                      : QStringLiteral("errada")));
    QStringList args = arguments;
    // Rows without a --conninfo of their own get the working test database, so the fault under
    // test is the only one the host can meet.
    if (!args.contains(QStringLiteral("--conninfo")))
        args << QStringLiteral("--conninfo")
             << m_db.adminConninfo().replace(QStringLiteral("user=zunda_admin"), QString());
    host.start(QStringLiteral(ZUNDA_HOST), args);
    // This is also false when the program could not be started, so a missing host binary does not
    // pass for a clean refusal.
    QVERIFY(host.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY(host.exitCode() != 0);
    QVERIFY2(err.contains(message), qPrintable(err));
}

void TestZundaHost::failedDBSyncEndsTheHost()
{
    // The library cannot consume the session rows: it shows the failure, and the host stops there.
    m_db.exec(QStringLiteral("CREATE FUNCTION public.tst_recusa() RETURNS trigger LANGUAGE plpgsql AS "
                             "$f$ BEGIN RAISE EXCEPTION 'linhas de sessao presas pelo teste'; END $f$; "
                             "CREATE TRIGGER tst_recusa BEFORE DELETE ON zunda.zunda_session_dados "
                             "FOR EACH ROW EXECUTE FUNCTION public.tst_recusa()"));
    QTemporaryDir dir;
    QProcess host;
    host.setProcessEnvironment(
        operatorEnvironment(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"))));
    const QString conninfo = m_db.adminConninfo().replace(QStringLiteral("user=zunda_admin"), QString());
    host.start(QStringLiteral(ZUNDA_HOST),
               QStringList{"--conninfo", conninfo, "--library", ZUNDA_PH_TESTFORM_LIBRARY, "--screenshot",
                           dir.filePath(QStringLiteral("tela.png"))});
    QVERIFY(host.waitForFinished(60000));
    // Removed before the checks on the output, since a failed check returns at once and the
    // trigger would stay in the shared database. The trigger goes first because it depends on the
    // function.
    m_db.exec(QStringLiteral("DROP TRIGGER tst_recusa ON zunda.zunda_session_dados; "
                             "DROP FUNCTION public.tst_recusa()"));
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitCode() != 0, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("(F_Erro)")), qPrintable(err)); // the operator saw the failure
    QVERIFY2(err.contains(QStringLiteral("DBSync failed (the session rows were not read)")), qPrintable(err));
    // The host must stop before it opens the list, so the list's name may not appear in the output
    // at all.
    QVERIFY2(!err.contains(QStringLiteral("(F_DigitacaoPH)")), qPrintable(err));
}

// A QCoreApplication is enough here: the windows belong to the host's process, and QImage reads a
// file without a GUI application.
QTEST_GUILESS_MAIN(TestZundaHost)
#include "tst_zunda_host.moc"
