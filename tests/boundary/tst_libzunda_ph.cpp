// libzunda_ph loaded with QLibrary, as the host loads it: its exports, the session rows, the language,
// the clock check of the modal list, the modeless list, and a second life in the same process.

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "BoundaryHelpers.h"

namespace {

using DBSyncFn = void (*)(intptr_t, intptr_t, intptr_t);
using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
using LibExitFn = void (*)();

// One load of the library; unloaded (after LibExit when the test did not call it) when it goes.
class LoadedLibrary
{
public:
    // A throw leaves the object unconstructed, so the destructor does not run and LibExit is not
    // called through a null pointer. The test then fails on the exception with the loader's own
    // text or the missing entry point.
    explicit LoadedLibrary(const QString& path) : m_lib(path)
    {
        if (!m_lib.load())
            throw std::runtime_error(m_lib.errorString().toStdString());
        // resolve gives null for a name the library does not export; all three results are checked
        // together below.
        DBSync = reinterpret_cast<DBSyncFn>(m_lib.resolve("DBSync"));
        Ex_F_DigitacaoPH = reinterpret_cast<ExDigitacaoFn>(m_lib.resolve("Ex_F_DigitacaoPH"));
        LibExit = reinterpret_cast<LibExitFn>(m_lib.resolve("LibExit"));
        if (!DBSync || !Ex_F_DigitacaoPH || !LibExit)
            throw std::runtime_error("an entry point is missing");
    }
    // LibExit must come before unload, because its code lives in the library. A failed check
    // returns from the test at once, and this destructor still cleans up. Tests declare their
    // OperatorConnection before this object, so the library goes first, while the connection it
    // borrowed is still open.
    ~LoadedLibrary()
    {
        if (!m_exited)
            LibExit();
        m_lib.unload();
    }
    // Ends the library's work early but leaves its code loaded, so a test can look at what LibExit
    // left behind. The flag keeps the destructor from calling LibExit a second time.
    void exit()
    {
        LibExit();
        m_exited = true;
    }

    // These point into the loaded library and are good only until the destructor unloads it.
    DBSyncFn DBSync = nullptr;
    ExDigitacaoFn Ex_F_DigitacaoPH = nullptr;
    LibExitFn LibExit = nullptr;

private:
    QLibrary m_lib;
    bool m_exited = false;
};

// There is no LANGUAGE row here, so a test that writes only these rows gets Portuguese texts.
// Tests that need another language append the row to a copy.
const QList<QPair<QString, QString>> kBaseRows = {{QStringLiteral("SERVER NAME"), QStringLiteral("teste")},
                                                  {QStringLiteral("USER NAME"), QStringLiteral("OPERADOR")}};

} // namespace

// Most slots follow one pattern: write session rows on an operator connection, load a library
// build, hand over the connection with DBSync, then open the list. A modal open blocks until its
// window closes, so the handler that reads and closes the window has to be set up before the call.
class TestLibZundaPH : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(m_db); }

    void exportsExactlyTheThreeEntryPoints_data();
    void exportsExactlyTheThreeEntryPoints();
    void sessionRowsSetTheLanguage_data();
    void sessionRowsSetTheLanguage();
    void missingListScreenIsReportedByTheErrorForm();
    void modalListChecksTheClocks_data();
    void modalListChecksTheClocks();
    void modelessListNeverReadsTheClock();
    void standardBoxesSpeakTheLanguage_data();
    void standardBoxesSpeakTheLanguage();
    void loadsSyncsOpensAndExitsTwice();
    void failedDBSyncRefusesTheListUntilOneSucceeds();

private:
    // One database serves all slots, so a trigger or grant made through it outlasts the slot that
    // made it unless that slot removes it.
    TestDatabase m_db;
};

void TestLibZundaPH::exportsExactlyTheThreeEntryPoints_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("libzunda_ph") << QStringLiteral(ZUNDA_PH_LIBRARY);
    QTest::newRow("with the stand-in list") << QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY);
}

// Compares the whole dynamic symbol table with the expected list, so an extra export fails the
// test just as a missing one does.
void TestLibZundaPH::exportsExactlyTheThreeEntryPoints()
{
    QFETCH(QString, path);
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), path});
    QVERIFY2(nm.waitForFinished(30000), "nm did not finish");
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    for (const QString& line :
         QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line such as "0000000000001139 T DBSync" splits into three parts and becomes
        // "DBSync:T": the name, then the type letter before it. T marks a global symbol in the
        // code section. value() gives an empty string when the index is out of range, where at()
        // would assert.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        names << parts.last() + QLatin1Char(':') + parts.value(parts.size() - 2);
    }
    names.sort();
    QCOMPARE(names, QStringList({"DBSync:T", "Ex_F_DigitacaoPH:T", "LibExit:T"}));
}

void TestLibZundaPH::sessionRowsSetTheLanguage_data()
{
    // "dois" and "-" test two different paths to the Portuguese default: a LANGUAGE row whose
    // value is no number, and no such row at all.
    QTest::addColumn<QString>("language"); // "-" for no LANGUAGE row
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("labelDone"); // the second copy's closing message

    QTest::newRow("Spanish") << "2"
                             << "Mensaje"
                             << "&Aceptar"
                             << "¡Etiqueta generada con éxito!";
    QTest::newRow("English") << "3"
                             << "Message"
                             << "&OK"
                             << "Label generated successfully!";
    QTest::newRow("Portuguese") << "1"
                                << "Mensagem"
                                << "&OK"
                                << "Etiqueta Gerada com Sucesso!";
    QTest::newRow("non-numeric gives Portuguese") << "dois"
                                                  << "Mensagem"
                                                  << "&OK"
                                                  << "Etiqueta Gerada com Sucesso!";
    QTest::newRow("no LANGUAGE row gives Portuguese") << "-"
                                                      << "Mensagem"
                                                      << "&OK"
                                                      << "Etiqueta Gerada com Sucesso!";
}

// Follows one load from start to end: default texts before DBSync, the session's language after
// it, the default again after a DBSync with no rows, and nothing left after LibExit.
void TestLibZundaPH::sessionRowsSetTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, labelDone);

    OperatorConnection conn(m_db);
    auto rows = kBaseRows;
    if (language != QLatin1String("-"))
        rows.append({QStringLiteral("LANGUAGE"), language});
    rows.append({QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")});
    conn.writeSessionRows(rows);
    // A row without the marker is not the library's and stays.
    conn.exec(
        QStringLiteral("INSERT INTO zunda.zunda_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 9)"));

    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_LIBRARY));
    // This is looked up before DBSync, when the library knows no language yet, so even the Spanish
    // row starts from "Mensagem". The later change of title can therefore only come from DBSync.
    QWidget* erro = findWindow(QStringLiteral("F_Erro"));
    QVERIFY2(erro, "the error form is created when the library is loaded");
    QCOMPARE(erro->windowTitle(), QStringLiteral("Mensagem"));

    // The connection travels as an integer in the second argument; the tests pass 0 for the first
    // and third.
    lib.DBSync(0, conn.handle(), 0);
    QCOMPARE(conn.exec(QStringLiteral("SELECT count(*) FROM zunda.zunda_session WHERE name LIKE '*BDE*%'")),
             QStringLiteral("0"));
    // The one row left is 'OUTRO'. Together with the check above, this shows that DBSync removed
    // its own rows and no others.
    QCOMPARE(conn.exec(QStringLiteral("SELECT count(*) FROM zunda.zunda_session")), QStringLiteral("1"));
    QCOMPARE(erro->windowTitle(), caption);
    QCOMPARE(erro->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->text(), button);
    // The labels' texts come with the library's other texts (its translators serve the whole process).
    QCOMPARE(QCoreApplication::translate("SegundaViaGarrao", "Etiqueta Gerada com Sucesso!"), labelDone);
    // The host's connection is still the library's: the session is alive and the same.
    QCOMPARE(PQstatus(conn.get()), CONNECTION_OK);

    // A second DBSync finds no rows: the parameter list empties, so the language is Portuguese again.
    lib.DBSync(0, conn.handle(), 0);
    // In the Spanish case the title goes from "Mensaje" back to "Mensagem", so the first call's
    // language was not kept.
    QCOMPARE(erro->windowTitle(), QStringLiteral("Mensagem"));
    QCOMPARE(PQstatus(conn.get()), CONNECTION_OK);

    // Called explicitly, so that the checks below run while the library is still loaded and the
    // connection still open.
    lib.exit();
    QVERIFY2(!findWindow(QStringLiteral("F_Erro")), "LibExit frees the error form");
    QVERIFY2(!qApp->findChild<QObject*>(QStringLiteral("DataModule_Library")),
             "LibExit frees the data module");
    QCOMPARE(PQstatus(conn.get()), CONNECTION_OK); // the host's handle was only borrowed
}

// Uses a library build without the list screen. With no LANGUAGE row the message is expected in
// Portuguese.
void TestLibZundaPH::missingListScreenIsReportedByTheErrorForm()
{
    OperatorConnection conn(m_db);
    conn.writeSessionRows(kBaseRows);
    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_SEMTELAS_LIBRARY));
    lib.DBSync(0, conn.handle(), 0);

    QString shownBy;
    QString text;
    // The lambda writes to locals of this test, which is sound because it runs inside the blocking
    // call below. If the window has no Memo1, text stays empty and the comparison fails.
    onNextModal([&](QWidget* w) {
        shownBy = w->objectName();
        if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            text = memo->toPlainText();
        w->close();
    });
    lib.Ex_F_DigitacaoPH(0, 1);
    QCOMPARE(shownBy, QStringLiteral("F_Erro"));
    QCOMPARE(text, QStringLiteral("A tela de Digitação de PH não faz parte desta versão da biblioteca."));
}

// The limit is 3 h, or 10800 s, and the limit itself is still accepted. The rows sit one second to
// either side of it: 10801 s is refused in both directions, and 10799 s behind is accepted.
void TestLibZundaPH::modalListChecksTheClocks_data()
{
    QTest::addColumn<QString>("serverOffsetHours"); // the session's time zone, in hours east of UTC
    QTest::addColumn<qint64>("modalArgument");
    QTest::addColumn<bool>("formShown");

    // One second is 1/3600 h. mid(2) drops the leading "0.", so "3." plus the rest gives
    // 3.000277777777777778 h, which is 10801 s.
    const QString oneSecond = QStringLiteral("0.000277777777777778");
    QTest::newRow("same clock") << "0" << qint64(1) << true;
    QTest::newRow("server exactly 3 h ahead") << "3" << qint64(1) << true;
    QTest::newRow("server 3 h 1 s ahead") << QStringLiteral("3.") + oneSecond.mid(2) << qint64(1) << false;
    QTest::newRow("server 2 h 59 min 59 s behind")
        << QStringLiteral("-2.999722222222222") << qint64(1) << true;
    QTest::newRow("server 3 h 1 s behind") << QStringLiteral("-3.") + oneSecond.mid(2) << qint64(1) << false;
    // 0x7F01 has the low byte 0x01, so it still means modal. The modeless test passes the opposite
    // case, 0x100.
    QTest::newRow("modal is the low byte only") << "0" << qint64(0x7F01) << true;
}

void TestLibZundaPH::modalListChecksTheClocks()
{
    QFETCH(QString, serverOffsetHours);
    QFETCH(qint64, modalArgument);
    QFETCH(bool, formShown);

    OperatorConnection conn(m_db);
    conn.writeSessionRows(kBaseRows);
    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY));
    lib.DBSync(0, conn.handle(), 0);
    // The zone is changed on the very connection the library borrowed, so the server's local time
    // moves and the computer's does not. main makes UTC the local time, so the offset is the whole
    // difference between the two clocks.
    conn.exec(QStringLiteral("SET TIME ZONE %1").arg(serverOffsetHours));

    QString shownBy;
    QString text;
    // Records whichever modal window comes first. The list is known by its object name; the
    // warning is a QMessageBox, known by its text and its single button.
    onNextModal([&](QWidget* w) {
        shownBy = w->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->text();
            QCOMPARE(box->buttons().size(), 1);
        }
        w->close();
    });
    lib.Ex_F_DigitacaoPH(0, static_cast<intptr_t>(modalArgument));
    if (formShown) {
        QCOMPARE(shownBy, QStringLiteral("F_DigitacaoPH"));
    } else {
        QCOMPARE(text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
    // In both cases the modal list is freed before the call returns.
    QVERIFY(!findWindow(QStringLiteral("F_DigitacaoPH")));
}

// Shows that the clock is not read at all, which is stronger than showing that no warning appears.
// The modal call at the end is the counter-check that the counting works.
void TestLibZundaPH::modelessListNeverReadsTheClock()
{
    OperatorConnection conn(m_db);
    conn.writeSessionRows(kBaseRows);
    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY));
    lib.DBSync(0, conn.handle(), 0);
    // A server clock 10 h away, and a session-private "dual" that counts every read of the clock.
    conn.exec(QStringLiteral("SET TIME ZONE 10"));
    // Operators create no temporary objects; this fixture's session may, on this test's own database.
    m_db.exec(QStringLiteral("GRANT TEMPORARY ON DATABASE %1 TO \"%2\"")
                  .arg(m_db.name(), TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))));
    // PostgreSQL searches the session's temporary schema first for a table or view, so an
    // unqualified "dual" on this connection now means the view below. Each row read from it calls
    // nextval on this sequence, which must exist before the view names it.
    conn.exec(QStringLiteral("CREATE TEMP SEQUENCE leituras_relogio"));
    conn.exec(QStringLiteral("CREATE TEMP VIEW dual AS SELECT 'X'::varchar(1) AS dummy, "
                             "nextval('pg_temp.leituras_relogio') AS n"));

    bool sawModal = false;
    QTimer watch;
    // The timer also fires inside the event loop of a modal window, so it can close one that would
    // otherwise block the call for good. It notes any modal window, expected or not.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            sawModal = true;
            w->close();
        }
    });
    watch.start(20);
    // 0x100 is not zero as a whole, so a library that tested the full argument would wrongly open
    // a modal list here.
    lib.Ex_F_DigitacaoPH(0, 0x100); // low byte 0: modeless
    QWidget* form = findWindow(QStringLiteral("F_DigitacaoPH"), true);
    QVERIFY2(form, "the modeless list is shown at once");
    // This gives the 20 ms timer about ten chances to catch a warning that comes late.
    QTest::qWait(200);
    QVERIFY2(!sawModal, "no warning for a modeless list");
    // A new sequence has is_called false until its first nextval, so "f" means that the view was
    // never read.
    QCOMPARE(conn.exec(QStringLiteral("SELECT is_called FROM pg_temp.leituras_relogio")),
             QStringLiteral("f"));

    // Closing does not free it.
    QPointer<QWidget> guard(form);
    // A QPointer turns null when its widget is destroyed, so it can tell a closed list from a
    // freed one, which a plain pointer cannot.
    form->close();
    QCoreApplication::processEvents();
    QVERIFY(guard);

    // The same clock read by a modal list: counted, and 10 h is too far.
    lib.Ex_F_DigitacaoPH(0, 1);
    QTest::qWait(100);
    watch.stop();
    QVERIFY(sawModal);
    // The flag turning to "t" proves that the library does read the clock through this view, so
    // the "f" above was not an empty result.
    QCOMPARE(conn.exec(QStringLiteral("SELECT is_called FROM pg_temp.leituras_relogio")),
             QStringLiteral("t"));

    lib.exit();
    QVERIFY2(!guard, "the modeless list goes with the library");
}

// Checks that a second load in the same process starts afresh. Each round has its own connection
// and its own load, and the library is unloaded at the end of the loop body.
void TestLibZundaPH::loadsSyncsOpensAndExitsTwice()
{
    for (int round = 1; round <= 2; ++round) {
        OperatorConnection conn(m_db);
        // Round 1 writes LANGUAGE 2, Spanish, and round 2 writes 3, English. Since the languages
        // differ, text left over from the first round would show up in the title check of the
        // second.
        conn.writeSessionRows(kBaseRows + QList<QPair<QString, QString>>{
                                              {QStringLiteral("LANGUAGE"), QString::number(round + 1)}});
        LoadedLibrary lib(QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY));
        lib.DBSync(0, conn.handle(), 0);
        QWidget* erro = findWindow(QStringLiteral("F_Erro"));
        QVERIFY(erro);
        QCOMPARE(erro->windowTitle(), round == 1 ? QStringLiteral("Mensaje") : QStringLiteral("Message"));
        QString shownBy;
        onNextModal([&](QWidget* w) {
            shownBy = w->objectName();
            w->close();
        });
        lib.Ex_F_DigitacaoPH(0, 1);
        QCOMPARE(shownBy, QStringLiteral("F_DigitacaoPH"));
        lib.exit();
        QVERIFY(!findWindow(QStringLiteral("F_Erro")));
    }
}

// Makes DBSync fail through a trigger that raises an error on delete, then checks that the failure
// is remembered until a later DBSync succeeds.
void TestLibZundaPH::failedDBSyncRefusesTheListUntilOneSucceeds()
{
    OperatorConnection conn(m_db);
    conn.writeSessionRows(kBaseRows);
    // The session rows cannot be consumed: DBSync stops half way.
    m_db.exec(QStringLiteral("CREATE FUNCTION public.tst_recusa() RETURNS trigger LANGUAGE plpgsql AS "
                             "$f$ BEGIN RAISE EXCEPTION 'linhas de sessao presas pelo teste'; END $f$; "
                             "CREATE TRIGGER tst_recusa BEFORE DELETE ON zunda.zunda_session_dados "
                             "FOR EACH ROW EXECUTE FUNCTION public.tst_recusa()"));
    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY));
    QStringList shown;
    // Sets up the handler for one coming window, so it is called again before each step that
    // should show an error. Each entry joins window name and text, as "F_Erro|" plus the message,
    // so one comparison covers both.
    auto readError = [&shown] {
        onNextModal([&shown](QWidget* w) {
            auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            shown << w->objectName() + QLatin1Char('|') + (memo ? memo->toPlainText() : QString());
            w->close();
        });
    };
    readError();
    lib.DBSync(0, conn.handle(), 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("F_Erro|")) &&
                 shown.at(0).contains(QStringLiteral("linhas de sessao presas pelo teste")),
             qPrintable(shown.at(0)));

    // Every open of the list refuses with the same error, modal or not, and no list is made.
    for (intptr_t modal : {1, 0}) {
        // The modal open brings the count from 1 to 2 and the modeless one from 2 to 3. Comparing
        // with the first entry shows that the refusal repeats the text of the DBSync failure.
        readError();
        lib.Ex_F_DigitacaoPH(0, modal);
        QCOMPARE(shown.size(), modal ? 2 : 3);
        QCOMPARE(shown.last(), shown.first());
        QVERIFY(!findWindow(QStringLiteral("F_DigitacaoPH")));
    }

    // A DBSync that succeeds lifts the refusal.
    m_db.exec(QStringLiteral("DROP TRIGGER tst_recusa ON zunda.zunda_session_dados; "
                             "DROP FUNCTION public.tst_recusa()"));
    lib.DBSync(0, conn.handle(), 0);
    // The count stays at 3, so this DBSync reported no error; no handler is waiting for one.
    QCOMPARE(shown.size(), 3);
    // Opened modeless, so the call returns by itself and needs no handler to close the list.
    lib.Ex_F_DigitacaoPH(0, 0);
    QVERIFY(findWindow(QStringLiteral("F_DigitacaoPH"), true));
    QCOMPARE(shown.size(), 3);
    lib.exit();
}

// The expected question texts are in sorted order: "&" comes before the letters, so the two
// buttons with a shortcut stand ahead of the cancel button.
void TestLibZundaPH::standardBoxesSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("warning");  // caption|button of the clock warning
    QTest::addColumn<QString>("question"); // the buttons of a Yes/No/Cancel question, sorted
    QTest::newRow("Portuguese") << "1"
                                << "Advertência|OK"
                                << "&Não,&Sim,Cancela";
    QTest::newRow("Spanish") << "2"
                             << "Advertencia|Aceptar"
                             << "&No,&Sí,Cancelar";
    QTest::newRow("English") << "3"
                             << "Warning|OK"
                             << "&No,&Yes,Cancel";
}

void TestLibZundaPH::standardBoxesSpeakTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, warning);
    QFETCH(QString, question);

    OperatorConnection conn(m_db);
    conn.writeSessionRows(kBaseRows + QList<QPair<QString, QString>>{{QStringLiteral("LANGUAGE"), language}});
    LoadedLibrary lib(QStringLiteral(ZUNDA_PH_TESTFORM_LIBRARY));
    lib.DBSync(0, conn.handle(), 0);
    // 5 h is beyond the 3 h limit, so the modal open below shows the warning box instead of the
    // list.
    conn.exec(QStringLiteral("SET TIME ZONE 5"));
    QString shown;
    onNextModal([&](QWidget* w) {
        // Only a message box with one button is taken as the clock warning. Any other window is
        // just closed, which leaves shown empty and fails the comparison.
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->buttons().size() == 1)
            shown = box->windowTitle() + QLatin1Char('|') + box->buttons().at(0)->text();
        w->close();
    });
    lib.Ex_F_DigitacaoPH(0, 1);
    QCOMPARE(shown, warning);

    // The texts are the application's while the library is loaded: every standard box of the host's
    // process reads them too.
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The box is never shown; its buttons get their texts when it is built. Sorting makes the
    // result independent of the order in which the box lists them.
    QStringList buttons;
    for (QAbstractButton* b : box.buttons())
        buttons << b->text();
    buttons.sort();
    QCOMPARE(buttons.join(QLatin1Char(',')), question);
    lib.exit();
}

// Written out because UTC has to be set before QApplication exists, and the application has to
// exist before any test makes a widget. argc and argv go on to qExec, so single tests can be
// chosen by name.
int main(int argc, char** argv)
{
    useUtcAsLocalTime();
    QApplication app(argc, argv);
    TestLibZundaPH t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_libzunda_ph.moc"
