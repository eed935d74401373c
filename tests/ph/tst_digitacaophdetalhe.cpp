// The pH collection screen on a generated chamber history of the demo day: bar codes and pH strings
// over real pseudo-terminals, typed codes and pH in both typing modes, the refusals, the shipped and
// boned blocks, bad meter strings and a database connection lost in the middle of a post.
#include "PartesTela.h"
#include "ClusterProprio.h"
#include "Modais.h"
#include "EstacaoDeTeste.h"
#include "RecordingSound.h"
#include "TelaDeColeta.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/Advertencia.h"
#include "devices/MapaPortas.h"
#include "devices/PortaSerial.h"
#include "forms/ExceptionGuard.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/NumEdit.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

using namespace zunda::db;

namespace {

QString codigo(qint64 id, int banda, int origem = 2)
{
    return QStringLiteral("R") + QString::number(id).rightJustified(13, QLatin1Char('0')) +
           QString::number(banda) + QString::number(origem);
}

bool iguais(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    return a.toSqlText() == b.toSqlText();
}

} // namespace

class TstDigitacaoPHDetalhe : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    QString conninfo;
    QTemporaryDir dados;
    std::unique_ptr<ParPty> leitor, medidor;
    std::unique_ptr<Dispositivo> leitorDev, medidorDev;
    QString estacao;
    double historico = 0;
    double linha = 1;
    QStringList sons;
    QStringList erros;

    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela;
    // The database the helpers read and set up as superuser: the test's database on the shared cluster,
    // or the one on this test's own cluster while a test restarts its server.
    QString adminAtual;
    std::unique_ptr<ClusterProprio> clusterProprio;

    QString valor(const QString& sql, bool* ok = nullptr) { return valorEm(adminAtual, sql, {}, ok); }

    // A chamber history of the demo day with its items, in the database of adminAtual: the first chamber
    // of line 1.
    void gerarHistorico()
    {
        bool ok = false;
        // Weighing is its own group's work: here the screen only collects pH.
        valor(QStringLiteral(
                  "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N', utiliza_peso_abate_quarteio = 0"),
              &ok);
        QVERIFY(ok);
        const QString dia = valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        QVERIFY(!dia.isEmpty());
        valor(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                  .arg(dia),
              &ok);
        QVERIFY(ok);
        historico =
            valor(
                QStringLiteral(
                    "select h.id_historico_abertura_camara from zunda_pec.historico_abertura_camara h"
                    " join zunda_mat.camara c on c.id_camara = h.id_camara"
                    " where h.id_linha_producao = 1 and h.data_abate = '%1' order by c.codigo_camara limit 1")
                    .arg(dia))
                .toDouble();
        QVERIFY(historico > 0);
        valor(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                  .arg(historico),
              &ok);
        QVERIFY(ok);
        QVERIFY(valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                     " where id_historico_abertura_camara = %1")
                          .arg(historico))
                    .toInt() > 20);
    }

    // The n-th half carcass of the history (by record and side): record id and side.
    QPair<qint64, int> item(int n)
    {
        const QString s =
            valor(QStringLiteral(
                      "select id_registro_abate || ':' || banda from zunda_pec.historico_abertura_camara_item"
                      " where id_historico_abertura_camara = %1 order by id_registro_abate, banda"
                      " offset %2 limit 1")
                      .arg(historico)
                      .arg(n));
        return {s.section(u':', 0, 0).toLongLong(), s.section(u':', 1, 1).toInt()};
    }

    QString phNoBanco(QPair<qint64, int> i)
    {
        return valor(QStringLiteral(
                         "select valor_ph from zunda_pec.historico_abertura_camara_item"
                         " where id_historico_abertura_camara = %1 and id_registro_abate = %2 and banda = %3")
                         .arg(historico)
                         .arg(i.first)
                         .arg(i.second));
    }

    void abrirTela() { QVERIFY(abrirTelaDeColeta(tela, mestre, historico, int(linha))); }

    void fecharTela() { fecharTelaDeColeta(tela, mestre); }

    Query& itens() { return *tela->Q_Historico_Abertura_Camara_Item; }

    bool localizado(QPair<qint64, int> i)
    {
        Query& q = itens();
        return q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsInteger() == i.first &&
               q.FieldByName(QStringLiteral("BANDA")).AsInteger() == i.second;
    }

    // Every row the screen holds equals what a fresh reading of the statement gives (the operator's ticks
    // apart: they live only in the screen).
    void comparaComRecarga()
    {
        Query fresca(QStringLiteral("Data_Base"));
        fresca.SQL().Add(SqlDigitacaoPHDetalhe::itens());
        fresca.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(historico);
        fresca.Open();
        Query& q = itens();
        QCOMPARE(q.RecordCount(), fresca.RecordCount());
        const int selecionado = fresca.fieldIndex(QStringLiteral("SELECIONADO"));
        for (int r = 0; r < fresca.RecordCount(); ++r)
            for (int c = 0; c < fresca.FieldCount(); ++c)
                if (c != selecionado && !iguais(q.valueAt(r, c), fresca.valueAt(r, c)))
                    QFAIL(qPrintable(QStringLiteral("row %1 field %2: screen '%3', database '%4'")
                                         .arg(r)
                                         .arg(fresca.Fields(c).FieldName(), q.valueAt(r, c).toString(),
                                              fresca.valueAt(r, c).toString())));
    }

    QString statusNaGrade()
    {
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        return g->model()
            ->index(itens().RecNo() - 1,
                    g->columnIndex(parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1STATUS")))
            .data(Qt::DisplayRole)
            .toString();
    }

    void ajustarEstacao(const QString& set)
    {
        tdb.exec(QStringLiteral("UPDATE zunda_pcp.parametro_balanca SET %1 WHERE estacao = '%2'")
                     .arg(set, estacao));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        estacao = prepararEstacao(dados.path());
        QVERIFY(!estacao.isEmpty());
        leitor = parDeTeste(dados.path(), QStringLiteral("leitor"));
        medidor = parDeTeste(dados.path(), QStringLiteral("ph"));
        QVERIFY(leitor && medidor);
        QVERIFY(gravarMapaDePortas(
            dados.path(), {{QStringLiteral("COM2"), leitor.get()}, {QStringLiteral("COM3"), medidor.get()}}));
        MapaPortas::recarregar();
        // The workstation's sound files (what they hold does not matter: the tests record the requests).
        for (const char* som : {"Ok.wav", "chimes.wav"}) {
            QFile f(dados.filePath(QString::fromLatin1(som)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        leitorDev = std::make_unique<Dispositivo>(leitor->a());
        medidorDev = std::make_unique<Dispositivo>(medidor->a());
        QVERIFY(leitorDev->aberto());
        QVERIFY(medidorDev->aberto());

        conninfo = tdb.operatorConninfo();
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(conninfo);

        adminAtual = tdb.adminConninfo();
        gerarHistorico();
        if (QTest::currentTestFailed())
            return;

        zunda::setSoundOutput(std::make_unique<RecordingSound>(&sons));
        zunda::setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    void cleanup()
    {
        fecharTela();
        erros.clear();
        sons.clear();
    }

    void cleanupTestCase()
    {
        fecharTela();
        clusterProprio.reset();
        zunda::setErrorPresenter({});
        zunda::setSoundOutput(nullptr);
    }

    void abreNoHistorico()
    {
        abrirTela();
        const int total = valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                               " where id_historico_abertura_camara = %1")
                                    .arg(historico))
                              .toInt();
        QCOMPARE(itens().RecordCount(), total);
        QCOMPARE(parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")->model()->rowCount(), total);
        QCOMPARE(itens().RecNo(), 1);
        // Serial reader and pH meter: lamps green, no bar-code panel, the pH is not typed.
        QVERIFY(tela->leitorCodigo->porta()->conectada());
        QVERIFY(tela->leitorPH->porta()->conectada());
        QCOMPARE(parte<zunda::StatusLamp>(tela, "ComLed3")->state(), zunda::StatusLamp::State::On);
        QCOMPARE(parte<zunda::StatusLamp>(tela, "ComLedPH")->state(), zunda::StatusLamp::State::On);
        QCOMPARE(parte<zunda::StatusLamp>(tela, "ComLedPH")->toolTip(), QStringLiteral("Ativo"));
        QVERIFY(parte<QFrame>(tela, "pnlCodigoBarra")->isHidden());
        QVERIFY(parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1VALOR_PH")->readOnly);
        // Company 1 checks weighings ("Conferir"); without weighing mode its controls are hidden.
        QVERIFY(parte<zunda::DataGridColumn>(tela, "cxGgridConferirPesagem")->visible);
        QVERIFY(!parte<zunda::DataGridColumn>(tela, "cxGridColunaPeso")->visible);
        QVERIFY(!tela->botaoVisivel(parte<zunda::SpeedButton>(tela, "btnAbrirPesagem")));
        QVERIFY(parte<QLabel>(tela, "lblMensagem")->isHidden());
        QVERIFY(!parte<zunda::DBEdit>(tela, "dbCamara")->isEnabled());
        QCOMPARE(tela->vFuncionamentoColetorPH, 1.0);
        // Read-only columns and the pH read by the meter take no cell focus: it goes on to the next column.
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        for (zunda::DataGridColumn* c :
             {parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1LOTE_SEQ_BANDA"),
              parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1VALOR_PH"),
              parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1STATUS")}) {
            g->setCurrentIndex(g->model()->index(2, g->columnIndex(c)));
            const zunda::DataGridColumn* foco = g->column(g->currentIndex().column());
            QVERIFY(foco == parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1Selecionado") ||
                    foco == parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1Column1") ||
                    foco == parte<zunda::DataGridColumn>(tela, "cxGgridConferirPesagem"));
            QCOMPARE(g->currentIndex().row(), 2);
        }
        QCOMPARE(itens().RecNo(), 3);
        // F8 goes to the tare; the key is not consumed.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), Qt::Key_F8);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(parte<TNumEdit>(tela, "edtTara")));
        // Ticking one row in the grid is stored nowhere and does not reload; a reading then shows the
        // rows as a reload does, without ticks.
        const QModelIndex tick = g->model()->index(
            4, g->columnIndex(parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1Selecionado")));
        QVERIFY(g->model()->setData(tick, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(itens().valueAt(4, itens().fieldIndex(QStringLiteral("SELECIONADO"))).toInt(), 1);
        QVERIFY(!itens().UpdatesPending());
        QVERIFY(erros.isEmpty());
        QCOMPARE(parte<zunda::DBText>(tela, "DBText3")->text(),
                 valor(QStringLiteral(
                     "select descricao from zunda_pcp.linha_producao where id_linha_producao = 1")));
        fecharTela();
        QVERIFY(!PortaSerial::caminhoEmUso(QFileInfo(medidor->b()).canonicalFilePath()));
    }

    void abreEFechaPelaEntrada()
    {
        Modais modais(Modais::Ficar);
        int resultado = -1;
        QTimer::singleShot(300, this, [] {
            if (F_DigitacaoPHDetalhe)
                F_DigitacaoPHDetalhe->B_Sair->click();
        });
        zunda::runGuarded(nullptr,
                          [&] { resultado = TF_DigitacaoPHDetalhe::AbrirHistorico(nullptr, historico); });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        QCOMPARE(resultado, int(QDialog::Rejected));
        QVERIFY(modais.textos.isEmpty());
        QVERIFY(F_DigitacaoPHDetalhe.isNull());
    }

    void inspetorPeloF3EGravado()
    {
        abrirTela();
        const QString codigoInspetor =
            valor(QStringLiteral("select c.codigo_entidade from zunda_ven.entidade c join "
                                 "zunda_rh.funcionario f on f.id_entidade = c.id_entidade"
                                 " order by c.codigo_entidade desc limit 1"));
        const QString nome =
            valor(QStringLiteral("select nome from zunda_ven.entidade where codigo_entidade = %1")
                      .arg(codigoInspetor));
        QVERIFY(!nome.isEmpty());
        bool escolhido = false;
        QTimer::singleShot(100, this, [&] {
            auto* d = qobject_cast<TF_PesquisaGlobal5*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // The global lookup, searching the name: the employee is the only row left and is chosen at once.
            QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("Contendo"));
            d->RadioMaiuscula->setChecked(true);
            d->Word_Search->setText(nome.toLower());
            d->B_Localiza->click();
            escolhido = true;
            if (d->isVisible())
                d->B_OK->click();
        });
        parte<zunda::DBEdit>(tela, "DBEdit2")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), parte<zunda::DBEdit>(tela, "DBEdit2"));
        QTest::keyClick(parte<zunda::DBEdit>(tela, "DBEdit2"), Qt::Key_F3);
        QVERIFY(escolhido);
        Query& m = *mestre->query();
        QCOMPARE(m.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).AsString(), codigoInspetor);
        QCOMPARE(m.FieldByName(QStringLiteral("NOME_ENTIDADE")).AsString(), nome);
        QCOMPARE(parte<zunda::DBText>(tela, "DBText2")->text(), nome);
        // "&Grava" stores the master with the inspector's id and closes the screen.
        tela->B_Grava->click();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        QTRY_VERIFY(!tela->isVisible());
        QCOMPARE(
            valor(QStringLiteral("select e.codigo_entidade from zunda_pec.historico_abertura_camara h"
                                 " join zunda_ven.entidade e on e.id_entidade = h.id_entidade_funcionario"
                                 " where h.id_historico_abertura_camara = %1")
                      .arg(historico)),
            codigoInspetor);
    }

    void codigoEPhPelasPortas()
    {
        abrirTela();
        const auto a = item(5), b = item(6);
        // Every row ticked for a batch action: the readings keep the ticks.
        tela->marcarLinhas(1);
        QVERIFY(!itens().UpdatesPending());
        auto marcadas = [&] {
            int n = 0;
            for (int r = 0; r < itens().RecordCount(); ++r)
                n += itens().valueAt(r, itens().fieldIndex(QStringLiteral("SELECIONADO"))).toInt();
            return n;
        };

        QVERIFY(leitorDev->escrever((codigo(a.first, a.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(a));
        QCOMPARE(parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")->currentIndex().row(),
                 itens().RecNo() - 1);
        QCOMPARE(sons, QStringList{QStringLiteral("wave:") + dados.filePath(QStringLiteral("chimes.wav"))});
        QVERIFY(erros.isEmpty());
        const QString inicioAntes =
            valor(QStringLiteral("select data_inicio_coleta from zunda_pec.historico_abertura_camara"
                                 " where id_historico_abertura_camara = %1")
                      .arg(historico));
        QVERIFY(inicioAntes.isEmpty());

        // First pH of the half carcass: stored, collection stamped, classification shown.
        QVERIFY(medidorDev->escrever("0562\r\n"));
        QTRY_COMPARE(phNoBanco(a), QStringLiteral("5.62"));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        QVERIFY(sons.contains(QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"))));
        Query& m = *mestre->query();
        QVERIFY(!m.FieldByName(QStringLiteral("DATA_INICIO_COLETA")).IsNull());
        const double fim1 = m.FieldByName(QStringLiteral("DATA_FIM_COLETA")).AsFloat();
        QVERIFY(fim1 > 0);
        QVERIFY(localizado(a));
        const QString classe =
            valor(QStringLiteral(
                      "select resultado_classificacao from zunda_pec.historico_abertura_camara_item"
                      " where id_historico_abertura_camara = %1 and id_registro_abate = %2 and banda = %3")
                      .arg(historico)
                      .arg(a.first)
                      .arg(a.second));
        QVERIFY(!classe.isEmpty());
        QCOMPARE(statusNaGrade(), classe);
        comparaComRecarga();

        // A changed pH does not touch the collection moments; the classification follows it.
        QTest::qWait(20);
        QVERIFY(medidorDev->escrever("0710\r\n"));
        QTRY_COMPARE(phNoBanco(a), QStringLiteral("7.10"));
        QCOMPARE(m.FieldByName(QStringLiteral("DATA_FIM_COLETA")).AsFloat(), fim1);
        QVERIFY(statusNaGrade() != QStringLiteral("EX"));
        comparaComRecarga();

        // The first pH of another half carcass: the master's pending stamps are saved first, the end moves.
        QVERIFY(leitorDev->escrever((codigo(b.first, b.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(b));
        QTest::qWait(1100); // the collection moments are to the second
        QVERIFY(medidorDev->escrever("0555\r\n"));
        QTRY_COMPARE(phNoBanco(b), QStringLiteral("5.55"));
        QVERIFY(m.FieldByName(QStringLiteral("DATA_FIM_COLETA")).AsFloat() > fim1);
        QVERIFY(!valor(QStringLiteral("select data_inicio_coleta from zunda_pec.historico_abertura_camara"
                                      " where id_historico_abertura_camara = %1")
                           .arg(historico))
                     .isEmpty());
        QCOMPARE(statusNaGrade(), QStringLiteral("EX"));
        comparaComRecarga();
        QCOMPARE(marcadas(), itens().RecordCount());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("pesagem");
        QTest::addColumn<QString>("mensagem");
        const auto i = item(1);
        QTest::newRow("15 posições") << codigo(i.first, i.second).left(15) << false
                                     << QStringLiteral("O Código de Barras deve ter 16 posições!");
        QTest::newRow("outra letra") << QStringLiteral("X") + codigo(i.first, i.second).mid(1) << false
                                     << QStringLiteral("O Código de Barras deve ter 16 posições!");
        QTest::newRow("banda letra") << codigo(i.first, i.second).left(14) + QStringLiteral("B2") << false
                                     << QStringLiteral("Código de Barras inválido!");
        QTest::newRow("banda 3") << codigo(i.first, 3) << false
                                 << QStringLiteral("Código de Barras com Banda (3) Inválida!");
        QTest::newRow("origem 0") << codigo(i.first, 1, 0) << false
                                  << QStringLiteral("Código de Barras com Origem (0) Inválida!");
        QTest::newRow("origem 4") << codigo(i.first, 1, 4) << false
                                  << QStringLiteral("Código de Barras com Origem (4) Inválida!");
        QTest::newRow("origem letra") << codigo(i.first, 1).left(15) + QStringLiteral("A") << false
                                      << QStringLiteral("Código de Barras com Origem (A) Inválida!");
        QTest::newRow("outra câmara")
            << codigo(999999, 1) << false
            << QStringLiteral("Registro Abate não localizado para Câmara e Data Abate selecionado!!!");
        QTest::newRow("id zero") << codigo(0, 1) << false << QString();
        QTest::newRow("pesagem fechada")
            << codigo(i.first, i.second) << true << QStringLiteral("É Necessário Abrir a Pesagem!");
        const auto pesada = item(50);
        tdb.exec(QStringLiteral(
                     "UPDATE zunda_pec.historico_abertura_camara_item SET peso_liquido = 131.5"
                     " WHERE id_historico_abertura_camara = %1 AND id_registro_abate = %2 AND banda = %3")
                     .arg(historico)
                     .arg(pesada.first)
                     .arg(pesada.second));
        QTest::newRow("já pesada") << codigo(pesada.first, pesada.second) << true
                                   << QStringLiteral("Carcaça já Pesada!");
    }

    void recusas()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, pesagem);
        QFETCH(QString, mensagem);
        tdb.exec(QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = '%1'")
                     .arg(pesagem ? QStringLiteral("A") : QStringLiteral("N")));
        abrirTela();
        tdb.exec(QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N'"));
        if (QByteArray(QTest::currentDataTag()) == "já pesada")
            tela->btnAbrirPesagemClick(); // the weighing is open (F1)
        const int antes = itens().RecNo();
        {
            Modais modais(Modais::Ficar);
            QVERIFY(leitorDev->escrever((codigo + QStringLiteral("\r\n")).toLatin1()));
            if (mensagem.isEmpty()) {
                QTest::qWait(400);
                QVERIFY(modais.textos.isEmpty());
            } else {
                QTRY_COMPARE(modais.textos.size(), 1);
                QCOMPARE(modais.textos.first(), mensagem); // the box shows the text trimmed
            }
        }
        QVERIFY(erros.isEmpty());
        if (QByteArray(QTest::currentDataTag()) != "já pesada") // that one was found, then refused
            QCOMPARE(itens().RecNo(), antes);
        QCOMPARE(itens().State(), DataSetState::Browse);
        // The weighing display was reset: nothing waits for a weight.
        QVERIFY(parte<QLabel>(tela, "lblMensagem")->text().isEmpty());
        QVERIFY(!parte<QPushButton>(tela, "btnConfirma")->isEnabled());
    }

    void idForaDoInteiro()
    {
        abrirTela();
        QVERIFY(leitorDev->escrever("R999999999999912\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        QVERIFY(erros.first().contains(QStringLiteral("não é um valor inteiro válido")));
        QVERIFY(parte<QLabel>(tela, "lblMensagem")->text().isEmpty());
    }

    void digitacao_data()
    {
        QTest::addColumn<int>("coletor");
        QTest::newRow("coletor") << 1;
        QTest::newRow("sequencial") << 0;
    }

    void digitacao()
    {
        QFETCH(int, coletor);
        ajustarEstacao(QStringLiteral("tipo_leitor = 'T', tipo_leitor_ph = 'T'"));
        tdb.exec(
            QStringLiteral("UPDATE zunda_pec.parametros SET digita_ph_coletor = %1 WHERE codigo_empresa = 1")
                .arg(coletor));
        abrirTela();
        ajustarEstacao(QStringLiteral("tipo_leitor = 'S', tipo_leitor_ph = 'S'"));
        tdb.exec(
            QStringLiteral("UPDATE zunda_pec.parametros SET digita_ph_coletor = 1 WHERE codigo_empresa = 1"));
        QVERIFY(!parte<QFrame>(tela, "pnlCodigoBarra")->isHidden());
        QVERIFY(!tela->leitorCodigo->porta()->conectada());
        QVERIFY(!parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1VALOR_PH")->readOnly);
        auto digitar = [](const QString& texto) {
            for (QChar c : texto)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        const auto i = item(coletor ? 10 : 12);
        const auto proximo = item(coletor ? 11 : 13);

        // The reader types the code into the edit and Enter leaves it.
        parte<QLineEdit>(tela, "edtCodBar")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), parte<QLineEdit>(tela, "edtCodBar"));
        digitar(codigo(i.first, i.second));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(localizado(i));
        QTRY_VERIFY(parte<QLineEdit>(tela, "edtCodBar")->text().isEmpty());
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        const int colPH = g->columnIndex(parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1VALOR_PH"));
        if (coletor) {
            // The located half carcass opens its pH cell; Enter stores it and goes back to the code.
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->parentWidget() == g->viewport());
            QCOMPARE(g->currentIndex().column(), colPH);
            digitar(QStringLiteral("5.71"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(phNoBanco(i), QStringLiteral("5.71"));
            QTRY_COMPARE(QApplication::focusWidget(), parte<QLineEdit>(tela, "edtCodBar"));
        } else {
            // Sequential typing: Enter walks down the pH column.
            QTRY_COMPARE(QApplication::focusWidget(), g);
            g->setCurrentIndex(g->model()->index(itens().RecNo() - 1, colPH));
            const int linha = g->currentIndex().row();
            digitar(QStringLiteral("5.48"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(phNoBanco(i), QStringLiteral("5.48"));
            QTRY_COMPARE(g->currentIndex().row(), linha + 1);
            QCOMPARE(g->currentIndex().column(), colPH);
            QVERIFY(localizado(proximo));
            digitar(QStringLiteral("5.5"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(phNoBanco(proximo), QStringLiteral("5.50"));
            QTRY_COMPARE(g->currentIndex().row(), linha + 2);
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        comparaComRecarga();
    }

    void bloqueios_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("expedida") << "expedido"
                                  << QStringLiteral("Operação não permitida! Carcaça já foi Expedida!");
        QTest::newRow("desossada")
            << "cancelado"
            << QStringLiteral("Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!");
    }

    void bloqueios()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, mensagem);
        const auto i = item(coluna == QLatin1String("expedido") ? 20 : 21);
        tdb.exec(QStringLiteral(
                     "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.60"
                     " WHERE id_historico_abertura_camara = %1 AND id_registro_abate = %2 AND banda = %3")
                     .arg(historico)
                     .arg(i.first)
                     .arg(i.second));
        tdb.exec(
            QStringLiteral(
                "WITH l AS (INSERT INTO zunda_pcp.lote_entrada (%1) VALUES (1) RETURNING id_lote_entrada)"
                " INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, id_lote_entrada, origem)"
                " SELECT %2, %3, 1, id_lote_entrada, 'H' FROM l")
                .arg(coluna)
                .arg(i.first)
                .arg(i.second));
        abrirTela();
        QVERIFY(leitorDev->escrever((codigo(i.first, i.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        {
            Modais modais(Modais::Ficar);
            QVERIFY(medidorDev->escrever("0630\r\n"));
            QTRY_COMPARE(modais.textos.size(), 1);
            QCOMPARE(modais.textos.first(), mensagem);
        }
        QTest::qWait(100);
        QCOMPARE(phNoBanco(i), QStringLiteral("5.60"));
        QCOMPARE(itens().State(), DataSetState::Browse);
        QCOMPARE(itens().FieldByName(QStringLiteral("VALOR_PH")).AsFloat(), 5.60);
        QVERIFY(!itens().UpdatesPending());
        QVERIFY(erros.isEmpty());
    }

    void medicaoInvalida()
    {
        abrirTela();
        const auto i = item(30);
        QVERIFY(leitorDev->escrever((codigo(i.first, i.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        sons.clear();
        {
            Modais modais(Modais::Ficar);
            QVERIFY(medidorDev->escrever("ERR-\r\n"));
            QTRY_COMPARE(modais.textos.size(), 1);
            QCOMPARE(modais.textos.first(), QStringLiteral("Leitura do pH inválida! (ERR-)"));
        }
        QTest::qWait(100);
        QVERIFY(phNoBanco(i).isEmpty());
        QVERIFY(itens().FieldByName(QStringLiteral("VALOR_PH")).IsNull());
        QVERIFY(!itens().Modified()); // collector mode: the located row waits in edit state, unchanged
        QVERIFY(!itens().UpdatesPending());
        // No confirmation sound for a refused reading.
        QVERIFY(!sons.contains(QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"))));
        QVERIFY(erros.isEmpty());
        // The meter is ready for the next reading.
        QVERIFY(medidorDev->escrever("0577\r\n"));
        QTRY_COMPARE(phNoBanco(i), QStringLiteral("5.77"));
    }

    // The second workstation's connection to the test database as superuser, for what an operator could
    // not set up (stopping connections to the database).
    void admin(const QString& sql, const QString& banco = QStringLiteral("postgres"))
    {
        PGconn* c =
            PQconnectdb((tdb.adminConninfo() + QStringLiteral(" dbname=") + banco).toUtf8().constData());
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            qWarning() << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }

    void enviarCodigo(QPair<qint64, int> i)
    {
        QVERIFY(leitorDev->escrever((codigo(i.first, i.second) + QStringLiteral("\r\n")).toLatin1()));
    }

    // The grid's current row and the query's row are the same half carcass.
    bool gradeNaLinhaDaConsulta()
    {
        return parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1")->currentIndex().row() ==
               itens().RecNo() - 1;
    }

    // Collector mode with the pH typed and the codes from the serial reader: a code read while a pH is
    // being typed leaves that pH on its own half carcass, and the next typed pH goes to the new one.
    void codigoComEditorAberto()
    {
        ajustarEstacao(QStringLiteral("tipo_leitor_ph = 'T'"));
        abrirTela();
        ajustarEstacao(QStringLiteral("tipo_leitor_ph = 'S'"));
        const auto a = item(60), b = item(61);
        enviarCodigo(a);
        QTRY_VERIFY(localizado(a));
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->parentWidget() == g->viewport());
        for (QChar c : QStringLiteral("5.8"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        enviarCodigo(b);
        QTRY_VERIFY(localizado(b));
        QTRY_COMPARE(phNoBanco(a), QStringLiteral("5.80"));
        QVERIFY(gradeNaLinhaDaConsulta());
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->parentWidget() == g->viewport());
        for (QChar c : QStringLiteral("6.1"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(phNoBanco(b), QStringLiteral("6.10"));
        QCOMPARE(phNoBanco(a), QStringLiteral("5.80"));
        QVERIFY(gradeNaLinhaDaConsulta());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }

    // After a refused or unknown code the meter has no half carcass: its reading is refused and stored
    // nowhere, until a code is accepted or the operator picks a row.
    void medidorDesarmadoAposRecusa()
    {
        abrirTela();
        const auto a = item(62), b = item(63), c = item(64);
        Modais modais(Modais::Ficar);
        enviarCodigo(a);
        QTRY_VERIFY(localizado(a));
        QVERIFY(medidorDev->escrever("0560\r\n"));
        QTRY_COMPARE(phNoBanco(a), QStringLiteral("5.60"));
        for (const QString& recusado : {codigo(999999, 1), codigo(a.first, 3)}) {
            const int antes = modais.textos.size();
            QVERIFY(leitorDev->escrever((recusado + QStringLiteral("\r\n")).toLatin1()));
            QTRY_COMPARE(modais.textos.size(), antes + 1);
            QTest::qWait(60);
            QVERIFY(medidorDev->escrever("0620\r\n"));
            QTRY_COMPARE(modais.textos.size(), antes + 2);
            QVERIFY(modais.textos.last().contains(QStringLiteral("Leia o código de barras")));
            QTest::qWait(60);
            QCOMPARE(phNoBanco(a), QStringLiteral("5.60"));
            QVERIFY(!itens().UpdatesPending());
        }
        // An accepted code arms it again; a second reading on that row replaces the first.
        enviarCodigo(b);
        QTRY_VERIFY(localizado(b));
        QVERIFY(medidorDev->escrever("0630\r\n"));
        QTRY_COMPARE(phNoBanco(b), QStringLiteral("6.30"));
        QTest::qWait(20);
        QVERIFY(medidorDev->escrever("0633\r\n"));
        QTRY_COMPARE(phNoBanco(b), QStringLiteral("6.33"));
        // So does the operator's choice of a row.
        QVERIFY(leitorDev->escrever((codigo(999999, 1) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(modais.textos.last().contains(QStringLiteral("não localizado")));
        QTest::qWait(60);
        int linhaC = -1;
        for (int r = 0; r < itens().RecordCount(); ++r)
            if (itens().valueAt(r, itens().fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toInt64() ==
                    c.first &&
                itens().valueAt(r, itens().fieldIndex(QStringLiteral("BANDA"))).toInt() == c.second)
                linhaC = r;
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        g->setCurrentIndex(g->model()->index(
            linhaC, g->columnIndex(parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1Column1"))));
        QTRY_VERIFY(localizado(c));
        QVERIFY(medidorDev->escrever("0640\r\n"));
        QTRY_COMPARE(phNoBanco(c), QStringLiteral("6.40"));
        QVERIFY(gradeNaLinhaDaConsulta());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }

    // A meter string read with the wrong decimals is no pH: refused with a message, nothing waits in the
    // screen, and the next reading is stored.
    void phForaDaFaixa()
    {
        abrirTela();
        const auto a = item(65), b = item(66);
        Modais modais(Modais::Ficar);
        enviarCodigo(a);
        QTRY_VERIFY(localizado(a));
        sons.clear();
        QVERIFY(medidorDev->escrever("5620\r\n"));
        QTRY_COMPARE(modais.textos.size(), 1);
        QVERIFY(modais.textos.first().contains(QStringLiteral("fora da faixa")));
        QVERIFY(!sons.contains(QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"))));
        QTest::qWait(60);
        QVERIFY(phNoBanco(a).isEmpty());
        QVERIFY(!itens().UpdatesPending());
        enviarCodigo(b);
        QTRY_VERIFY(localizado(b));
        QVERIFY(medidorDev->escrever("0571\r\n"));
        QTRY_COMPARE(phNoBanco(b), QStringLiteral("5.71"));
        QVERIFY(erros.isEmpty());
        comparaComRecarga();
    }

    // The server drops the connection: the screen connects again by itself and stores the reading; the
    // confirmation sound only follows a store.
    void conexaoPerdida()
    {
        abrirTela();
        const auto i = item(40);
        Modais modais(Modais::Ficar);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        sons.clear();
        tdb.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(db->Handle())));
        QVERIFY(medidorDev->escrever("0601\r\n"));
        QTRY_COMPARE(phNoBanco(i), QStringLiteral("6.01"));
        QTRY_COMPARE(modais.textos.size(), 1);
        QVERIFY(modais.textos.first().contains(QStringLiteral("foi refeita")));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        QVERIFY(!itens().UpdatesPending());
        QTRY_VERIFY(sons.contains(QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"))));
        comparaComRecarga();
    }

    // The server is away for a while (the database takes no connections): the reading fails with the
    // error sound and waits; closing asks about it and the operator stays; once the server is back the
    // reading is stored without the operator doing anything, and the screen closes without a question.
    void servidorForaDoAr()
    {
        abrirTela();
        const auto i = item(41);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        sons.clear();
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(tdb.name()));
        const auto devolver = qScopeGuard(
            [&] { admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name())); });
        admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                  .arg(tdb.name()));
        QVERIFY(medidorDev->escrever("0602\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        QVERIFY(sons.contains(QStringLiteral("beep")));
        QVERIFY(!sons.contains(QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"))));
        QVERIFY(itens().UpdatesPending());
        QCOMPARE(itens().FieldByName(QStringLiteral("VALOR_PH")).AsFloat(), 6.02);
        {
            Modais modais(Modais::Ficar); // the question has no OK: closing it is "stay"
            tela->B_Sair->click();
            QTRY_COMPARE(modais.textos.size(), 1);
            QVERIFY(modais.textos.first().contains(QStringLiteral("não foram gravadas")));
            QTest::qWait(60);
            QVERIFY(tela->isVisible());
            QVERIFY(tela->leitorPH->porta()->conectada()); // the readers go on reading
        }
        Modais modais(Modais::Ficar);
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name()));
        QTRY_COMPARE_WITH_TIMEOUT(phNoBanco(i), QStringLiteral("6.02"), 10000);
        QTRY_VERIFY(!itens().UpdatesPending());
        QTRY_COMPARE(modais.textos.size(), 1);
        QVERIFY(modais.textos.first().contains(QStringLiteral("voltou")));
        comparaComRecarga();
        // Saving the collection moments and leaving asks nothing more.
        erros.clear();
        tela->B_Grava->click();
        QTRY_VERIFY(!tela->isVisible());
        QCOMPARE(modais.textos.size(), 1);
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }

    // Closing with readings the server never got: "No" drops exactly those readings (what was stored
    // stays) and closes; "Cancel" keeps the screen open with them, and they are stored once the server is
    // back.
    void fecharComLeiturasPendentes_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("descartar") << int(QMessageBox::No) << true;
        QTest::newRow("ficar") << int(QMessageBox::Cancel) << false;
    }

    void fecharComLeiturasPendentes()
    {
        QFETCH(int, resposta);
        QFETCH(bool, fecha);
        static int n = 42;
        const auto gravada = item(n++), pendente = item(n++);
        abrirTela();
        enviarCodigo(gravada);
        QTRY_VERIFY(localizado(gravada));
        QVERIFY(medidorDev->escrever("0611\r\n"));
        QTRY_COMPARE(phNoBanco(gravada), QStringLiteral("6.11"));
        enviarCodigo(pendente);
        QTRY_VERIFY(localizado(pendente));
        QTest::qWait(20);
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(tdb.name()));
        const auto devolver = qScopeGuard([&] {
            admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name()));
            // The next test opens its screen on this connection (a screen left with a discard does not
            // connect again by itself).
            if (!db->Connected())
                db->Reconnect();
        });
        admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                  .arg(tdb.name()));
        QVERIFY(medidorDev->escrever("0622\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        QVERIFY(itens().UpdatesPending());
        QTest::qWait(60);
        {
            Modais modais(static_cast<QMessageBox::StandardButton>(resposta));
            tela->B_Sair->click();
            QTRY_VERIFY(!modais.textos.isEmpty());
            QVERIFY(modais.textos.first().contains(QStringLiteral("não foram gravadas")));
            QTest::qWait(100);
            // Leaving may also ask about the collection moments a first reading stamped on the chamber
            // (answered alike); nothing else is asked.
            QVERIFY2(modais.textos.size() == 1 ||
                         (fecha && modais.textos.size() == 2 &&
                          modais.textos.last().contains(QStringLiteral("Dados alterados"))),
                     qPrintable(modais.textos.join(u'|')));
        }
        QCOMPARE(tela->isVisible(), !fecha);
        if (fecha) {
            QVERIFY(!itens().UpdatesPending());
            QVERIFY(itens().State() == DataSetState::Browse);
        } else {
            // The reading still waits in the screen, and the readers go on reading.
            QVERIFY(tela->leitorPH->porta()->conectada());
            QVERIFY(itens().UpdatesPending());
            // The screen's value of a half carcass (the row in edit shows its editor's value).
            const auto ph = [&](QPair<qint64, int> i) {
                Query& q = itens();
                if (localizado(i))
                    return q.FieldByName(QStringLiteral("VALOR_PH")).AsFloat();
                for (int r = 0; r < q.RecordCount(); ++r)
                    if (q.valueAt(r, q.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toInt64() ==
                            i.first &&
                        q.valueAt(r, q.fieldIndex(QStringLiteral("BANDA"))).toInt() == i.second)
                        return q.valueAt(r, q.fieldIndex(QStringLiteral("VALOR_PH"))).toDouble();
                return -1.0;
            };
            QCOMPARE(ph(pendente), 6.22);
            QCOMPARE(ph(gravada), 6.11);
        }
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name()));
        if (fecha) {
            // Nothing of what was dropped reaches the database later; what was stored stays.
            QTest::qWait(3500);
            QVERIFY(phNoBanco(pendente).isEmpty());
        } else {
            Modais modais(Modais::Ficar);
            QTRY_COMPARE_WITH_TIMEOUT(phNoBanco(pendente), QStringLiteral("6.22"), 10000);
            QTRY_VERIFY(!itens().UpdatesPending());
            comparaComRecarga();
        }
        QCOMPARE(phNoBanco(gravada), QStringLiteral("6.11"));
    }

    // A reading waits for the server; once the connection is back, before the screen's own retry, the
    // rows are refreshed: by removing an anomaly (the whole chamber read again) or by the refresh of the
    // changed rows (another workstation changed a row). The reading is neither dropped nor taken as
    // stored: it reaches the database.
    void leituraPendenteSobreviveARecarga_data()
    {
        QTest::addColumn<bool>("anomalia");
        QTest::newRow("anomalia excluída") << true;
        QTest::newRow("linhas alteradas relidas") << false;
    }

    void leituraPendenteSobreviveARecarga()
    {
        QFETCH(bool, anomalia);
        static int n = 50;
        const auto pendente = item(n++), outra = item(n++);
        const QString motivo =
            valor(QStringLiteral("select min(sigla) from zunda_pec.motivo_desclassificacao"));
        QVERIFY(!motivo.isEmpty());
        if (anomalia)
            valor(QStringLiteral(
                      "insert into zunda_pec.historico_anomalia (id_registro_abate,"
                      " motivo_desclassificacao, resultado_classificacao, ponto_controle, banda, manual)"
                      " values (%1, '%2', 'NE', 'CAM', 'AB', 1), (%1, '%2', 'NE', 'CAM', 'A', 1),"
                      " (%1, '%2', 'NE', 'CAM', 'B', 1)")
                      .arg(outra.first)
                      .arg(motivo));
        abrirTela();
        enviarCodigo(pendente);
        QTRY_VERIFY(localizado(pendente));
        QTest::qWait(20);
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(tdb.name()));
        auto devolver = qScopeGuard(
            [&] { admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name())); });
        admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                  .arg(tdb.name()));
        QVERIFY(medidorDev->escrever("0633\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        QVERIFY(itens().UpdatesPending());
        devolver.dismiss();
        admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(tdb.name()));
        // The link is back (as the screen's retry would find it); the refresh comes first.
        QVERIFY(db->Reconnect());
        Modais modais(Modais::Ficar);
        if (anomalia) {
            QVERIFY(itens().Locate(QStringLiteral("ID_REGISTRO_ABATE;BANDA"),
                                   {Variant::fromInt64(outra.first), Variant::fromInt(outra.second)}));
            QVERIFY(tela->Q_HistoricoAnomalia->RecordCount() > 0);
            parte<QPushButton>(tela, "btnExcluiAnomalia")->click();
            QCOMPARE(valor(QStringLiteral("select count(*) from zunda_pec.historico_anomalia"
                                          " where id_registro_abate = %1 and manual = 1")
                               .arg(outra.first))
                         .toInt(),
                     2);
        } else {
            valor(QStringLiteral("update zunda_pec.historico_abertura_camara_item set valor_ph = 5.55"
                                 " where id_historico_abertura_camara = %1 and id_registro_abate = %2"
                                 " and banda = %3")
                      .arg(historico)
                      .arg(outra.first)
                      .arg(outra.second));
            tela->itens().atualizarAlterados();
            QVERIFY(itens().UpdatesPending());
        }
        QTRY_COMPARE_WITH_TIMEOUT(phNoBanco(pendente), QStringLiteral("6.33"), 10000);
        QTRY_VERIFY(!itens().UpdatesPending());
        comparaComRecarga();
    }

    // A real stop and start of the database server (on this test's own cluster, so no other test is
    // disturbed), the screen logged in as the operator: restarted between the code and the reading, the
    // reading finds the broken connection, the screen connects again with its own parameters, stores it
    // and says so; stopped when the reading comes, the operator is told (error sound, no confirmation),
    // the reading waits and is stored by itself once the server is started again.
    void servidorReiniciado_data()
    {
        QTest::addColumn<bool>("paradoNaLeitura");
        QTest::newRow("reiniciado antes da leitura") << false;
        QTest::newRow("parado durante a leitura") << true;
    }

    void servidorReiniciado()
    {
        QFETCH(bool, paradoNaLeitura);
        if (!clusterProprio) {
            clusterProprio = std::make_unique<ClusterProprio>();
            QVERIFY2(clusterProprio->criar(qEnvironmentVariable("ZUNDA_TEST_CREDENTIALS"), estacao),
                     qPrintable(clusterProprio->erro()));
        }
        // The helpers, the history and the screen's connection move to the test's own cluster.
        const double historicoCompartilhado = historico;
        const auto voltar = qScopeGuard([&] {
            fecharTela();
            historico = historicoCompartilhado;
            adminAtual = tdb.adminConninfo();
            db->Close();
            db->Open(conninfo);
        });
        adminAtual = clusterProprio->adminConninfo();
        gerarHistorico();
        if (QTest::currentTestFailed())
            return;
        db->Close();
        db->Open(clusterProprio->operatorConninfo());
        QCOMPARE(valor(QStringLiteral("select usename from pg_stat_activity where pid = %1")
                           .arg(PQbackendPID(db->Handle()))),
                 TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));

        abrirTela();
        const auto i = item(paradoNaLeitura ? 11 : 10);
        Modais modais(Modais::Ficar);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        sons.clear();
        const QString ok = QStringLiteral("wave:") + dados.filePath(QStringLiteral("Ok.wav"));
        QVERIFY2(clusterProprio->parar(), qPrintable(clusterProprio->erro()));
        if (!paradoNaLeitura) {
            QVERIFY2(clusterProprio->iniciar(), qPrintable(clusterProprio->erro()));
            QVERIFY(medidorDev->escrever("0607\r\n"));
            QTRY_COMPARE(modais.textos.size(), 1);
            QVERIFY(modais.textos.first().contains(QStringLiteral("foi refeita")));
        } else {
            const auto religar = qScopeGuard([&] { clusterProprio->iniciar(); });
            QVERIFY(medidorDev->escrever("0608\r\n"));
            QTRY_COMPARE(erros.size(), 1);
            QVERIFY(sons.contains(QStringLiteral("beep")));
            QVERIFY(!sons.contains(ok));
            QVERIFY(itens().UpdatesPending());
            QTest::qWait(3500); // the screen keeps trying while the server is down
            QVERIFY(itens().UpdatesPending());
            QVERIFY2(clusterProprio->iniciar(), qPrintable(clusterProprio->erro()));
            QTRY_VERIFY_WITH_TIMEOUT(!itens().UpdatesPending(), 10000);
            QTRY_COMPARE(modais.textos.size(), 1);
            QVERIFY(modais.textos.first().contains(QStringLiteral("voltou")));
            erros.clear();
        }
        QCOMPARE(phNoBanco(i), paradoNaLeitura ? QStringLiteral("6.08") : QStringLiteral("6.07"));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        if (!paradoNaLeitura)
            QTRY_VERIFY(sons.contains(ok));
        comparaComRecarga();
        // The session the screen uses now is the operator's again, on the restarted server.
        QCOMPARE(valor(QStringLiteral("select usename from pg_stat_activity where pid = %1")
                           .arg(PQbackendPID(db->Handle()))),
                 TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));
    }

    // A reader sending noise (wrong baud rate): about 1,000 bad lines in a second. One message at a time,
    // the screen keeps answering, the error sound is not repeated for every line, memory stays flat, and
    // a good code afterwards is located.
    void ruidoNoLeitor()
    {
        abrirTela();
        auto memoria = [] {
            QFile f(QStringLiteral("/proc/self/statm"));
            f.open(QIODevice::ReadOnly);
            return f.readAll().split(' ').value(1).toLongLong() * 4096;
        };
        int maisDeUma = 0, ticks = 0;
        qint64 duracao = 0;
        QTimer vigia;
        vigia.setInterval(10);
        connect(&vigia, &QTimer::timeout, this, [&] {
            ++ticks;
            int abertas = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !qobject_cast<TF_DigitacaoPHDetalhe*>(w) &&
                    w->findChild<QLabel*>(QStringLiteral("lblMsg")))
                    ++abertas;
            if (abertas > 1)
                ++maisDeUma;
        });
        vigia.start();
        [[maybe_unused]] const qint64 antes = memoria();
        sons.clear();
        {
            Modais modais(Modais::Ficar);
            QByteArray lote;
            for (int n = 0; n < 10; ++n)
                lote += "\x13\xff" + QByteArray::number(n) + "R00?\r\n";
            QElapsedTimer relogio;
            relogio.start();
            // The device sends on its own, whatever the screen shows: 100 batches of 10 lines in a second.
            std::thread dispositivo([&] {
                for (int n = 0; n < 100; ++n) {
                    leitorDev->escrever(lote);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            QTest::qWait(1200);
            dispositivo.join();
            QTest::qWait(500);
            duracao = relogio.elapsed();
            qInfo("1,000 noise lines handled in %lld ms, %d messages", duracao, int(modais.textos.size()));
            QVERIFY(!modais.textos.isEmpty());
            QVERIFY(modais.textos.size() < 1000); // lines that came while a message was open were dropped
        }
        vigia.stop();
        QCOMPARE(maisDeUma, 0);
        // The screen kept answering: its event loop ran at least every 50 ms on average, and the noise
        // did not pile up (each batch was dealt with about as fast as it came).
        QVERIFY2(ticks > duracao / 50,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(duracao)));
        QVERIFY(duracao < 15000);
        // The error sound at most once a second while the noise was being handled (however long that took).
        QVERIFY2(
            sons.count(QStringLiteral("beep")) <= 1 + duracao / 1000,
            qPrintable(
                QStringLiteral("%1 beeps in %2 ms").arg(sons.count(QStringLiteral("beep"))).arg(duracao)));
#ifndef __SANITIZE_ADDRESS__
        // (Under AddressSanitizer the resident memory holds its quarantine of freed blocks; leaks are its
        // own check there.)
        QVERIFY2(memoria() - antes < 30 * 1024 * 1024, qPrintable(QString::number(memoria() - antes)));
#endif
        const auto i = item(70);
        QTest::qWait(100);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        QVERIFY(erros.isEmpty());
    }

    // The configured meter's port does not exist: the pH column can be typed, and the operator was told
    // once through the device warnings.
    void medidorForaDoAr()
    {
        QStringList avisos;
        const auto sink = Advertencia::definir([&](const QString&, const QString& t) { avisos << t; });
        ajustarEstacao(QStringLiteral("porta_leitor_ph = 'COM9'"));
        abrirTela();
        ajustarEstacao(QStringLiteral("porta_leitor_ph = 'COM3'"));
        Advertencia::definir(sink);
        QVERIFY(!tela->leitorPH->porta()->conectada());
        QVERIFY(!parte<zunda::DataGridColumn>(tela, "cxGrid1DBTableView1VALOR_PH")->readOnly);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().contains(QStringLiteral("COM9")));
        // Typed on the located half carcass.
        const auto i = item(71);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->parentWidget() == g->viewport());
        for (QChar c : QStringLiteral("5.9"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(phNoBanco(i), QStringLiteral("5.90"));
        QVERIFY(erros.isEmpty());
    }

    // Two workstations on one chamber: this screen and a second session. After each interleaving the
    // database holds both workstations' work (or this operator was told), and the screen shows what a
    // reload shows.
    void duasEstacoes_data()
    {
        QTest::addColumn<QString>("outra");   // the other workstation's statement (%1 item, %2 history)
        QTest::addColumn<QString>("confere"); // what the database must hold afterwards (%1 item, %2 history)
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("avisado");
        QTest::newRow("pH em outra banda")
            << "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 7.01 WHERE "
               "id_historico_abertura_camara"
               " = %2 AND id_hist_abertura_camara_item = (SELECT max(id_hist_abertura_camara_item) FROM"
               " zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = %2)"
            << "SELECT valor_ph FROM zunda_pec.historico_abertura_camara_item WHERE "
               "id_hist_abertura_camara_item ="
               " (SELECT max(id_hist_abertura_camara_item) FROM zunda_pec.historico_abertura_camara_item "
               "WHERE"
               " id_historico_abertura_camara = %2)"
            << "7.01" << false;
        QTest::newRow("pH no mesmo lado") << "UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = "
                                             "5.44 WHERE id_hist_abertura_camara_item = %1"
                                          << "SELECT valor_ph FROM zunda_pec.historico_abertura_camara_item "
                                             "WHERE id_hist_abertura_camara_item = %1"
                                          << "5.44" << true;
        QTest::newRow("baixa manual")
            << "UPDATE zunda_pec.historico_abertura_camara_item SET usuario_baixa = 'OUTRA', quebra_manual = "
               "1.5"
               " WHERE id_hist_abertura_camara_item = %1"
            << "SELECT usuario_baixa || '/' || quebra_manual || '/' || valor_ph FROM"
               " zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = %1"
            << "OUTRA/1.500/6.66" << false;
        QTest::newRow("conferir pesagem") << "UPDATE zunda_pec.historico_abertura_camara_item SET "
                                             "conferir_pesagem = 1 WHERE id_hist_abertura_camara_item = %1"
                                          << "SELECT conferir_pesagem || '/' || valor_ph FROM "
                                             "zunda_pec.historico_abertura_camara_item WHERE"
                                             " id_hist_abertura_camara_item = %1"
                                          << "1/6.66" << false;
        QTest::newRow("maturação")
            << "UPDATE zunda_pec.historico_abertura_camara SET maturacao = 1 - maturacao WHERE"
               " id_historico_abertura_camara = %2"
            << "SELECT (SELECT maturacao FROM zunda_pec.historico_abertura_camara WHERE "
               "id_historico_abertura_camara = %2)"
               " <> %3 FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = %1"
            << "t" << false;
    }

    void duasEstacoes()
    {
        QFETCH(QString, outra);
        QFETCH(QString, confere);
        QFETCH(QString, esperado);
        QFETCH(bool, avisado);
        static int n = 80;
        const auto i = item(n++);
        const QString id =
            valor(QStringLiteral(
                      "select id_hist_abertura_camara_item from zunda_pec.historico_abertura_camara_item"
                      " where id_historico_abertura_camara = %1 and id_registro_abate = %2 and banda = %3")
                      .arg(historico)
                      .arg(i.first)
                      .arg(i.second));
        const QString maturacao =
            valor(QStringLiteral("select maturacao from zunda_pec.historico_abertura_camara"
                                 " where id_historico_abertura_camara = %1")
                      .arg(historico));
        abrirTela();
        Modais modais(Modais::Ficar);
        enviarCodigo(i);
        QTRY_VERIFY(localizado(i));
        // The other workstation, between this screen's read and its store: as an operator, except the
        // write-off, which operators make only through the write-off routine (run with its owner's rights).
        const bool rotina = QByteArray(QTest::currentDataTag()) == "baixa manual";
        PGconn* c = rotina ? tdb.connectAdmin() : PQconnectdb(conninfo.toUtf8().constData());
        PGresult* r = PQexec(c, QString(outra)
                                    .replace(QStringLiteral("%1"), id)
                                    .replace(QStringLiteral("%2"), QString::number(historico))
                                    .toUtf8()
                                    .constData());
        QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
        PQfinish(c);
        QVERIFY(medidorDev->escrever("0666\r\n"));
        if (avisado) {
            QTRY_COMPARE(modais.textos.size(), 1);
            QVERIFY(modais.textos.first().contains(QStringLiteral("outra estação")));
        } else {
            QTRY_COMPARE(phNoBanco(i), QStringLiteral("6.66"));
        }
        QTest::qWait(100);
        QCOMPARE(valor(QString(confere)
                           .replace(QStringLiteral("%1"), id)
                           .replace(QStringLiteral("%2"), QString::number(historico))
                           .replace(QStringLiteral("%3"), maturacao)),
                 esperado);
        QVERIFY(!itens().UpdatesPending());
        comparaComRecarga();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        if (QByteArray(QTest::currentDataTag()) == "maturação")
            tdb.exec(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara SET maturacao = %1 WHERE"
                                    " id_historico_abertura_camara = %2")
                         .arg(maturacao)
                         .arg(historico));
    }

    // The "Conferir" box ticked in the grid: refused with its message on a carcass with a quarter in force
    // or a weighing check, the box and both sides in the database left as they were; accepted on a free
    // carcass and on one whose only quarter was reversed, and then stored on both sides.
    void conferirNaGrade_data()
    {
        QTest::addColumn<QString>("preparo"); // %1 = item, %2 = record, %3 = side
        QTest::addColumn<bool>("operador");   // the operator runs it, else the plant's other systems
        QTest::addColumn<bool>("aceito");
        const QString quartear =
            QStringLiteral("CALL pkg_quarteio.gera_quarteio_aut_abert_camara(%1, 103, 100, 3, %2, %3)");
        QTest::newRow("livre") << QString() << true << true;
        QTest::newRow("quarteada") << quartear << true << false;
        QTest::newRow("conferida") << QStringLiteral("insert into zunda_pec.carcaca_pesagem_conferencia"
                                                     " (id_registro_abate, peso_conferido) values (%2, 250)")
                                   << false << false;
        QTest::newRow("quarteio estornado")
            << quartear + QStringLiteral("; CALL pkg_quarteio.estorna_quart_aut_abert_camara(%2, %3)") << true
            << true;
    }
    void conferirNaGrade()
    {
        QFETCH(QString, preparo);
        QFETCH(bool, operador);
        QFETCH(bool, aceito);
        // Whole carcasses from the end of the history, apart from the other tests' rows.
        static int n = 0;
        const QString registro =
            valor(QStringLiteral("select id_registro_abate from zunda_pec.historico_abertura_camara_item"
                                 " where id_historico_abertura_camara = %1 group by id_registro_abate"
                                 " having count(*) = 2 order by 1 desc offset %2 limit 1")
                      .arg(historico)
                      .arg(n++));
        QVERIFY(!registro.isEmpty());
        const QString id =
            valor(QStringLiteral(
                      "select id_hist_abertura_camara_item from zunda_pec.historico_abertura_camara_item"
                      " where id_historico_abertura_camara = %1 and id_registro_abate = %2 and banda = 1")
                      .arg(historico)
                      .arg(registro));
        auto conferidos = [&] {
            return valor(
                QStringLiteral("select string_agg(coalesce(conferir_pesagem, 0)::text, '' order by banda)"
                               " from zunda_pec.historico_abertura_camara_item"
                               " where id_historico_abertura_camara = %1 and id_registro_abate = %2")
                    .arg(historico)
                    .arg(registro));
        };
        QCOMPARE(conferidos(), QStringLiteral("00"));
        for (const QString& sql : preparo.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const QString texto = QString(sql)
                                      .replace(QStringLiteral("%1"), id)
                                      .replace(QStringLiteral("%2"), registro)
                                      .replace(QStringLiteral("%3"), QStringLiteral("1"));
            if (!operador) {
                tdb.exec(texto);
                continue;
            }
            Query q(QStringLiteral("Data_Base"));
            q.SQL().Add(texto);
            q.ExecSQL();
        }
        abrirTela();
        Query& q = itens();
        QVERIFY(q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromDouble(id.toDouble())));
        const int linha = q.RecNo() - 1;
        const int coluna = q.fieldIndex(QStringLiteral("CONFERIR_PESAGEM"));
        zunda::DataGrid* g = parte<zunda::DataGrid>(tela, "cxGrid1DBTableView1");
        const QModelIndex celula = g->model()->index(
            linha, g->columnIndex(parte<zunda::DataGridColumn>(tela, "cxGgridConferirPesagem")));
        QCOMPARE(celula.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        Modais modais(Modais::Ficar);
        QCOMPARE(g->model()->setData(celula, Qt::Checked, Qt::CheckStateRole), aceito);
        if (aceito) {
            QVERIFY2(modais.textos.isEmpty(), qPrintable(modais.textos.join(u'\n')));
            QTRY_COMPARE(conferidos(), QStringLiteral("11"));
        } else {
            QTRY_COMPARE(modais.textos,
                         QStringList{QStringLiteral(
                             "Operação não permitida! Carcaça já foi quarteada ou conferida a pesagem!")});
            QCOMPARE(conferidos(), QStringLiteral("00"));
        }
        QCOMPARE(q.valueAt(linha, coluna).toInt(), aceito ? 1 : 0);
        QCOMPARE(celula.data(Qt::CheckStateRole).toInt(), int(aceito ? Qt::Checked : Qt::Unchecked));
        QVERIFY(!q.UpdatesPending());
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }
};

QTEST_MAIN(TstDigitacaoPHDetalhe)
#include "tst_digitacaophdetalhe.moc"
