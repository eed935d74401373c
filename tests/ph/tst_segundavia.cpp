// Second copy of hock labels from the collection screen (F3) in weighing mode: the password proof, the
// permission, the label message window and the ticked rows printed in the grid's order through a
// field-based layout to LPT1, a pseudo-terminal read here as the printer reads it.
#include "PartesTela.h"
#include "ParPty.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "devices/PortaSerial.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_VerificaSenha.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "labels/U_MensagemEtiqueta.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include <memory>

using namespace zunda::db;

namespace {

class SemSom : public zunda::SoundOutput
{
public:
    bool playWave(const QString&) override { return true; }
    void beep() override {}
};

// Answers the windows F3 opens: the password proof with the login given, the label message window with
// LPT1, every message acknowledged and kept.
class Atendente : public QObject
{
public:
    QStringList textos;
    Atendente(QString usuario, QString senha) : m_usuario(std::move(usuario)), m_senha(std::move(senha))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { responder(); });
        m_timer.start(20);
    }

private:
    void responder()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || qobject_cast<TF_DigitacaoPHDetalhe*>(w))
            return;
        if (auto* s = qobject_cast<TF_VerificaSenha*>(w)) {
            if (s->property("respondida").toBool())
                return;
            s->setProperty("respondida", true);
            s->Usuario->setText(m_usuario);
            s->Senha->setText(m_senha);
            QTimer::singleShot(0, s, [s] { s->SpeedButton2Click(); });
        } else if (auto* j = qobject_cast<zunda::labels::TF_MensagemEtiqueta*>(w)) {
            if (j->property("respondida").toBool())
                return;
            j->setProperty("respondida", true);
            textos << j->objectName();
            j->ComboBox1->setCurrentText(QStringLiteral("LPT1"));
            QTimer::singleShot(0, j->SpeedButton1, &QPushButton::click);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            textos << box->text();
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        } else if (auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"))) {
            textos << msg->text();
            w->close();
        } else {
            textos << w->objectName();
            w->close();
        }
    }

    QString m_usuario;
    QString m_senha;
    QTimer m_timer;
};

} // namespace

class TstSegundaVia : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    std::unique_ptr<Database> db;
    QTemporaryDir dados;
    std::unique_ptr<ParPty> balanca, leitor, medidor, impressora;
    std::unique_ptr<Dispositivo> impressoraDev;
    double historico = 0;
    QStringList erros;

    QString valor(const QString& sql)
    {
        PGconn* c = tdb.connectAdmin();
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            qWarning() << PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
        return v;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        const QString estacao = TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION"));
        qputenv("ClientName", estacao.toUtf8());
        qputenv("ZUNDA_DATA", dados.path().toUtf8());
        qputenv("XDG_CACHE_HOME", dados.filePath(QStringLiteral("cache")).toUtf8());
        auto par = [this](const char* nome) {
            auto p =
                std::make_unique<ParPty>(dados.filePath(QString::fromLatin1(nome) + QStringLiteral("Dev")),
                                         dados.filePath(QString::fromLatin1(nome) + QStringLiteral("App")));
            return p->iniciar() ? std::move(p) : nullptr;
        };
        balanca = par("balanca");
        leitor = par("leitor");
        medidor = par("medidor");
        impressora = par("impressora");
        QVERIFY(balanca && leitor && medidor && impressora);
        QFile mapa(dados.filePath(QStringLiteral("ports.ini")));
        QVERIFY(mapa.open(QIODevice::WriteOnly));
        mapa.write(QStringLiteral("COM1=%1\nCOM2=%2\nCOM3=%3\n")
                       .arg(balanca->b(), leitor->b(), medidor->b())
                       .toUtf8());
        mapa.close();
        MapaPortas::recarregar();
        MapaPortas::definir(QStringLiteral("LPT1"), impressora->b());
        impressoraDev = std::make_unique<Dispositivo>(impressora->a());
        QVERIFY(impressoraDev->aberto());

        // Weighing mode (where the second copy's button lives); company 1 prints the hock label with a
        // field-based layout, two copies, found by the carcass weighing.
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        tdb.exec(
            QStringLiteral("INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, "
                           "tipo, sql) VALUES"
                           " (990, 'GARRAO TEXTO', 0, 1, 'E', $s$SELECT r.id_registro_abate AS \"REG\""
                           " FROM zunda_pec.registro_abate r WHERE r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM"
                           " AND r.data_abate = :DATA_ABATE$s$)"));
        tdb.exec(QStringLiteral("INSERT INTO zunda_ven.layout_exp_registro (id_layout_exp_registro,"
                                " id_layout_exp, ordem, fixo) VALUES (9901, 990, 1, 0)"));
        tdb.exec(QStringLiteral(
            "INSERT INTO zunda_ven.layout_exp_campo (id_layout_exp_registro, ordem, tipo, formato, tamanho,"
            " conteudo, nome) VALUES (9901, 1, 'C', NULL, 7, 'GARRAO', 'G'),"
            " (9901, 2, 'V', 'FM0000000000000', 13, 'REG', 'R')"));
        tdb.exec(QStringLiteral("UPDATE zunda_pec.parametros SET layout_etiqueta_classificacao = 990,"
                                " quantidade_etiquetas = 2, local_imp_etq_rastreabilidade = 1"
                                " WHERE codigo_empresa = 1"));
        const QString dia = valor(QStringLiteral(
            "select max(data_abate) from zunda_pec.registro_abate where id_linha_producao = 1"));
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
                     .arg(dia));
        historico =
            valor(QStringLiteral(
                      "select h.id_historico_abertura_camara from zunda_pec.historico_abertura_camara h"
                      " join zunda_mat.camara c on c.id_camara = h.id_camara"
                      " where h.id_linha_producao = 1 and h.data_abate = '%1'"
                      " order by c.codigo_camara limit 1")
                      .arg(dia))
                .toDouble();
        QVERIFY(historico > 0);
        tdb.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)")
                     .arg(historico));

        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.conninfoAs(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")),
                                TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD"))));
        zunda::setSoundOutput(std::make_unique<SemSom>());
        zunda::setErrorPresenter(
            [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    void cleanupTestCase()
    {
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
        QTest::newRow("two ticked rows, printed in the grid's order")
            << "OPERATOR"
            << "OPERATOR_PASSWORD" << QList<int>{6, 1} << QStringLiteral("Etiqueta Gerada com Sucesso!")
            << true;
        QTest::newRow("nothing ticked") << "OPERATOR"
                                        << "OPERATOR_PASSWORD" << QList<int>{}
                                        << QStringLiteral("É Necessário Selecionar uma etiqueta para a "
                                                          "Impressão da Segunda Via!")
                                        << false;
        QTest::newRow("a login without the second-copy right")
            << "INSPETOR"
            << "INSPETOR_PASSWORD" << QList<int>{2} << permissao << false;
    }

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
        Atendente atendente(login, TestDatabase::credential(QStringLiteral("ZUNDA_") + senha));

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
        QTRY_VERIFY(tela.leitorCodigo->porta()->conectada());

        Query& itens = *tela.Q_Historico_Abertura_Camara_Item;
        zunda::DataGrid* g = parte<zunda::DataGrid>(&tela, "cxGrid1DBTableView1");
        const int colMarca =
            g->columnIndex(parte<zunda::DataGridColumn>(&tela, "cxGrid1DBTableView1Selecionado"));
        QStringList esperado;
        QList<int> emOrdem = marcadas;
        std::sort(emOrdem.begin(), emOrdem.end());
        for (int linha : marcadas)
            QVERIFY(g->model()->setData(g->model()->index(linha, colMarca), Qt::Checked, Qt::CheckStateRole));
        for (int linha : imprime ? emOrdem : QList<int>{}) {
            const QString reg =
                QString::number(
                    itens.valueAt(linha, itens.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toDouble(),
                    'f', 0)
                    .rightJustified(13, u'0');
            esperado << QStringLiteral("GARRAO ") + reg << QStringLiteral("GARRAO ") + reg;
        }
        g->setFocus();
        g->setCurrentIndex(g->model()->index(3, colMarca));
        const int antes = itens.RecNo();

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &tela, Qt::Key_F3);
        QTRY_VERIFY2(atendente.textos.contains(mensagem), qPrintable(atendente.textos.join(u'\n')));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        // The printer got exactly the ticked carcasses' lines, copies together, in the grid's order.
        const QByteArray saida = impressoraDev->ler(imprime ? 3000 : 500);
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

QTEST_MAIN(TstSegundaVia)
#include "tst_segundavia.moc"
