// The pH collection screen on a generated chamber history of the demo day: bar codes and pH strings
// over real pseudo-terminals, typed codes and pH in both typing modes, the refusals, the shipped and
// boned blocks, bad meter strings and a database connection lost in the middle of a post.
#include "ParPty.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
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
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zunda::db;

namespace {

class SomGravado : public zunda::SoundOutput
{
public:
    explicit SomGravado(QStringList* log) : m_log(log) {}
    bool playWave(const QString& file) override
    {
        *m_log << QStringLiteral("wave:") + file;
        return true;
    }
    void beep() override { *m_log << QStringLiteral("beep"); }

private:
    QStringList* m_log;
};

// Closes every modal window that opens while it lives and keeps its text (floor message or box).
class Modais : public QObject
{
public:
    QStringList textos;
    Modais()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || qobject_cast<TF_DigitacaoPHDetalhe*>(w))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                textos << box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            } else if (auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"))) {
                textos << msg->text();
                w->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            } else {
                textos << w->objectName();
                static_cast<QDialog*>(w)->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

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

    QString valor(const QString& sql)
    {
        PGconn* c = tdb.connectAdmin();
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK)
            qWarning() << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        return v;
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

    void abrirTela()
    {
        fecharTela();
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(historico);
        tela = std::make_unique<TF_DigitacaoPHDetalhe>();
        tela->setLinhaProducao(TF_DigitacaoPHDetalhe::LinhaDaProducao(linha));
        tela->MainTable = mestre->query();
        tela->Altera();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        tela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    }

    void fecharTela()
    {
        if (tela) {
            tela->hide();
            tela.reset();
        }
        mestre.reset();
    }

    Query& itens() { return *tela->Q_Historico_Abertura_Camara_Item; }

    bool localizado(QPair<qint64, int> i)
    {
        Query& q = itens();
        return q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsInteger() == i.first &&
               q.FieldByName(QStringLiteral("BANDA")).AsInteger() == i.second;
    }

    // Every row the screen holds equals what a fresh reading of the statement gives.
    void comparaComRecarga()
    {
        Query fresca(QStringLiteral("Data_Base"));
        for (const QString& l : SqlDigitacaoPHDetalhe::itens())
            fresca.SQL().Add(l);
        fresca.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(historico);
        fresca.Open();
        Query& q = itens();
        QCOMPARE(q.RecordCount(), fresca.RecordCount());
        for (int r = 0; r < fresca.RecordCount(); ++r)
            for (int c = 0; c < fresca.FieldCount(); ++c)
                if (!iguais(q.valueAt(r, c), fresca.valueAt(r, c)))
                    QFAIL(qPrintable(QStringLiteral("row %1 field %2: screen '%3', database '%4'")
                                         .arg(r)
                                         .arg(fresca.Fields(c).FieldName(), q.valueAt(r, c).toString(),
                                              fresca.valueAt(r, c).toString())));
    }

    QString statusNaGrade()
    {
        zunda::DataGrid* g = tela->cxGrid1DBTableView1;
        return g->model()
            ->index(itens().RecNo() - 1, g->columnIndex(tela->cxGrid1DBTableView1STATUS))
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
        estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        QVERIFY(!estacao.isEmpty());
        // The workstation's name is the one the demo's device parameters were written for.
        qputenv("ClientName", estacao.toUtf8());
        qputenv("ZUNDA_DATA", dados.path().toUtf8());

        leitor = std::make_unique<ParPty>(dados.filePath(QStringLiteral("leitorDev")),
                                          dados.filePath(QStringLiteral("leitorApp")));
        medidor = std::make_unique<ParPty>(dados.filePath(QStringLiteral("phDev")),
                                           dados.filePath(QStringLiteral("phApp")));
        QVERIFY(leitor->iniciar());
        QVERIFY(medidor->iniciar());
        QFile mapa(dados.filePath(QStringLiteral("ports.ini")));
        QVERIFY(mapa.open(QIODevice::WriteOnly));
        mapa.write(QStringLiteral("COM2=%1\nCOM3=%2\n").arg(leitor->b(), medidor->b()).toUtf8());
        mapa.close();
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

        conninfo = tdb.conninfoAs(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")),
                                  TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(conninfo);

        // Weighing is its own group's work: here the screen only collects pH.
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N', utiliza_peso_abate_quarteio = 0"));
        const QString dia = valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        QVERIFY(!dia.isEmpty());
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                     .arg(dia));
        historico =
            valor(
                QStringLiteral(
                    "select h.id_historico_abertura_camara from zunda_pec.historico_abertura_camara h"
                    " join zunda_mat.camara c on c.id_camara = h.id_camara"
                    " where h.id_linha_producao = 1 and h.data_abate = '%1' order by c.codigo_camara limit 1")
                    .arg(dia))
                .toDouble();
        QVERIFY(historico > 0);
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                     .arg(historico));
        QVERIFY(valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                     " where id_historico_abertura_camara = %1")
                          .arg(historico))
                    .toInt() > 20);

        zunda::setSoundOutput(std::make_unique<SomGravado>(&sons));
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
        QCOMPARE(tela->cxGrid1DBTableView1->model()->rowCount(), total);
        QCOMPARE(itens().RecNo(), 1);
        // Serial reader and pH meter: lamps green, no bar-code panel, the pH is not typed.
        QVERIFY(tela->ComPortLeitor->conectada());
        QVERIFY(tela->ComPortLeitorPH->conectada());
        QCOMPARE(tela->ComLed3->state(), zunda::StatusLamp::State::On);
        QCOMPARE(tela->ComLedPH->state(), zunda::StatusLamp::State::On);
        QCOMPARE(tela->ComLedPH->toolTip(), QStringLiteral("Ativo"));
        QVERIFY(tela->pnlCodigoBarra->isHidden());
        QVERIFY(tela->cxGrid1DBTableView1VALOR_PH->readOnly);
        // Company 1 checks weighings ("Conferir"); without weighing mode its controls are hidden.
        QVERIFY(tela->cxGgridConferirPesagem->visible);
        QVERIFY(!tela->cxGridColunaPeso->visible);
        QVERIFY(!tela->botaoVisivel(tela->btnAbrirPesagem));
        QVERIFY(tela->lblMensagem->isHidden());
        QVERIFY(!tela->dbCamara->isEnabled());
        QCOMPARE(tela->vFuncionamentoColetorPH, 1.0);
        // Read-only columns and the pH read by the meter take no cell focus: it goes on to the next column.
        zunda::DataGrid* g = tela->cxGrid1DBTableView1;
        for (zunda::DataGridColumn* c :
             {tela->cxGrid1DBTableView1LOTE_SEQ_BANDA, tela->cxGrid1DBTableView1VALOR_PH,
              tela->cxGrid1DBTableView1STATUS}) {
            g->setCurrentIndex(g->model()->index(2, g->columnIndex(c)));
            const zunda::DataGridColumn* foco = g->column(g->currentIndex().column());
            QVERIFY(foco == tela->cxGrid1DBTableView1Selecionado ||
                    foco == tela->cxGrid1DBTableView1Column1 || foco == tela->cxGgridConferirPesagem);
            QCOMPARE(g->currentIndex().row(), 2);
        }
        QCOMPARE(itens().RecNo(), 3);
        // F8 goes to the tare; the key is not consumed.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), Qt::Key_F8);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tela->edtTara));
        // Ticking one row in the grid is stored nowhere and does not reload; a reading then shows the
        // rows as a reload does, without ticks.
        const QModelIndex tick = g->model()->index(4, g->columnIndex(tela->cxGrid1DBTableView1Selecionado));
        QVERIFY(g->model()->setData(tick, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(itens().valueAt(4, itens().fieldIndex(QStringLiteral("SELECIONADO"))).toInt(), 1);
        QVERIFY(!itens().UpdatesPending());
        QVERIFY(erros.isEmpty());
        QCOMPARE(tela->DBText3->text(),
                 valor(QStringLiteral(
                     "select descricao from zunda_pcp.linha_producao where id_linha_producao = 1")));
        fecharTela();
        QVERIFY(!PortaSerial::caminhoEmUso(QFileInfo(medidor->b()).canonicalFilePath()));
    }

    void abreEFechaPelaEntrada()
    {
        Modais modais;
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
        tela->DBEdit2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tela->DBEdit2);
        QTest::keyClick(tela->DBEdit2, Qt::Key_F3);
        QVERIFY(escolhido);
        Query& m = *mestre->query();
        QCOMPARE(m.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).AsString(), codigoInspetor);
        QCOMPARE(m.FieldByName(QStringLiteral("NOME_ENTIDADE")).AsString(), nome);
        QCOMPARE(tela->DBText2->text(), nome);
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
        // A few ticked rows: after a reading the screen shows what a reload shows, where no row is ticked.
        tela->marcarLinhas(1);
        QVERIFY(!itens().UpdatesPending());

        QVERIFY(leitorDev->escrever((codigo(a.first, a.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(a));
        QCOMPARE(tela->cxGrid1DBTableView1->currentIndex().row(), itens().RecNo() - 1);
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
            tela->btnAbrirPesagem->setText(QStringLiteral("F1-E&ncerrar Pesagem")); // the weighing is open
        const int antes = itens().RecNo();
        {
            Modais modais;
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
        QVERIFY(tela->lblMensagem->text().isEmpty());
        QVERIFY(!tela->btnConfirma->isEnabled());
    }

    void idForaDoInteiro()
    {
        abrirTela();
        QVERIFY(leitorDev->escrever("R999999999999912\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        QVERIFY(erros.first().contains(QStringLiteral("não é um valor inteiro válido")));
        QVERIFY(tela->lblMensagem->text().isEmpty());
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
        QVERIFY(!tela->pnlCodigoBarra->isHidden());
        QVERIFY(!tela->ComPortLeitor->conectada());
        QVERIFY(!tela->cxGrid1DBTableView1VALOR_PH->readOnly);
        auto digitar = [](const QString& texto) {
            for (QChar c : texto)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        };
        const auto i = item(coletor ? 10 : 12);
        const auto proximo = item(coletor ? 11 : 13);

        // The reader types the code into the edit and Enter leaves it.
        tela->edtCodBar->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tela->edtCodBar);
        digitar(codigo(i.first, i.second));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(localizado(i));
        QTRY_VERIFY(tela->edtCodBar->text().isEmpty());
        zunda::DataGrid* g = tela->cxGrid1DBTableView1;
        const int colPH = g->columnIndex(tela->cxGrid1DBTableView1VALOR_PH);
        if (coletor) {
            // The located half carcass opens its pH cell; Enter stores it and goes back to the code.
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->parentWidget() == g->viewport());
            QCOMPARE(g->currentIndex().column(), colPH);
            digitar(QStringLiteral("5.71"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(phNoBanco(i), QStringLiteral("5.71"));
            QTRY_COMPARE(QApplication::focusWidget(), tela->edtCodBar);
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
            Modais modais;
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
            Modais modais;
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

    void conexaoPerdida()
    {
        abrirTela();
        const auto i = item(40);
        QVERIFY(leitorDev->escrever((codigo(i.first, i.second) + QStringLiteral("\r\n")).toLatin1()));
        QTRY_VERIFY(localizado(i));
        QTest::qWait(20);
        tdb.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(db->Handle())));
        QVERIFY(medidorDev->escrever("0601\r\n"));
        QTRY_COMPARE(erros.size(), 1);
        // The reading stays on the row, in the screen only.
        QVERIFY(localizado(i));
        QCOMPARE(itens().FieldByName(QStringLiteral("VALOR_PH")).AsFloat(), 6.01);
        QVERIFY(itens().State() == DataSetState::Edit || itens().UpdatesPending());
        QVERIFY(phNoBanco(i).isEmpty());

        // With the connection back, the next post stores it.
        db->Close();
        db->Open(conninfo);
        erros.clear();
        zunda::runGuarded(nullptr, [&] {
            if (itens().State() == DataSetState::Edit)
                itens().Post();
            else
                itens().ApplyUpdates();
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        QCOMPARE(phNoBanco(i), QStringLiteral("6.01"));
        comparaComRecarga();
    }
};

QTEST_MAIN(TstDigitacaoPHDetalhe)
#include "tst_digitacaophdetalhe.moc"
