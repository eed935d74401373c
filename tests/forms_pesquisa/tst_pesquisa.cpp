/*
 * Drives the lookup dialogs as an operator would and checks what they return against a demo
 * database. A test that needs data builds a Fixture, opens it, and registers its steps through
 * naJanela before calling the dialog's Open. Open blocks in a modal loop, so those steps run
 * inside it and leave their findings in local variables, which the test compares once Open has
 * returned. Errors gathered in Fixture::erros are normally checked first, since a refused
 * statement would explain a wrong result. Column and operator numbers passed to Open count from 1,
 * while combo box, grid and Query column indexes count from 0.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTranslator>

#include "ModalHelper.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/ExceptionGuard.h"
#include "forms/FormsTranslation.h"
#include "forms/U_PesquisaMultiplaSelecao.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"

using namespace zunda;

namespace {

// The pH screen's inspector lookup statement.
const QString Inspetores =
    QStringLiteral("select /*PRG# 8011*/ c.codigo_entidade \"Código\", c.nome \"Funcionario\" "
                   "from zunda_ven.entidade c join zunda_rh.funcionario f on c.id_entidade = f.Id_Entidade");
// Has no order and no tick column: the caller appends the order, and the multiple selection dialog
// shows an untitled column 0 in front, which makes SIGLA column 2 for Open.
const QString Motivos = QStringLiteral("select sigla, descricao from zunda_pec.motivo_desclassificacao");

// A fresh demo database reached as the demo operator through "Data_Base"; errors that reach the error
// presentation are collected instead of shown.
struct Fixture
{
    // Declared before database so that it is destroyed after it: the connection object goes first,
    // then the test database it was opened on.
    TestDatabase tdb;
    std::unique_ptr<db::Database> database;
    QStringList erros;

    // Must succeed before a dialog is opened. False means that there is no usable test database or
    // that the connection did not come up. Extra rows can be inserted through tdb before this
    // call, as pesquisaPorPalavra does.
    bool open()
    {
        if (!tdb.isValid())
            return false;
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->Open(tdb.operatorConninfo());
        // The presenter captures this, so it must not outlive the fixture; the destructor replaces
        // it with an empty one. Without the collector a test could not tell a refused statement
        // from an empty result.
        setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
        return database->Connected();
    }
    ~Fixture() { setErrorPresenter({}); }
};

// Reads one field of every row, in the order the query holds them, so a test can compare both
// content and sorting in one step. The field counts from 0, and a query without rows gives an
// empty list.
QList<QVariant> coluna(db::Query* q, int field)
{
    QList<QVariant> v;
    for (int r = 0; r < q->RecordCount(); ++r)
        v << q->valueAt(r, field).toQVariant();
    return v;
}

// The click goes to the header's viewport, because that is the widget that receives the mouse in a
// scroll area. The point lies 4 pixels inside the section's left edge, taken in viewport
// coordinates so that scrolling does not matter.
void clicarTitulo(DataGrid* grid, int column)
{
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 4, 4));
}

// Runs action on the lookup once its modal loop runs; a lookup that the action left open is a failure
// (and is closed, so that the test ends).
void naJanela(QDialog* d, std::function<void()> action)
{
    // Call this before Open, which does not return until the dialog closes. A QCOMPARE that fails
    // inside action leaves only the lambda, not the test, so the dialog would stay open; the check
    // after action then closes it.
    onNextModal([d, action](QWidget*) {
        // Keys reach the grid's and the word edit's shortcuts only in the active window.
        d->activateWindow();
        // Not becoming active only warns, because actions that click buttons can still work; a key
        // that went nowhere shows up later as a dialog left open.
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the lookup did not become active");
        action();
        if (d->isVisible()) {
            // Closing comes before reporting the failure, so that Open returns and the test can
            // finish.
            d->done(QDialog::Rejected);
            QTest::qFail("the lookup stayed open", __FILE__, __LINE__);
        }
    });
}

// Fills in all the search choices before pressing the button, so that one search runs with the
// full set. campo and operador are combo box indexes from 0. The dialog may already be closed on
// return, since TF_PesquisaGlobal5 accepts a single match by itself.
void pesquisar(PesquisaBase* d, int campo, int operador, QRadioButton* caixa, const QString& palavra)
{
    d->ComboBox1->setCurrentIndex(campo);
    d->ComboBox2->setCurrentIndex(operador);
    caixa->setChecked(true);
    d->Word_Search->setText(palavra);
    d->B_Localiza->click();
}

} // namespace

// Qt Test runs each private slot as a test, except the ones ending in _data, which supply the rows
// for the slot of the same name. Tests share no fixture, so rows inserted by one are not counted
// on by another.
class TestPesquisa : public QObject
{
    Q_OBJECT
private slots:
    void pesquisaPorPalavra_data();
    void pesquisaPorPalavra();
    void tituloMantemCondicao();
    void rowidOculto_data();
    void rowidOculto();
    void ordenarPorColunaRestauraNoErro();
    void selecaoMultipla_data();
    void selecaoMultipla();
    void reportFiltroAtivo();
    void reportSelecaoMultiplaDuploClique();
    void global2SemConfirmacaoAutomatica();
    void idiomaMantemOperadores();
    void reportErroNoOpen_data();
    void reportErroNoOpen();
};

void TestPesquisa::pesquisaPorPalavra_data()
{
    QTest::addColumn<int>("campo");    // entry of ComboBox1: 0 "Código", 1 "Funcionario"
    QTest::addColumn<int>("operador"); // 0 Iniciado 1 Finalizado 2 Contendo 3 = 4 < 5 <= 6 > 7 >= 8 <>
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<int>("linhas");      // rows left when the dialog stays open
    QTest::addColumn<QVariant>("codigo"); // chosen at once when one row matches

    // The word is put in upper case and wrapped for Contendo, so it matches inside 'JOSE D'AVILA',
    // the row the test inserts with code 106.
    QTest::newRow("quote in the word finds the row") << 1 << 2 << "RadioMaiuscula"
                                                     << "d'avila" << 1 << QVariant(106);
    // The quotes travel as part of the search value. No name contains that text, so no row is
    // left, the dialog stays open and the result is null.
    QTest::newRow("injection attempt is only a word") << 1 << 2 << "RadioMaiuscula"
                                                      << "x' OR '1'='1" << 0 << QVariant();
    QTest::newRow("one row chosen at once") << 1 << 2 << "RadioMaiuscula"
                                            << "ana paula" << 1 << QVariant(102);
    // Column and word are both put in lower case, so a word typed in capitals still finds JULIANA,
    // code 104.
    QTest::newRow("lower case") << 1 << 0 << "RadioMinuscula"
                                << "JULIANA" << 1 << QVariant(104);
    QTest::newRow("lower case, lower word") << 1 << 1 << "RadioMinuscula"
                                            << "nunes" << 1 << QVariant(105);
    // RadioIdentico changes neither side: "carlos" at the start does not match the stored "CARLOS
    // EDUARDO MENDES".
    QTest::newRow("identical is case sensitive") << 1 << 0 << "RadioIdentico"
                                                 << "carlos" << 0 << QVariant();
    // The blanks around 103 must be dropped, or the value would not be a plain number for the
    // numeric column.
    QTest::newRow("comparison on a number column") << 0 << 3 << "RadioIdentico"
                                                   << " 103 " << 1 << QVariant(103);
    // Greater than 101 leaves 102 to 106, five rows counting the inserted one. With several
    // matches nothing is chosen, and the first row becomes current.
    QTest::newRow("several rows, first current") << 0 << 6 << "RadioIdentico"
                                                 << "101" << 5 << QVariant();
}

void TestPesquisa::pesquisaPorPalavra()
{
    QFETCH(int, campo);
    QFETCH(int, operador);
    QFETCH(QString, caixa);
    QFETCH(QString, palavra);
    QFETCH(int, linhas);
    QFETCH(QVariant, codigo);
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    // Both tables need the row because the lookup statement joins them. The doubled quote is SQL's
    // way of writing one quote inside a literal.
    fx.tdb.exec("INSERT INTO zunda_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (6, 106, 'JOSE "
                "D''AVILA');"
                "INSERT INTO zunda_rh.funcionario (id_entidade, inspetor_qualidade) VALUES (6, 1)");
    QVERIFY(fx.open());

    TF_PesquisaGlobal5 dlg;
    // Stays at -1 if the dialog closed by itself, so a row count of 0 can be told from one that
    // was never taken.
    int restantes = -1;
    QVariant atual;
    naJanela(&dlg, [&] {
        QCOMPARE(dlg.ComboBox1->currentText(), QString("Funcionario")); // default column 2
        QCOMPARE(dlg.ComboBox2->currentText(), QString("Contendo"));    // default operator 3
        QCOMPARE(dlg.focusWidget(), dlg.Word_Search); // word search: the word edit has the focus
        pesquisar(&dlg, campo, operador, dlg.findChild<QRadioButton*>(caixa), palavra);
        // When one row matched, the dialog has already accepted it, and there is nothing left to
        // count or cancel.
        if (dlg.isVisible()) {
            restantes = dlg.Query->RecordCount();
            atual = dlg.DBGrid1->currentIndex().row();
            dlg.B_Cancela->click();
        }
    });
    const db::Variant r = dlg.Open(Inspetores, 1, 2, 3, pgWordSearch, QString());
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    // A valid codigo means the row was chosen without further input. Otherwise the dialog was
    // cancelled, and the result must be null whatever row was current.
    if (codigo.isValid()) {
        QCOMPARE(r.toInt64(), codigo.toLongLong());
    } else {
        QVERIFY(r.isNull());
        QCOMPARE(restantes, linhas);
        if (linhas > 1)
            QCOMPARE(atual.toInt(), 0);
    }
    // The dialog's query must be closed once Open has returned, both after a choice and after a
    // cancel.
    QVERIFY(!dlg.Query->Active());
    // The table is untouched whatever was typed.
    db::Query q;
    q.SQL().Add("select count(*) from zunda_ven.entidade");
    q.Open();
    // Six is the five demo rows plus the one inserted above.
    QCOMPARE(q.Fields(0).AsInteger(), 6);
}

// The order of a title click survives a new search, and a title click keeps the condition.
void TestPesquisa::tituloMantemCondicao()
{
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal5 dlg;
    QList<QVariant> depoisDoTitulo, depoisDaPesquisa;
    // Both searches must match more than one row: a single match would close the dialog before the
    // next step. Codes above 101 give four rows, and so do codes below 105.
    naJanela(&dlg, [&] {
        pesquisar(&dlg, 0, 6, dlg.RadioIdentico, "101"); // "Código" > 101
        clicarTitulo(dlg.DBGrid1, 1);                    // by "Funcionario"
        depoisDoTitulo = coluna(dlg.Query, 0);
        pesquisar(&dlg, 0, 4, dlg.RadioIdentico, "105"); // "Código" < 105
        depoisDaPesquisa = coluna(dlg.Query, 0);
        dlg.B_Cancela->click();
    });
    dlg.Open(Inspetores, 1, 2, 3, pgWordSearch, "Código");
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    // ANA PAULA 102, JULIANA 104, MARCOS 103, ROBERTO 105
    QCOMPARE(depoisDoTitulo, (QList<QVariant>{102, 104, 103, 105}));
    QCOMPARE(depoisDaPesquisa, (QList<QVariant>{102, 101, 104, 103})); // "Código" < 105, still by name
}

void TestPesquisa::rowidOculto_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("visiveis");
    QTest::addColumn<QStringList>("pesquisaveis");
    QTest::addColumn<QString>("resultado"); // result column 1 of the first row
    // The ctid column is hidden in the grid and missing from the search fields, yet it still
    // counts as result column 1, so the choice returns "(0,1)", the place of the first row.
    QTest::newRow("with ROWID")
        << "select ctid rowid, codigo_camara, descricao from zunda_mat.camara order by 2"
        << QStringList{"CODIGO_CAMARA", "DESCRICAO"} << QStringList{"CODIGO_CAMARA", "DESCRICAO"} << "(0,1)";
    QTest::newRow("without ROWID") << "select codigo_camara, descricao from zunda_mat.camara order by 1"
                                   << QStringList{"CODIGO_CAMARA", "DESCRICAO"}
                                   << QStringList{"CODIGO_CAMARA", "DESCRICAO"} << "1";
    // The column is recognised by its name in any letter case, even when the alias is quoted, and
    // whatever it holds: here it is the description that is hidden and returned.
    QTest::newRow("quoted alias rowid")
        << "select descricao \"RowId\", codigo_camara from zunda_mat.camara order by 2"
        << QStringList{"CODIGO_CAMARA"} << QStringList{"CODIGO_CAMARA"}
        << QString::fromUtf8("CÂMARA 01 - RESFRIAMENTO");
}

void TestPesquisa::rowidOculto()
{
    QFETCH(QString, sql);
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal5 dlg;
    QStringList visiveis, pesquisaveis;
    naJanela(&dlg, [&] {
        for (int i = 0; i < dlg.DBGrid1->columns().size(); ++i)
            if (!dlg.DBGrid1->isColumnHidden(i))
                visiveis << dlg.DBGrid1->column(i)->fieldName;
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            pesquisaveis << dlg.ComboBox1->itemText(i);
        QCOMPARE(dlg.focusWidget(), dlg.Word_Search); // word search: the word edit has the focus
        dlg.DBGrid1->setFocus();
        // No row was selected before, so the key confirms the first row of the statement's order.
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return); // Enter in the grid = OK
    });
    const db::Variant r = dlg.Open(sql, 1, 2, 3, pgWordSearch);
    // QTEST fetches the expected value by its column name, which is why only sql is fetched at the
    // top.
    QTEST(visiveis, "visiveis");
    QTEST(pesquisaveis, "pesquisaveis");
    QTEST(r.toString(), "resultado");
}

// A title click whose statement the server refuses says so, puts the old statement back with its
// parameters and reopens it.
void TestPesquisa::ordenarPorColunaRestauraNoErro()
{
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal dlg;
    // Two output columns of one name: ordering by that name is ambiguous for the server.
    const QString sql =
        "select codigo_entidade codigo, nome, codigo_entidade * 10 codigo from zunda_ven.entidade "
        "where Upper(nome) like :WordSearch";
    // This dialog is prepared through its own members instead of arguments to Open: the statement
    // already carries the :WordSearch parameter, and ResultField 2 makes nome the returned column.
    dlg.Query->SQL().SetText(sql);
    dlg.ResultField = 2;
    dlg.WordSearch = true;
    QString mensagem, textoDepois, ordemBoa;
    int linhasDepois = -1;
    QList<QVariant> nomesAsc, nomesDesc;
    naJanela(&dlg, [&] {
        dlg.Word_Search->setText("ar");
        dlg.RadioConteudo->setChecked(true);
        dlg.B_Localiza->click(); // CARLOS, MARCOS
        // Registered before the click because the message box runs its own loop inside it;
        // clicarTitulo returns only after the box has been answered.
        onNextModal(
            [&](QWidget* box) {
                mensagem = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->accept();
            },
            5000, &dlg);
        clicarTitulo(dlg.DBGrid1, 0);
        textoDepois = dlg.Query->SQL().Text();
        // -1 marks a query left closed, which a plain row count could not tell from an empty one.
        // Two rows prove that the old parameter value came back with the text.
        linhasDepois = dlg.Query->Active() ? dlg.Query->RecordCount() : -1;
        clicarTitulo(dlg.DBGrid1, 1); // "NOME": ascending, then descending, the condition kept
        nomesAsc = coluna(dlg.Query, 1);
        clicarTitulo(dlg.DBGrid1, 1);
        nomesDesc = coluna(dlg.Query, 1);
        ordemBoa = dlg.Query->SQL().Text();
        // Row 1 of the descending order is CARLOS, so the result also shows that the choice
        // follows the sorted rows and not the original ones.
        dlg.DBGrid1->setCurrentIndex(dlg.DBGrid1->model()->index(1, 1));
        dlg.B_OK->click();
    });
    const db::Variant r = dlg.Open();
    QCOMPARE(mensagem, QString("Erro no filtro!"));
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n'))); // the silent abort shows nothing more
    QCOMPARE(textoDepois, sql);
    QCOMPARE(linhasDepois, 2);
    QCOMPARE(nomesAsc, (QList<QVariant>{"CARLOS EDUARDO MENDES", "MARCOS ANTÔNIO SILVEIRA"}));
    QCOMPARE(nomesDesc, (QList<QVariant>{"MARCOS ANTÔNIO SILVEIRA", "CARLOS EDUARDO MENDES"}));
    QVERIFY(ordemBoa.contains("where Upper(nome) like :WordSearch"));
    QCOMPARE(r.toString(), QString("CARLOS EDUARDO MENDES"));
    // GetResults counts columns from 1 and reaches the whole chosen row: 101 in column 1, 101 * 10
    // = 1010 in column 3. Column 4 does not exist and gives null.
    QCOMPARE(dlg.GetResults(1).toInt64(), 101);
    QCOMPARE(dlg.GetResults(3).toInt64(), 1010);
    QVERIFY(dlg.GetResults(4).isNull());
}

void TestPesquisa::selecaoMultipla_data()
{
    QTest::addColumn<QString>("palavra"); // searched in "SIGLA" (default column 2 counts SEL), Contendo
    QTest::addColumn<QString>("acoes");   // ticks by row, then the selection buttons
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QStringList>("esperado");
    // A search that leaves a single row returns it without a tick; the steps stop early if the
    // dialog has closed by itself.
    QTest::newRow("one row, not ticked") << "hema"
                                         << "" << true << QStringList{"HEMA"};
    // Row 5 is ticked before row 0, but the result follows the grid: ABSC, then PHA.
    QTest::newRow("ticked rows in row order") << ""
                                              << "5 0" << true << QStringList{"ABSC", "PHA"};
    QTest::newRow("select all") << ""
                                << "todos" << true
                                << QStringList{"ABSC", "CONT", "DFD", "FRAT", "HEMA", "PHA", "PHB"};
    // "ph" leaves PHA and PHB. Ticking row 0 and inverting moves the tick to PHB.
    QTest::newRow("invert") << "ph"
                            << "0 inverter" << true << QStringList{"PHB"};
    // Confirming with no ticks among several rows gives an empty list, which differs from a
    // cancel, where there is no list at all.
    QTest::newRow("select none") << ""
                                 << "todos nenhum" << true << QStringList{};
    QTest::newRow("cancel") << ""
                            << "1" << false << QStringList{"<nothing>"};
}

void TestPesquisa::selecaoMultipla()
{
    QFETCH(QString, palavra);
    QFETCH(QString, acoes);
    QFETCH(bool, confirma);
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaMultiplaSelecao dlg;
    dlg.Panel2->hide();
    dlg.ToolButton2->setVisible(false);
    naJanela(&dlg, [&] {
        QCOMPARE(dlg.ComboBox1->currentText(), QString("SIGLA"));
        QCOMPARE(dlg.DBGrid1->column(0)->caption, QString());
        if (!palavra.isEmpty()) {
            dlg.Word_Search->setText(palavra);
            QTest::keyClick(dlg.Word_Search, Qt::Key_Return); // "Localizar" of the word edit
            if (!dlg.isVisible())
                return;
        }
        // Row 1 is made current so that the selection buttons have a position other than the first
        // to come back to; going through all rows and stopping at row 0 would be noticed.
        dlg.DBGrid1->setCurrentIndex(dlg.DBGrid1->model()->index(1, 1));
        for (const QString& a : acoes.split(' ', Qt::SkipEmptyParts)) {
            const int antes = dlg.DBGrid1->currentIndex().row();
            if (a == "todos")
                dlg.btnMarcarTodos->click();
            else if (a == "nenhum")
                dlg.btnDesmarcarTodos->click();
            else if (a == "inverter")
                dlg.btnInverterTodos->click();
            else
                dlg.DBGrid1->model()->setData(dlg.DBGrid1->model()->index(a.toInt(), 0), Qt::Checked,
                                              Qt::CheckStateRole);
            // The selection buttons come back to the row that was current.
            if (!a.front().isDigit()) {
                // RecNo counts from 1 and the grid from 0, so row 1 must go with record 2.
                // Checking both shows that grid and query still point at the same row.
                QCOMPARE(dlg.DBGrid1->currentIndex().row(), antes);
                QCOMPARE(dlg.Query->RecNo(), antes + 1);
            }
        }
        (confirma ? dlg.B_OK : dlg.B_Cancela)->click();
    });
    const auto r = dlg.Open(Motivos + " order by sigla", 1, 2, 3);
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    QTEST(r ? *r : QStringList{"<nothing>"}, "esperado");
    // The ticks never reach the database.
    QVERIFY(!dlg.Query->Active());
}

// Active rows on show, inactive ones in red, the question when neither box is ticked, and the single
// inactive row chosen at once.
void TestPesquisa::reportFiltroAtivo()
{
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql =
        "select sigla, descricao, ativo from zunda_pec.motivo_desclassificacao order by 1";
    dlg.parametrosPesquisa.DefaultField = 2;
    int noShow = -1, ambos = -1, vermelhas = 0;
    QString aviso;
    naJanela(&dlg, [&] {
        // The first search may run only after the dialog is shown, so the test waits for it. The
        // parameter name in the text tells the searched statement from the one given.
        QTRY_VERIFY(dlg.Query->Active() && dlg.Query->SQL().Text().contains("PALAVRA_PESQUISA"));
        noShow = dlg.Query->RecordCount();
        QCOMPARE(dlg.ComboBox1->findText("ATIVO"), -1);
        dlg.chkInativos->click(); // both: no filter
        ambos = dlg.Query->RecordCount();
        // Row colour and filter treat a missing value differently: ABSC is red, but the inactive
        // filter brings only FRAT. That is why 5 active rows and 1 inactive one do not add up to
        // the 7 shown with both boxes ticked.
        for (int r = 0; r < ambos; ++r)
            vermelhas += dlg.corDaLinha(r) == QColor(Qt::red);
        // The handler is set before the first of the three clicks, but the box appears at the
        // second, when both boxes are clear. The order matters: going through neither is the only
        // way here from active only to inactive only.
        onNextModal(
            [&](QWidget* box) {
                aviso = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->accept();
            },
            5000, &dlg);
        dlg.chkInativos->click(); // active only again
        dlg.chkAtivos->click();   // neither: the question, no search
        dlg.chkInativos->click(); // inactive only: FRAT alone, chosen at once
    });
    const auto r = dlg.Open();
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    QCOMPARE(noShow, 5);
    QCOMPARE(ambos, 7);
    QCOMPARE(vermelhas, 2); // ABSC (no value) and FRAT (0)
    QCOMPARE(aviso, QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    QVERIFY(r);
    QCOMPARE(*r, QStringList{"FRAT"});
    QVERIFY(dlg.parametrosPesquisa.Sql.isEmpty()); // defaults back after the choice
}

void TestPesquisa::reportSelecaoMultiplaDuploClique()
{
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal5Report dlg;
    // Here the statement brings its own sel column, so sigla is column 2 for DefaultField and the
    // grid's column 0 takes the ticks.
    dlg.parametrosPesquisa.Sql =
        "select 0 sel, sigla, descricao from zunda_pec.motivo_desclassificacao order by 2";
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dlg.parametrosPesquisa.DefaultField = 2;
    naJanela(&dlg, [&] {
        QTRY_COMPARE(dlg.Query->RecordCount(), 7);
        QVERIFY(dlg.pnlSelecao->isVisible());
        QVERIFY(!dlg.pnlAtivo->isVisible());
        dlg.DBGrid1->model()->setData(dlg.DBGrid1->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        const QModelIndex cell = dlg.DBGrid1->model()->index(3, 2);
        dlg.DBGrid1->setCurrentIndex(cell);
        // The signal is emitted directly, so the test does not depend on mouse timing.
        // Double-clicking row 3 adds FRAT to the row already ticked and confirms, which gives ABSC
        // and FRAT.
        emit dlg.DBGrid1->doubleClicked(cell);
    });
    const auto r = dlg.Open();
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    QVERIFY(r);
    QCOMPARE(*r, (QStringList{"ABSC", "FRAT"}));
}

void TestPesquisa::global2SemConfirmacaoAutomatica()
{
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal2 dlg;
    bool aberto = false;
    naJanela(&dlg, [&] {
        QCOMPARE(dlg.ComboBox2->currentText(), QString("Iniciado")); // operator 2 of its own list
        QCOMPARE(dlg.B_Localiza->text(), QString("&Pesquisar"));
        dlg.ComboBox2->setCurrentIndex(0); // Contendo
        dlg.Word_Search->setText("hilton");
        dlg.B_Localiza->click();
        // One row matches "hilton" and the dialog must still be open, unlike TF_PesquisaGlobal5,
        // which accepts a single match at once. Enter in the grid then confirms it.
        aberto = dlg.isVisible() && dlg.Query->RecordCount() == 1;
        dlg.DBGrid1->setFocus();
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    });
    const db::Variant r =
        dlg.Open("select id_destino_abate, descricao from zunda_pec.destino_abate", 2, 2, 2, pgWordSearch);
    QVERIFY2(fx.erros.isEmpty(), qPrintable(fx.erros.join('\n')));
    QVERIFY(aberto);
    QCOMPARE(r.toString(), QString("COTA HILTON"));
}

// Switching language changes the words of the operator list, never the operator chosen.
void TestPesquisa::idiomaMantemOperadores()
{
    // Needs no database, as the dialog is never opened. The operator is checked through operador()
    // as well as by its text, because the text changes with the language.
    TF_PesquisaGlobal5 dlg;
    dlg.ComboBox2->setCurrentIndex(2);
    QCOMPARE(dlg.operador(), pesquisa::Operador::Contendo);
    QTranslator es;
    QVERIFY(loadFormsTranslation(es, "es"));
    QCoreApplication::installTranslator(&es);
    // Qt tells widgets about a new language through events, so the text is retried until it
    // arrives.
    QTRY_COMPARE(dlg.ComboBox2->currentText(), QString("Contiene"));
    QCOMPARE(dlg.operador(), pesquisa::Operador::Contendo);
    QCOMPARE(dlg.B_Cancela->text(), QString("&Cancela"));
    QCOMPARE(dlg.RadioIdentico->text(), QString::fromUtf8("&Idéntico"));
    QCoreApplication::removeTranslator(&es);
    QTRY_COMPARE(dlg.ComboBox2->currentText(), QString("Contendo"));
    // Still nine entries after two changes of language: the words are replaced, not added again.
    QCOMPARE(dlg.ComboBox2->count(), 9);
}

void TestPesquisa::reportErroNoOpen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("erro");
    QTest::newRow("server refuses") << "select sigla from zunda_pec.nao_existe"
                                    << "nao_existe";
    // The server accepts this statement, so the refusal comes from the dialog's own side: the
    // result has ten columns, more than its grid can show.
    QTest::newRow("more columns than the grid") << "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j"
                                                << "10 colunas";
}

// An error in Open reaches the operator, returns nothing and puts the defaults back; the dialog is
// never shown.
void TestPesquisa::reportErroNoOpen()
{
    QFETCH(QString, sql);
    QFETCH(QString, erro);
    Fixture fx;
    REQUIRE_TEST_DATABASE(fx.tdb);
    QVERIFY(fx.open());
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = sql;
    dlg.parametrosPesquisa.DefaultField = 5;
    // No modal steps are registered, because Open must fail before the dialog appears.
    // DefaultField was set to 5 so that its return to 2 can be seen.
    const auto r = dlg.Open();
    QVERIFY(!r);
    QCOMPARE(fx.erros.size(), 1);
    QVERIFY2(fx.erros[0].contains(erro), qPrintable(fx.erros[0]));
    QVERIFY(dlg.parametrosPesquisa.Sql.isEmpty());
    QCOMPARE(dlg.parametrosPesquisa.DefaultField, 2);
    QVERIFY(!dlg.isVisible());
}

// The dialogs are widgets and need the application object that this macro creates. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPesquisa)
#include "tst_pesquisa.moc"
