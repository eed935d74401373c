// One pH reading end to end, as on the plant floor: the host's session rows, libzunda_ph loaded with
// QLibrary, the chamber history list of the demo day, "Preencher Planilha" on a chamber, and on the
// collection screen a bar code from the serial reader (or typed), a pH string from the meter, checked in
// the database through a connection of its own. The library's classes are hidden: its windows are found
// by object name, as a tester finds them.

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "GradeDeDados.h"
#include "MeiaCarcaca.h"
#include "Modais.h"

namespace {

constexpr int kPrazo = 15000; // ms; the collection screen opens ports and reads a few thousand rows

} // namespace

class TstE2EPH : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QTemporaryDir dados;
    std::unique_ptr<ParPty> leitor, medidor;
    std::unique_ptr<Dispositivo> leitorDev, medidorDev;
    QString estacao;
    QString historico;

    QString doHistorico(const QString& coluna)
    {
        return tdb.valor(QStringLiteral("select %1::text from zunda_pec.historico_abertura_camara"
                                        " where id_historico_abertura_camara = $1")
                             .arg(coluna),
                         {historico});
    }

    // The n-th half carcass of the history by record and side.
    Meia item(int n) { return meiaDoHistorico(tdb, historico, n); }

    static bool naLinhaAtual(const Grade& g, const Meia& m)
    {
        const int l = g.atual();
        return l >= 0 && g.valor(l, QStringLiteral("ID_REGISTRO_ABATE")).toLongLong() == m.id &&
               g.valor(l, QStringLiteral("BANDA")).toInt() == m.banda;
    }

    // On the open collection screen: the half carcass by the reader or typed, then its pH from the meter.
    void coletar(QWidget* tela, const Meia& meia, const QString& leituraPH, const QString& phEsperado,
                 bool digitado)
    {
        QVERIFY2(meia.id > 0, "the chamber has half carcasses");
        Grade g{tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"))};
        QVERIFY(g.view && g.proxy());
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::number(g.linhas()),
            tdb.valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                     " where id_historico_abertura_camara = $1"),
                      {historico}),
            kPrazo);
        QVERIFY(!naLinhaAtual(g, meia));
        // The meter's port is open (and the reader's when it is a serial one).
        QWidget* lampadaPH = tela->findChild<QWidget*>(QStringLiteral("ComLedPH"));
        QVERIFY(lampadaPH);
        QTRY_COMPARE_WITH_TIMEOUT(lampadaPH->toolTip(), QStringLiteral("Ativo"), kPrazo);
        QWidget* painel = tela->findChild<QWidget*>(QStringLiteral("pnlCodigoBarra"));
        auto* edit = tela->findChild<QLineEdit*>(QStringLiteral("edtCodBar"));
        QVERIFY(painel && edit);
        QCOMPARE(painel->isVisible(), digitado);

        if (digitado) {
            tela->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(tela));
            edit->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
            QTest::keyClicks(edit, codigoDeBarras(meia));
            QTest::keyClick(edit, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(naLinhaAtual(g, meia), kPrazo);
            QTRY_VERIFY(edit->text().isEmpty());
        } else {
            QWidget* lampadaLeitor = tela->findChild<QWidget*>(QStringLiteral("ComLed3"));
            QVERIFY(lampadaLeitor);
            QTRY_COMPARE_WITH_TIMEOUT(lampadaLeitor->toolTip(), QStringLiteral("Ativo"), kPrazo);
            QVERIFY(leitorDev->escrever((codigoDeBarras(meia) + QStringLiteral("\r\n")).toLatin1()));
            QTRY_VERIFY_WITH_TIMEOUT(naLinhaAtual(g, meia), kPrazo);
        }
        QVERIFY(doItem(tdb, historico, QStringLiteral("valor_ph"), meia).isEmpty());

        QVERIFY(medidorDev->escrever(leituraPH.toLatin1()));
        QTRY_COMPARE_WITH_TIMEOUT(doItem(tdb, historico, QStringLiteral("valor_ph"), meia), phEsperado,
                                  kPrazo);
        // The row stays current and shows what the database classified.
        QVERIFY(naLinhaAtual(g, meia));
        const QString classe = doItem(tdb, historico, QStringLiteral("resultado_classificacao"), meia);
        QVERIFY(!classe.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(g.mostrado(g.atual(), QStringLiteral("RESULTADO_CLASSIFICACAO")), classe,
                                  kPrazo);
        QCOMPARE(g.valor(g.atual(), QStringLiteral("VALOR_PH")).toDouble(), phEsperado.toDouble());
    }

    // "Preencher Planilha" on the chosen history (which generates its items); coletar runs on the
    // n-th half carcass inside the screen's modal loop, which is then closed with "Sair" (its question
    // to save answered Yes). textos: the messages shown meanwhile.
    void preencher(QWidget* lista, int ordem, const QString& leituraPH, const QString& ph, bool digitado,
                   QStringList* textos)
    {
        Modais modais;
        bool abriu = false;
        bool concluiu = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            coletar(tela, item(ordem), leituraPH, ph, digitado);
            concluiu = !QTest::currentTestFailed();
            if (auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                sair->click();
        });
        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(botao);
        QCOMPARE(botao->text(), QStringLiteral("&Preencher Planilha"));
        QVERIFY(botao->isEnabled());
        botao->click(); // returns when the collection screen has closed
        *textos = modais.textos;
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
        QVERIFY(concluiu);
        QVERIFY2(!QApplication::activeModalWidget(), "the collection screen closed");
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        // The workstation the library computes is the one the demo's device parameters were written for.
        estacao = prepararEstacao(dados.path());
        QVERIFY(!estacao.isEmpty());
        // The demo plant records pH without weighing; say so in case the demo ever changes.
        tdb.exec(QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N'"));
        QVERIFY(tdb.valor(QStringLiteral(
                              "select count(*) from zunda_pcp.parametro_balanca"
                              " where estacao = $1 and porta_leitor = 'COM2' and porta_leitor_ph = 'COM3'"),
                          {estacao})
                    .toInt() > 0);

        leitor = parDeTeste(dados.path(), QStringLiteral("leitor"));
        medidor = parDeTeste(dados.path(), QStringLiteral("ph"));
        QVERIFY(leitor && medidor);
        QVERIFY(gravarMapaDePortas(
            dados.path(), {{QStringLiteral("COM2"), leitor.get()}, {QStringLiteral("COM3"), medidor.get()}}));
        leitorDev = std::make_unique<Dispositivo>(leitor->a());
        medidorDev = std::make_unique<Dispositivo>(medidor->a());
        QVERIFY(leitorDev->aberto());
        QVERIFY(medidorDev->aberto());
    }

    void umaLeituraDePH()
    {
        OperatorConnection conn(tdb);
        conn.writeSessionRows(sessaoDoOperador());

        Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
        lib.DBSync(0, conn.handle(), 0);
        QCOMPARE(
            conn.exec(QStringLiteral("SELECT count(*) FROM zunda.zunda_session WHERE name LIKE '*BDE*%'")),
            QStringLiteral("0"));

        // The list, modeless: the demo day and the first line are chosen, the day's histories listed.
        lib.Ex_F_DigitacaoPH(0, 0);
        QPointer<QWidget> lista = findWindow(QStringLiteral("F_DigitacaoPH"), true);
        QVERIFY(lista);
        auto* linha = lista->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
        auto* data = lista->findChild<QDateEdit*>(QStringLiteral("cxDateEdit1"));
        QVERIFY(linha && data);
        const QString idLinha =
            tdb.valor(QStringLiteral("select id_linha_producao from zunda_pcp.linha_producao"
                                     " where descricao = $1"),
                      {linha->currentText()});
        QVERIFY2(!idLinha.isEmpty(), qPrintable(linha->currentText()));
        // It opens on the server's date; the demo's slaughter day is that day unless the clock passed
        // midnight since the test command loaded the demo.
        QCOMPARE(data->date().toString(Qt::ISODate), tdb.valor(QStringLiteral("select current_date::text")));
        const QString dia =
            tdb.valor(QStringLiteral("select max(data_abate)::text from zunda_pec.registro_abate"
                                     " where id_linha_producao = $1"),
                      {idLinha});
        listaNoDiaDaDemo(lista, dia);
        Grade camaras{lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"))};
        QVERIFY(camaras.view && camaras.proxy());
        const QString nHistoricos =
            tdb.valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara"
                                     " where id_linha_producao = $1 and data_abate = $2"),
                      {idLinha, dia});
        QVERIFY(nHistoricos.toInt() > 0);
        QTRY_COMPARE(QString::number(camaras.linhas()), nHistoricos);

        // The chamber with the lowest code; its row is chosen in the grid.
        QStringList ids;
        for (int r = 0; r < camaras.linhas(); ++r)
            ids << camaras.valor(r, QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).toString();
        historico = tdb.valor(QStringLiteral("select h.id_historico_abertura_camara::text"
                                             " from zunda_pec.historico_abertura_camara h"
                                             " join zunda_mat.camara c on c.id_camara = h.id_camara"
                                             " where h.id_historico_abertura_camara = any($1::numeric[])"
                                             " order by c.codigo_camara limit 1"),
                              {QStringLiteral("{%1}").arg(ids.join(u','))});
        const int linhaCamara = int(ids.indexOf(historico));
        QVERIFY2(linhaCamara >= 0, qPrintable(historico));
        camaras.view->setFocus();
        camaras.view->selectRow(linhaCamara);
        QTRY_COMPARE(camaras.atual(), linhaCamara);
        QVERIFY(doHistorico(QStringLiteral("data_inicio_coleta")).isEmpty());

        // Round 1: the serial reader and the meter.
        const int ordem = 7;
        QStringList textos;
        preencher(lista, ordem, QStringLiteral("0562\r\n"), QStringLiteral("5.62"), false, &textos);
        if (QTest::currentTestFailed())
            return;
        // Closing asked to save the collection moments; saved, they are in the database.
        QCOMPARE(textos, QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
        const QString inicio = doHistorico(QStringLiteral("data_inicio_coleta"));
        const QString fim = doHistorico(QStringLiteral("data_fim_coleta"));
        QVERIFY(!inicio.isEmpty());
        QVERIFY(!fim.isEmpty());
        QVERIFY(inicio <= fim);

        // Round 2: the bar code typed (the workstation's reader set to typing), the pH from the meter.
        // The collection stamps are kept to the second: a round in the same second as the first changes
        // no value and rightly asks nothing, so let the clock move on first.
        QTest::qWait(1100);
        tdb.exec(
            QStringLiteral("UPDATE zunda_pcp.parametro_balanca SET tipo_leitor = 'T' WHERE estacao = '%1'")
                .arg(estacao));
        preencher(lista, ordem + 5, QStringLiteral("0571\r\n"), QStringLiteral("5.71"), true, &textos);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(textos, QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
        QCOMPARE(doHistorico(QStringLiteral("data_inicio_coleta")), inicio);
        QVERIFY(doHistorico(QStringLiteral("data_fim_coleta")) >= fim);
        QCOMPARE(doItem(tdb, historico, QStringLiteral("valor_ph"), item(ordem)), QStringLiteral("5.62"));

        lista->close();
        lib.sair();
        QVERIFY2(!lista, "LibExit frees the list");
        QVERIFY(!findWindow(QStringLiteral("F_DigitacaoPHDetalhe")));
        QCOMPARE(PQstatus(conn.get()), CONNECTION_OK); // the host's session was only borrowed
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstE2EPH t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_ph.moc"
