// The library's parts linked in: start-up and LibExit on the globals, the clock check's bounds, the
// session data module's own login, the grid localiser, the error form and the accounting
// inconsistency list with its A4 report (printed to PDF and read back with pdftotext).

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "BoundaryHelpers.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/GridLocalizer.h"
#include "library/Library.h"
#include "db/ShortDateFormat.h"
#include "library/U_Datamodule_Library.h"
#include "library/U_Erro.h"
#include "library/U_ProcessarContabilizacaoInconsistencia.h"

namespace lib = zunda::library;

namespace {

// Runs pdftotext and returns the text it prints; the "-" argument sends the text to standard
// output, and -layout keeps a caption and its value on one line as on the page. A failure comes
// back as marker text instead of an exception, so the caller's contains() checks fail and show the
// reason in their message.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait comes first because the exit code means something only once the process has ended.
    // It gives up after 30 s.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A real error of the server, as the screens get them.
zunda::db::DatabaseError serverError(const QString& sql)
{
    // The query finds its database by the name Data_Base, so this works only after init() has
    // started the library and handed it the connection.
    zunda::db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(sql);
    try {
        q.Open();
    } catch (const zunda::db::DatabaseError& e) {
        // Returned by value, so the error outlives the query that raised it.
        return e;
    }
    // Reached only when the statement succeeds. It is outside the try, so the test stops here
    // instead of going on without an error to translate.
    throw std::runtime_error("the statement did not fail");
}

} // namespace

// Each test runs between init() and cleanup(), with a newly started library on its own operator
// connection. The test database is shared by the whole run, so rows inserted by one test are still
// there for the next, and the accounting tests depend on their declared order.
class TestLibraryLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(m_db); }
    void init();
    void cleanup();

    void clockBounds_data();
    void clockBounds();
    void startUpAndLibExitSetAndClearEveryGlobal();
    void ownLoginSetsTheCompany_data();
    void ownLoginSetsTheCompany();
    void gridLocaliserTakesTheFilesSecondLanguage();
    void translateShowsTheDatabaseWording_data();
    void translateShowsTheDatabaseWording();
    void enterAndMenuCloseTheForm();
    void nullTranslationStillShowsTheForm();
    void accountingErrorListsPrintsAndClears();
    void accountingErrorWithoutRowsShowsNothing();
    void twoWorkstationsKeepTheirOwnLists();

private:
    // Lives as long as the test object. What is changed through it is seen by later tests, so a
    // test that alters the schema has to put it back.
    TestDatabase m_db;
    // Made anew for each test. The library only borrows its handle through DBSync and does not
    // close it.
    std::unique_ptr<OperatorConnection> m_conn;
};

// startUp() comes before DBSync() because it creates the data module whose database takes over the
// host's connection.
void TestLibraryLifecycle::init()
{
    m_conn = std::make_unique<OperatorConnection>(m_db);
    m_conn->exec(QStringLiteral("CALL pkg_zunda.set_empresa(1)")); // the host works in company 1
    lib::startUp();
    lib::DBSync(m_conn->get());
}

// LibExit() goes first: the library still holds the connection's handle, and resetting m_conn
// earlier would leave it with a closed one.
void TestLibraryLifecycle::cleanup()
{
    lib::LibExit();
    m_conn.reset();
}

// The limit is inclusive on both sides: 3 h is 3/24 = 0.125 of a day and still agrees, while one
// second more, in either direction, does not.
void TestLibraryLifecycle::clockBounds_data()
{
    QTest::addColumn<double>("difference"); // server − local, in days
    QTest::addColumn<bool>("agree");
    // About 0.0000116 of a day. That is far above the rounding step of a double near 46371, so the
    // extra second survives the addition in clockBounds().
    const double second = 1.0 / 86400;
    QTest::newRow("same") << 0.0 << true;
    QTest::newRow("server exactly 3 h ahead") << 0.125 << true;
    QTest::newRow("server exactly 3 h behind") << -0.125 << true;
    QTest::newRow("server 3 h 1 s ahead") << 0.125 + second << false;
    QTest::newRow("server 3 h 1 s behind") << -0.125 - second << false;
    QTest::newRow("a day off") << 1.0 << false;
}

void TestLibraryLifecycle::clockBounds()
{
    QFETCH(double, difference);
    QFETCH(bool, agree);
    // Days are counted from 30/12/1899 and the fraction is the time of day, so .5 is noon. Adding
    // 0.125 gives 46371.625, which a double holds exactly, so the rows at the limit are not
    // blurred by rounding.
    const double local = 46371.5; // 15/12/2026 12:00
    QCOMPARE(lib::relogiosConferem(local + difference, local), agree);
}

// Takes the library through a full cycle of start, exit and start again. The second start shows
// that LibExit() leaves nothing behind that would stop the library from being used again in the
// same process.
void TestLibraryLifecycle::startUpAndLibExitSetAndClearEveryGlobal()
{
    lib::GlobalsState s = lib::globalsState();
    QVERIFY(s.pesquisaGlobal && s.pesquisaGlobal2 && s.pesquisaGlobal5 && s.pesquisaGlobal5Report);
    QVERIFY(s.erro);
    QVERIFY(s.dataModule);
    QCOMPARE(zunda::shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(zunda::shortDateFormatQt(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(DataModule_Library->parent(), qApp);
    // The odd capitals are deliberate: the lookup by name must ignore case, as this finds the
    // database that is called Data_Base elsewhere.
    QCOMPARE(zunda::db::Database::FindDatabase(QStringLiteral("data_BASE")),
             DataModule_Library->Database1.get());

    lib::LibExit();
    s = lib::globalsState();
    QVERIFY(!s.anySet());
    QVERIFY(!s.digitacaoPH);
    QVERIFY(!zunda::db::Database::FindDatabase(QStringLiteral("Data_Base")));
    // The connection belongs to the host, so LibExit() must let go of it without closing it.
    QCOMPARE(PQstatus(m_conn->get()), CONNECTION_OK);

    // And a new life after it.
    lib::startUp();
    // The first data module went away with LibExit(), so the new one has to be given the host's
    // connection again.
    lib::DBSync(m_conn->get());
    QVERIFY(lib::globalsState().erro && lib::globalsState().dataModule);
}

void TestLibraryLifecycle::ownLoginSetsTheCompany_data()
{
    QTest::addColumn<QString>("defaultCompany"); // "-" for none
    QTest::addColumn<QString>("company");
    QTest::newRow("DEFAULT COMPANY 2") << "2"
                                       << "2";
    QTest::newRow("no DEFAULT COMPANY gives 1") << "-"
                                                << "1";
    QTest::newRow("unreadable DEFAULT COMPANY gives 1") << "dois"
                                                        << "1";
}

// Opens a second database with its own login instead of the host's connection, and passes its
// AfterConnect event to the data module's handler. The query then asks the server which company,
// user and number format that session ended up with.
void TestLibraryLifecycle::ownLoginSetsTheCompany()
{
    QFETCH(QString, defaultCompany);
    QFETCH(QString, company);
    zunda::db::Database own(QStringLiteral("Database_Propria"));
    // For "-" the parameter is left out altogether, which is a different case from a value that
    // cannot be read, such as "dois".
    if (defaultCompany != QLatin1String("-"))
        own.SetParams({QStringLiteral("DEFAULT COMPANY=") + defaultCompany});
    // Assigned before Open(), since the event fires during the login and a later assignment would
    // miss it.
    own.AfterConnect = [](zunda::db::Database& db) { DataModule_Library->Database1AfterConnect(db); };
    own.Open(m_db.operatorConninfo());
    zunda::db::Query q(QStringLiteral("Database_Propria"));
    // current_setting() raises an error for a custom parameter that has not been set, so a session
    // without the number format fails at Open().
    q.SQL().Add(QStringLiteral("select pkg_zunda.get_empresa() empresa, current_user usuario, "
                               "current_setting('nls.numeric_characters') nls from dual"));
    q.Open();
    QCOMPARE(q.FieldByName(QStringLiteral("empresa")).AsString(), company);
    // The operator stays the current user (statements compare USER with the operator's name).
    QCOMPARE(q.FieldByName(QStringLiteral("usuario")).AsString(), QStringLiteral("OPERADOR"));
    QCOMPARE(q.FieldByName(QStringLiteral("nls")).AsString(), QStringLiteral(".,"));
}

// Writes a language file beside the program, restarts the library so that it is read, and checks
// that the second section, Español, supplies the grid's words.
void TestLibraryLifecycle::gridLocaliserTakesTheFilesSecondLanguage()
{
    QVERIFY(!DataModule_Library->cxLocalizer->Active()); // no file beside the program
    const QString file = TDataModule_Library::gridLocalisationFile();
    QCOMPARE(QFileInfo(file).absolutePath(), QCoreApplication::applicationDirPath());
    {
        // The inner block closes the file, and so flushes it, before startUp() reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Portuguese]\nTotal:=Total:\n[Espa\xc3\xb1ol]\nTotal:=Suma:\nNenhum dado=Ning\xc3\xban "
                "dato\n[English]\nTotal:=Sum:\n");
    }
    // The file is read at start-up, so the running library has to be ended and started again to
    // notice it.
    lib::LibExit();
    lib::startUp();
    // Already loaded by now. Removing it before the first check keeps a failure here from leaving
    // the file for later tests, which expect none.
    QFile::remove(file);
    zunda::GridLocalizer* loc = DataModule_Library->cxLocalizer;
    QVERIFY(loc->Active());
    QCOMPARE(loc->Languages(), QStringList({"Portuguese", "Español", "English"}));
    QCOMPARE(QCoreApplication::translate("zunda::DataGrid", "Total:"), QStringLiteral("Suma:"));
    QCOMPARE(QCoreApplication::translate("zunda::DataGrid", "Nenhum dado"), QStringLiteral("Ningún dato"));
    // The file also translates "Total:", but only for the grid's context; the same words asked for
    // by another form must come back unchanged.
    QCOMPARE(QCoreApplication::translate("TF_Erro", "Total:"), QStringLiteral("Total:")); // not the grid's
    // Still ahead of the language files after a switch.
    lib::DBSync(m_conn->get());
    QCOMPARE(QCoreApplication::translate("zunda::DataGrid", "Total:"), QStringLiteral("Suma:"));
}

void TestLibraryLifecycle::translateShowsTheDatabaseWording_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("where"); // what the technical text and the log add to the server's text
    QTest::newRow("plant routine") << "CALL pkg_parametro_balanca_item.setar_porta_serial_balanca(1, '  ')"
                                   << "Porta serial da balança não informada!"
                                   << "\nSQLSTATE: ZU001";
    QTest::newRow("division by zero") << "select /*PRG# 8011*/ 1/0 from dual"
                                      << "Divisão por zero."
                                      << "\nSQLSTATE: 22012\nInstrução: /*PRG# 8011*/";
}

// Raises a real server error, passes it to Translate() and checks the places it must reach: the
// friendly text in the memo, and the technical text in sMensagemTecnica, the log and the
// clipboard.
void TestLibraryLifecycle::translateShowsTheDatabaseWording()
{
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    QFETCH(QString, where);
    const zunda::db::DatabaseError error = serverError(sql);
    const QString technical = QString::fromUtf8(error.what()) + where;
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local. It therefore outlives each data row and is cleared first.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "zunda.erro")
                logged << text;
        });

    QString memo;
    bool visible = false;
    // Registered before Translate(), which does not return until the form is closed. The callback
    // reads the memo, copies the technical text from the menu and then clicks OK to end the wait.
    onNextModal([&](QWidget* w) {
        visible = w == F_Erro;
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->click();
    });
    F_Erro->Translate(nullptr, error);
    // Put back before the first check, because a failing check returns at once and would leave the
    // test's handler installed.
    qInstallMessageHandler(previous);
    QVERIFY(visible);
    QCOMPARE(memo, shown);
    QCOMPARE(F_Erro->sMensagemTecnica, technical);
    QCOMPARE(logged, QStringList{technical});
    QVERIFY(!F_Erro->isVisible());
    QCOMPARE(F_Erro->result(), int(QDialog::Accepted));
    const QString expected = QStringLiteral("****** Mensagem Exibida ******\n") + shown +
                             QStringLiteral("\n\n****** Mensagem Técnica ******\n") + technical;
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void TestLibraryLifecycle::enterAndMenuCloseTheForm()
{
    QCOMPARE(F_Erro->PopupMenu1->actions().size(), 2);
    QCOMPARE(F_Erro->PopupMenu1->actions().at(0)->text(), QStringLiteral("Copiar informações técnicas"));
    QCOMPARE(F_Erro->PopupMenu1->actions().at(1)->text(), QStringLiteral("Fechar"));
    QCOMPARE(F_Erro->SpeedButton1->text(), QStringLiteral("&OK"));
    QCOMPARE(F_Erro->size(), QSize(479, 208));
    QCOMPARE(F_Erro->Memo1->geometry(), QRect(159, 71, 305, 90));

    bool hadFocus = false;
    // The key goes to the memo, where Return would normally start a new line, so this shows that
    // the form takes it as a request to close.
    onNextModal([&](QWidget*) {
        // The operator presses Enter once the form has the focus (activation may follow the showing).
        hadFocus = QTest::qWaitFor([] { return F_Erro->Memo1->hasFocus(); }, 2000);
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });
    F_Erro->Translate(nullptr, std::runtime_error("Leitura inválida\nsegunda linha"));
    QVERIFY(hadFocus);
    QVERIFY(!F_Erro->isVisible());
    // The message had two lines, "Leitura inválida" and "segunda linha"; only the first is shown
    // to the operator.
    QCOMPARE(F_Erro->Memo1->toPlainText(), QStringLiteral("Leitura inválida"));

    onNextModal([&](QWidget*) { F_Erro->Fechar1->trigger(); });
    F_Erro->Translate(nullptr, std::runtime_error("outra"));
    QVERIFY(!F_Erro->isVisible());
}

// Swaps the database's translation function for one that returns NULL, then checks that the form
// still opens, with an empty memo and the technical text kept.
void TestLibraryLifecycle::nullTranslationStillShowsTheForm()
{
    // Renamed rather than dropped, so the real function can be brought back afterwards.
    m_db.exec(QStringLiteral("ALTER FUNCTION pkg_erro.mensagem_erro(text) RENAME TO mensagem_erro_original"));
    m_db.exec(QStringLiteral("CREATE FUNCTION pkg_erro.mensagem_erro(p_erro text) RETURNS text "
                             "LANGUAGE sql AS $$ SELECT NULL::text $$"));
    // Restores the function in a destructor because a failing check returns early. The substitute
    // is dropped first, as its name and argument type are the ones the original must take back.
    struct Restore
    {
        const TestDatabase& db;
        ~Restore()
        {
            db.exec(QStringLiteral("DROP FUNCTION pkg_erro.mensagem_erro(text)"));
            db.exec(QStringLiteral(
                "ALTER FUNCTION pkg_erro.mensagem_erro_original(text) RENAME TO mensagem_erro"));
        }
    } restore{m_db};
    bool shown = false;
    // Two different markers: "<untouched>" remaining would mean the callback never ran, and
    // "mensagem anterior" that the form kept the text of an earlier error.
    QString memo = QStringLiteral("<untouched>");
    F_Erro->Memo1->setPlainText(QStringLiteral("mensagem anterior"));
    onNextModal([&](QWidget* w) {
        shown = w == F_Erro;
        memo = F_Erro->Memo1->toPlainText();
        w->close();
    });
    F_Erro->Translate(nullptr, std::runtime_error("qualquer erro"));
    QVERIFY(shown);
    QCOMPARE(memo, QString());
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("qualquer erro"));
}

// An error text holding CTB_ONLINE opens the inconsistency list instead of the error form. The
// test counts its rows and prints it while it is open, then checks that closing it leaves the list
// empty and other operators' rows alone.
void TestLibraryLifecycle::accountingErrorListsPrintsAndClears()
{
    // Rows of the failed accounting run for this operator (60: the report runs over two pages), one
    // already processed, and another operator's pending row.
    m_db.exec(QStringLiteral("INSERT INTO zunda_fis.inconsistencia_contabil_log (usuario, codigo_empresa, "
                             "data, chave, especie, documento, descricao_erro) "
                             "SELECT 'OPERADOR', 1, timestamp '2026-12-14 08:00' + n * interval '1 minute', "
                             "'NF-' || n, 'VENDA', 'DOC' || lpad(n::text, 3, '0'), "
                             "'Conta contábil não encontrada para o produto ' || n || repeat(' com texto "
                             "longo', 12) FROM generate_series(1, 60) n"));
    m_db.exec(
        QStringLiteral("INSERT INTO zunda_fis.inconsistencia_contabil_log (usuario, codigo_empresa, "
                       "descricao_erro, processado, documento) VALUES "
                       "('OPERADOR', 1, 'antiga', 1, 'ANTIGO'), ('SUPERVISOR', 1, 'de outro', 0, 'OUTRO')"));

    // A marker: this path must leave the error form's technical text as it was.
    F_Erro->sMensagemTecnica = QStringLiteral("anterior");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    QString listName;
    int rows = -1;
    QString footer;
    bool erroVisible = true;
    // The list's period is the day it opens, read as it opens (not later, past a midnight).
    const QDate abertaEm = QDate::currentDate();
    onNextModal([&](QWidget* w) {
        listName = w->objectName();
        erroVisible = F_Erro->isVisible();
        // Null when some other window opened; rows then stays at -1, and the name check below says
        // which window it was.
        auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
        if (list) {
            rows = list->cxGrid1DBTableView1->model()->rowCount();
            footer = list->cxGrid1DBTableView1->footerText(0);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            list->Relatorio(printer);
        }
        w->close();
    });
    F_Erro->Translate(nullptr, std::runtime_error("ERRO: CTB_ONLINE: lançamento sem conta"));

    QCOMPARE(listName, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    QVERIFY(!erroVisible);
    // 62 rows were inserted; the processed one and SUPERVISOR's are left out.
    QCOMPARE(rows, 60);
    // The footer's format is "Total:,0": the comma asks for thousands grouping and is never shown.
    QCOMPARE(footer, QStringLiteral("Total:60"));
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
    QCOMPARE(m_conn->exec(QStringLiteral("SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao")),
             QStringLiteral("0"));
    // The accounting log is no operator's to read: the administrator checks it.
    const auto administrador = [this](const char* sql) {
        // Opens its own administrator connection for each question. On failure the server's
        // message is returned in place of the value, so the comparison shows why; the text is
        // copied before PQclear() frees the result.
        PGconn* c = m_db.connectAdmin();
        PGresult* r = PQexec(c, sql);
        const QString v = QString::fromUtf8(PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0)
                                                                                 : PQresultErrorMessage(r));
        PQclear(r);
        PQfinish(c);
        return v;
    };
    QCOMPARE(administrador("SELECT count(*) FROM zunda_fis.inconsistencia_contabil_log WHERE "
                           "usuario = 'OPERADOR' AND processado = 0"),
             QStringLiteral("0"));
    QCOMPARE(administrador("SELECT count(*) FROM zunda_fis.inconsistencia_contabil_log WHERE "
                           "usuario = 'SUPERVISOR' AND processado = 0"),
             QStringLiteral("1"));

    const QString text = pdfText(pdf);
    const QString today = abertaEm.toString(QStringLiteral("dd/MM/yyyy"));
    // DOC001 and DOC060 are the first and last rows, and "Pag.: 2" shows that the report ran on to
    // a second page. The rows are one minute apart from 08:01 to 09:00, so they share the date
    // 14/12/2026.
    for (const QString& expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          QStringLiteral("FRIGORÍFICO VALE VERDE LTDA"), QStringLiteral("Período:"),
          today + QStringLiteral(" a ") + today, QStringLiteral("Zunda - Sistemas Corporativos - RB"),
          QStringLiteral("Emissão:"), QStringLiteral("Pag.: 1"), QStringLiteral("Pag.: 2"),
          QStringLiteral("DOC001"), QStringLiteral("DOC060"), QStringLiteral("14/12/2026"),
          QStringLiteral("Conta contábil não encontrada para o produto 60")})
        QVERIFY2(text.contains(expected),
                 qPrintable(expected + QStringLiteral(" not in the report:\n") + text.left(3000)));
    QVERIFY(!text.contains(QStringLiteral("ANTIGO")));
}

// Relies on OPERADOR having no pending rows, which is how accountingErrorListsPrintsAndClears()
// leaves the log when it runs first.
void TestLibraryLifecycle::accountingErrorWithoutRowsShowsNothing()
{
    // Nothing recorded for this run and nothing in the list: no window at all, the list still cleared.
    bool sawModal = false;
    QTimer watch;
    // Polls instead of waiting for a window, since none is expected. If one does open, it is noted
    // and closed, so Translate() cannot block the run.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            sawModal = true;
            w->close();
        }
    });
    watch.start(20);
    // CTB_ONLINE stands at the end here and mid-text in the other tests, so its position in the
    // message must not matter.
    F_Erro->Translate(nullptr, std::runtime_error("falha CTB_ONLINE"));
    // Leaves time for about five more polls, in case a window opens only after Translate() has
    // returned.
    QTest::qWait(100);
    watch.stop();
    QVERIFY(!sawModal);
    QCOMPARE(m_conn->exec(QStringLiteral("SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao")),
             QStringLiteral("0"));
}

void TestLibraryLifecycle::twoWorkstationsKeepTheirOwnLists()
{
    // A second workstation, logged in as another operator, has its own failed accounting run: its list
    // is recorded and still open when this workstation's error screen lists and clears its own.
    PGconn* outra =
        PQconnectdb(m_db.conninfoAs(QStringLiteral("SUPERVISOR"),
                                    TestDatabase::credential(QStringLiteral("ZUNDA_SUPERVISOR_PASSWORD")))
                        .toUtf8()
                        .constData());
    QCOMPARE(PQstatus(outra), CONNECTION_OK);
    // Gives the first value of the first row, or the server's message when there are no rows. That
    // message is empty after a successful CALL, so only queries have their result compared.
    auto exec = [](PGconn* c, const char* sql) {
        PGresult* r = PQexec(c, sql);
        const QString out = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                             : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        return out;
    };
    // An earlier test leaves a pending SUPERVISOR row, "OUTRO", in the log. This must run before
    // the inserts so that the count below is 2.
    exec(outra, "CALL pkg_inconsistencia_contabil.zera_inconsistencia()"); // earlier runs are done with
    m_db.exec(QStringLiteral(
        "INSERT INTO zunda_fis.inconsistencia_contabil_log (usuario, codigo_empresa, "
        "documento, descricao_erro) VALUES ('SUPERVISOR', 1, 'DA-OUTRA-1', 'da outra estação'), "
        "('SUPERVISOR', 1, 'DA-OUTRA-2', 'da outra estação')"));
    // Run on the second connection, so it fills SUPERVISOR's list from that operator's log before
    // this workstation starts on its own.
    exec(outra, "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    QCOMPARE(exec(outra, "SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao"),
             QStringLiteral("2"));
    m_db.exec(QStringLiteral("INSERT INTO zunda_fis.inconsistencia_contabil_log (usuario, codigo_empresa, "
                             "documento, descricao_erro) VALUES ('OPERADOR', 1, 'DESTA', 'desta estação')"));

    QStringList documentos;
    onNextModal([&](QWidget* w) {
        // The records are read while the list is open, before the callback closes it and
        // Translate() goes on to clear it.
        if (auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w))
            for (list->Q_Inconsistencia->First(); !list->Q_Inconsistencia->Eof();
                 list->Q_Inconsistencia->Next())
                documentos << list->Q_Inconsistencia->FieldByName(QStringLiteral("DOCUMENTO")).AsString();
        w->close();
    });
    F_Erro->Translate(nullptr, std::runtime_error("ERRO: CTB_ONLINE: lançamento sem conta"));

    QCOMPARE(documentos, QStringList{QStringLiteral("DESTA")});
    QCOMPARE(m_conn->exec(QStringLiteral("SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao")),
             QStringLiteral("0"));
    // The other workstation's list is whole, and only it can clear it.
    QCOMPARE(exec(outra, "SELECT string_agg(documento, ',' ORDER BY documento) FROM "
                         "zunda_fis.inconsistencia_contabilizacao"),
             QStringLiteral("DA-OUTRA-1,DA-OUTRA-2"));
    // Nor can an operator reach the rows behind the list.
    QVERIFY(m_conn->exec(
                QStringLiteral("SELECT has_table_privilege('zunda_fis.inconsistencia_contabilizacao_dados', "
                               "'SELECT')")) == QStringLiteral("f"));
    // Asked by its owner, the same clearing does work, and no list is left behind.
    exec(outra, "CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
    QCOMPARE(exec(outra, "SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao"),
             QStringLiteral("0"));
    PQfinish(outra);
}

// Written out instead of using QTEST_MAIN so that the time zone is set before the application and
// the tests start. The test object is declared after the application, so it is destroyed first,
// while Qt is still running.
int main(int argc, char** argv)
{
    useUtcAsLocalTime();
    QApplication app(argc, argv);
    TestLibraryLifecycle t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_library_lifecycle.moc"
