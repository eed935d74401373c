// Second copy of hock labels from the collection screen (F3) in weighing mode: the password proof, the
// permission, the label message window and the ticked rows printed in the grid's order through a
// field-based layout to LPT1, a pseudo-terminal read here as the printer reads it.
#include "EstacaoDeTeste.h"
#include "SegundaVia.h"
#include "MeiaCarcaca.h"
#include "PartesTela.h"
#include "ParPty.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "devices/PortaSerial.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>

#include <algorithm>

#include <memory>

using namespace zunda::db;

namespace {

// Stands in for the sound device during the run: playWave reports success without playing
// anything, so callers take the sound as played.
class SemSom : public zunda::SoundOutput
{
public:
    bool playWave(const QString&) override { return true; }
    void beep() override {}
};

} // namespace

// The ports, the history and the database are set up once and shared by all the data rows. Each
// row builds its own screen and reads the printer itself, so label lines left unread by one row
// would turn up in the next one's comparison.
class TstSegundaVia : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    QTemporaryDir dados;
    // The pairs must outlive the screens that use their ports. impressoraDev is opened on one end
    // of impressora and is declared after it, so it is destroyed first.
    std::unique_ptr<ParPty> balanca, leitor, medidor, impressora;
    std::unique_ptr<Dispositivo> impressoraDev;
    double historico = 0;
    // Filled by the error presenter and not emptied between data rows: an exception presented in
    // one row also fails the rows after it.
    QStringList erros;

    QString valor(const QString& sql) { return tdb.valor(sql); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        QVERIFY(!prepararEstacao(dados.path()).isEmpty());
        balanca = parDeTeste(dados.path(), QStringLiteral("balanca"));
        leitor = parDeTeste(dados.path(), QStringLiteral("leitor"));
        medidor = parDeTeste(dados.path(), QStringLiteral("medidor"));
        impressora = parDeTeste(dados.path(), QStringLiteral("impressora"));
        QVERIFY(balanca && leitor && medidor && impressora);
        // Only the three COM ports go through the saved map. LPT1 is set directly after the
        // reload, on end b of its pair, while the test reads what was printed from end a.
        QVERIFY(gravarMapaDePortas(dados.path(), {{QStringLiteral("COM1"), balanca.get()},
                                                  {QStringLiteral("COM2"), leitor.get()},
                                                  {QStringLiteral("COM3"), medidor.get()}}));
        MapaPortas::recarregar();
        MapaPortas::definir(QStringLiteral("LPT1"), impressora->b());
        impressoraDev = std::make_unique<Dispositivo>(impressora->a());
        QVERIFY(impressoraDev->aberto());

        // Weighing mode (where the second copy's button lives); company 1 prints the hock label with a
        // field-based layout, two copies, found by the carcass weighing.
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        etiquetaDeGarraoEmTexto(tdb, 2);
        historico = gerarHistoricoDoDia(tdb);
        QVERIFY(historico > 0);

        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.operatorConninfo());
        zunda::setSoundOutput(std::make_unique<SemSom>());
        zunda::setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    void cleanupTestCase()
    {
        // The presenter's lambda captures this, so it must be removed before the test object is
        // gone.
        zunda::setErrorPresenter({});
        zunda::setSoundOutput(nullptr);
    }

    void segundaVia_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QList<int>>("marcadas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("imprime");
        const QString permissao = QStringLiteral("Usuário sem permissão para emitir segunda via de etiqueta! "
                                                 "Verifique as permissões no cadastro de funcionário!");
        // The ticks are given as 6 then 1, but row 1 must print first. With the ticks already in
        // row order, this case could not tell the two orders apart.
        QTest::newRow("two ticked rows, printed in the grid's order")
            << "OPERATOR"
            << "OPERATOR_PASSWORD" << QList<int>{6, 1} << QStringLiteral("Etiqueta Gerada com Sucesso!")
            << true;
        QTest::newRow("nothing ticked") << "OPERATOR"
                                        << "OPERATOR_PASSWORD" << QList<int>{}
                                        << QStringLiteral("É Necessário Selecionar uma etiqueta para a "
                                                          "Impressão da Segunda Via!")
                                        << false;
        // One row is ticked, so the refusal can only come from the missing right and not from an
        // empty selection.
        QTest::newRow("a login without the second-copy right")
            << "INSPETOR"
            << "INSPETOR_PASSWORD" << QList<int>{2} << permissao << false;
    }

    // Ticks the rows through the grid's model, works out the expected lines from the dataset,
    // presses F3 once, and then compares the messages, the printer output, the reader and the
    // current row.
    void segundaVia()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QList<int>, marcadas);
        QFETCH(QString, mensagem);
        QFETCH(bool, imprime);
        const QString login = usuario == QLatin1String("OPERATOR")
                                  ? TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"))
                                  : usuario;
        // The senha column holds the last part of a credential's name, not the password itself;
        // the lookup adds the prefix.
        AtendenteSegundaVia atendente(login, TestDatabase::credential(QStringLiteral("ZUNDA_") + senha));

        HistoricoCamaraMestre mestre;
        mestre.abrir(historico);
        TF_DigitacaoPHDetalhe tela;
        tela.setLinhaProducao(TF_DigitacaoPHDetalhe::LinhaDaProducao(1));
        tela.MainTable = mestre.query();
        tela.Altera();
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        QVERIFY(tela.botaoVisivel(parte<zunda::SpeedButton>(&tela, "btnSegundaVia")));
        // The reader must be connected before F3, or the same check at the end would not show that
        // it came back.
        QTRY_VERIFY(tela.leitorCodigo->porta()->conectada());

        Query& itens = *tela.Q_Historico_Abertura_Camara_Item;
        zunda::DataGrid* g = parte<zunda::DataGrid>(&tela, "cxGrid1DBTableView1");
        const int colMarca =
            g->columnIndex(parte<zunda::DataGridColumn>(&tela, "cxGrid1DBTableView1Selecionado"));
        QStringList esperado;
        // Ascending row numbers are the grid's order. The same number indexes the grid's model and
        // the dataset, so both must list the items alike.
        QList<int> emOrdem = marcadas;
        std::sort(emOrdem.begin(), emOrdem.end());
        for (int linha : marcadas)
            QVERIFY(g->model()->setData(g->model()->index(linha, colMarca), Qt::Checked, Qt::CheckStateRole));
        // When nothing should print, the loop runs over an empty list and esperado stays empty, so
        // a single printed line fails the comparison.
        for (int linha : imprime ? emOrdem : QList<int>{}) {
            // The format 'f' with no decimals keeps a large id out of exponent notation. Id 12345
            // becomes 0000000012345, and its line is expected twice because the layout prints two
            // copies.
            const QString reg =
                QString::number(
                    itens.valueAt(linha, itens.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toDouble(),
                    'f', 0)
                    .rightJustified(13, u'0');
            esperado << QStringLiteral("GARRAO ") + reg << QStringLiteral("GARRAO ") + reg;
        }
        g->setFocus();
        // Row 3 is ticked in none of the cases, so if printing left the dataset on a ticked row,
        // the RecNo check at the end would notice. The position is read only after this move.
        g->setCurrentIndex(g->model()->index(3, colMarca));
        const int antes = itens.RecNo();

        // The key goes to the focused widget, as a real key press would, or to the screen itself
        // if nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &tela, Qt::Key_F3);
        QTRY_VERIFY2(atendente.textos.contains(mensagem), qPrintable(atendente.textos.join(u'\n')));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        // The printer got exactly the ticked carcasses' lines, copies together, in the grid's order.
        const QByteArray saida = impressoraDev->ler(imprime ? 3000 : 500);
        // Either line ending is accepted and blank lines are dropped, so only the printed text and
        // its order count.
        const QStringList linhas =
            QString::fromLatin1(saida).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        QVERIFY2(linhas == esperado,
                 qPrintable(linhas.join(u'|') + QStringLiteral(" vs ") + esperado.join(u'|')));
        // The label message window only after the password and the right; the reader back afterwards, the
        // operator's row where it was.
        QCOMPARE(atendente.textos.contains(QStringLiteral("F_MensagemEtiqueta")),
                 usuario == QLatin1String("OPERATOR"));
        QTRY_VERIFY(tela.leitorCodigo->porta()->conectada());
        QCOMPARE(itens.RecNo(), antes);
        tela.hide();
    }
};

// The screen is made of widgets and needs a full QApplication, so the guiless main will not do
// here.
QTEST_MAIN(TstSegundaVia)
#include "tst_segundavia.moc"
