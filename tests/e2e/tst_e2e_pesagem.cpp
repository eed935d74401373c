// Chilled weighing end to end, as on the plant floor: libzunda_ph loaded with QLibrary, the demo plant in
// weighing mode, the device simulator playing the bar-code reader, the pH meter and the rail scale on
// pseudo-terminals, the collection screen opened from
// the chamber history list. Checked in the database through connections of its own. The library's
// classes are hidden: its windows are found by object name, as a tester finds them.
#include <QAbstractProxyModel>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTranslator>
#include <QTimer>
#include <QToolButton>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "MeiaCarcaca.h"
#include "Modais.h"
#include "SimuladorDispositivos.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kPrazo = 15000; // ms

} // namespace

class TstE2EPesagem : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QTemporaryDir dados;
    QString estacao;
    QString historico;
    std::unique_ptr<SimuladorDispositivos> sim;
    Modais* m_modais = nullptr; // the messages of the screen open now

    // Quarters in force of the side with their entry lots and slaughter-lot links: count|sum of weights.
    QString quartos(const Meia& m)
    {
        return tdb.valor(
            QStringLiteral("select count(*) || '|' || coalesce(sum(l.peso), 0) || '|' ||"
                           " count(ll.id_lote_entrada) from zunda_pcp.quarteio q"
                           " join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                           " left join zunda_pcp.lote_entrada_lote_abate ll"
                           "   on ll.id_lote_entrada = q.id_lote_entrada"
                           " where q.id_registro_abate = $1 and q.banda = $2 and q.data_estorno is null"),
            {QString::number(m.id), QString::number(m.banda)});
    }

    Meia item(int n) { return meiaDoHistorico(tdb, historico, n); }

    // "Preencher Planilha" on the chosen history; naTela runs inside the collection screen's modal loop,
    // which is then closed with "Sair" (its question to save answered Yes).
    // With atraso each message stays open that long (ms) before it is answered.
    void preencher(QWidget* lista, const std::function<void(QWidget*)>& naTela, QStringList* textos,
                   int atraso = 0)
    {
        Modais modais(QMessageBox::Yes,
                      {QStringLiteral("F_DigitacaoPHDetalhe"), QStringLiteral("F_DigitacaoPH"),
                       QStringLiteral("F_DigitacaoPHDetalheBalanca"),
                       QStringLiteral("F_DigitacaoPHDetalheEstorno")});
        modais.atraso = atraso;
        m_modais = &modais;
        bool abriu = false;
        quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
            abriu = true;
            naTela(tela);
            if (auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                sair->click();
        });
        auto* botao = lista->findChild<QToolButton*>(QStringLiteral("B_Altera"));
        QVERIFY(botao && botao->isEnabled());
        botao->click();
        *textos = modais.textos;
        m_modais = nullptr;
        QVERIFY2(abriu, qPrintable(modais.textos.join(u'\n')));
    }

    // The weighing of one side over the serial scale: bar code from the reader, carcass hung, swinging,
    // settling: the automatic confirmation stores it.
    QByteArray bruto(const Meia& m, double quebra) { return pesoBruto(tdb, m, quebra); }

    // The side's shrink as stored, with two decimals and the plant's comma.
    QString quebraNoBanco(const Meia& m)
    {
        return tdb
            .valor(
                QStringLiteral("select to_char(round((1 - i.peso_liquido / case i.banda when 1 then c.peso1"
                               " else c.peso2 end) * 100, 2), 'FM990.00') from"
                               " zunda_pec.historico_abertura_camara_item i join zunda_pec.registro_abate r"
                               " using (id_registro_abate) join zunda_pec.carcaca_pesagem c using"
                               " (id_carcaca_pesagem) where i.id_historico_abertura_camara = $1"
                               " and i.id_registro_abate = $2 and i.banda = $3"),
                {historico, QString::number(m.id), QString::number(m.banda)})
            .replace(u'.', u',');
    }

    void pesar(QWidget* tela, SimuladorDispositivos& balanca, const Meia& m, const QByteArray& peso,
               bool marcada = false)
    {
        auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
        auto* lampada = tela->findChild<QWidget*>(QStringLiteral("ComLed3"));
        QTRY_COMPARE_WITH_TIMEOUT(lampada->toolTip(), QStringLiteral("Ativo"), kPrazo);
        (*sim)(leituraDoLeitor(m));
        QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                  qPrintable(m_modais->textos.join(u'\n')), kPrazo);
        balanca("hang " + peso);
        QTRY_VERIFY2_WITH_TIMEOUT(doItem(tdb, historico, QStringLiteral("peso_bruto"), m) ==
                                      QString::fromLatin1(peso),
                                  qPrintable(m_modais->textos.join(u'\n')), kPrazo);
        // The shrink against the slaughter weight, marked when it is outside the company's band.
        if (!marcada) {
            QTRY_COMPARE_WITH_TIMEOUT(mensagem->text(), QStringLiteral("Aguardando Leitura da Carcaça..."),
                                      kPrazo);
            return;
        }
        // The message line keeps its own text; the shrink summary tells the side's shrink.
        const QString quebra = quebraNoBanco(m);
        QTRY_COMPARE_WITH_TIMEOUT(mensagem->text(), QStringLiteral("Aguardando Leitura da Carcaça..."),
                                  kPrazo);
        QVERIFY2(tela->findChild<QLabel*>(QStringLiteral("lblQuebraRodape"))
                     ->text()
                     .endsWith(QStringLiteral("  Quebra %1 % fora da faixa (0,50 % a 4,00 %)!").arg(quebra)),
                 qPrintable(tela->findChild<QLabel*>(QStringLiteral("lblQuebraRodape"))->text()));
    }

    // The "Quebra %" cell of a side in the screen's item grid, as painted: its text and its background.
    static std::pair<QString, QVariant> celulaQuebra(QWidget* tela, const Meia& m)
    {
        Grade g{tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"))};
        if (!g.view || !g.proxy())
            return {};
        int coluna = -1;
        for (int c = 0; c < g.proxy()->columnCount(); ++c)
            if (g.proxy()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Quebra %"))
                coluna = c;
        const int linha = g.linhaDe(m);
        if (coluna < 0 || linha < 0 || g.view->isColumnHidden(coluna))
            return {};
        const QModelIndex celula = g.proxy()->index(linha, coluna);
        return {celula.data(Qt::DisplayRole).toString(), celula.data(Qt::BackgroundRole)};
    }

    // A key as the operator presses it: to the control that has the focus in the screen.
    static void tecla(QWidget* tela, Qt::Key k)
    {
        QWidget* alvo = QApplication::focusWidget();
        QTest::keyClick(alvo && alvo->window() == tela ? alvo : tela, k);
    }

    // The network scale's link is up: its socket, found by name, connected.
    static bool redeConectada(QWidget* tela)
    {
        for (auto* s : tela->findChildren<QTcpSocket*>(QStringLiteral("ssClientBalanca")))
            if (s->state() == QAbstractSocket::ConnectedState)
                return true;
        return false;
    }

    // The operator's session as the host opens it, the library loaded on it and the chamber history list
    // of the demo day open on its first chamber (historico).
    struct Sessao
    {
        explicit Sessao(const TestDatabase& tdb) : conn(tdb), lib(QStringLiteral(ZUNDA_PH_LIBRARY)) {}
        OperatorConnection conn;
        Biblioteca lib;
        QPointer<QWidget> lista;
    };

    void abrirLista(Sessao& s)
    {
        s.lista = abrirListaDoDia(tdb, s.conn, s.lib);
        QVERIFY(s.lista);
        historico = escolherPrimeiroHistorico(s.lista);
        QVERIFY(!historico.isEmpty());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE(tdb);
        QVERIFY(dados.isValid());
        // The workstation's work folder (where the scale choice is remembered) inside this test's folder.
        estacao = prepararEstacao(dados.path());
        QVERIFY(!estacao.isEmpty());
        tdb.exec(QStringLiteral(
            "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
        sim = std::make_unique<SimuladorDispositivos>(QStringLiteral(ZUNDA_DEVSIM));
        QVERIFY(sim->iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty")),
                              QStringLiteral("--write-port-map")}));
    }

    void pesagemResfriada()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> lista = sessao.lista;
        const QString operador = TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR"));

        // The screen generates the history's items when it opens.
        Meia a, b;
        QStringList textos;
        preencher(
            lista,
            [&](QWidget* tela) {
                auto* abrir = tela->findChild<QToolButton*>(QStringLiteral("btnAbrirPesagem"));
                auto* ordem = tela->findChild<QLabel*>(QStringLiteral("txtOrdemProducao"));
                auto* automatica = tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"));
                auto* liquido = tela->findChild<QLabel*>(QStringLiteral("txtPesoLiquido"));
                QVERIFY(abrir && ordem && automatica && liquido);
                QCOMPARE(abrir->text(), QStringLiteral("F1-&Abrir Pesagem"));
                a = item(3);
                b = item(4);
                QVERIFY(a.id > 0 && b.id > 0);
                QCOMPARE(ordem->text(), QStringLiteral("1"));
                // Closed weighing: a bar code is refused (its message waited for, so that F1 comes after it
                // however slow the machine is).
                (*sim)(leituraDoLeitor(a));
                QTRY_VERIFY_WITH_TIMEOUT(
                    !m_modais->textos.filter(QStringLiteral("É Necessário Abrir a Pesagem!")).isEmpty(),
                    20000);
                // F1 opens it; the first carcass needs no empty scale first.
                tecla(tela, Qt::Key_F1);
                QCOMPARE(abrir->text(), QStringLiteral("F1-E&ncerrar Pesagem"));
                automatica->setChecked(true);
                const QByteArray pesoA = bruto(a, 2.0);
                pesar(tela, *sim, a, pesoA);
                if (QTest::currentTestFailed())
                    return;
                const double tara = doItem(tdb, historico, QStringLiteral("tara"), a).toDouble();
                QVERIFY(tara > 0);
                const double liquidoA = QByteArray(pesoA).toDouble() - tara;
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), a),
                         QString::number(liquidoA, 'f', 3));
                QCOMPARE(doItem(tdb, historico, QStringLiteral("usuario_pesagem"), a), operador);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("tipo_pesagem"), a), QStringLiteral("B"));
                QCOMPARE(doItem(tdb, historico, QStringLiteral("id_tabela_pcp_tendal"), a),
                         QStringLiteral("1"));
                QCOMPARE(quartos(a), QStringLiteral("3|%1|3").arg(QString::number(liquidoA, 'f', 3)));

                // The same side again: refused.
                (*sim)(leituraDoLeitor(a));
                QTest::qWait(500);
                QCOMPARE(quartos(a).section(u'|', 0, 0), QStringLiteral("3"));

                // The next side while the first still hangs: no confirmation until the scale is empty.
                (*sim)(leituraDoLeitor(b));
                QTest::qWait(800);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), b), QStringLiteral("0.000"));
                (*sim)("off");
                QTest::qWait(600);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), b), QStringLiteral("0.000"));
                // A chilled weight far below the slaughter weight: stored, and marked on the message line.
                const QByteArray pesoB = bruto(b, 10.0);
                pesar(tela, *sim, b, pesoB, true);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(quartos(b).section(u'|', 0, 0), QStringLiteral("3"));
                // In the grid: the side outside the band has its shrink cell marked, the one inside has
                // its shrink shown unmarked.
                const auto [textoA, fundoA] = celulaQuebra(tela, a);
                const auto [textoB, fundoB] = celulaQuebra(tela, b);
                QCOMPARE(textoA, quebraNoBanco(a));
                QVERIFY2(!fundoA.isValid(), qPrintable(fundoA.value<QBrush>().color().name()));
                QCOMPARE(textoB, quebraNoBanco(b));
                QVERIFY(fundoB.canConvert<QBrush>() && fundoB.value<QBrush>().style() != Qt::NoBrush);
                // The footer follows the two weighings: mean, lowest and highest, one outside the band.
                const QString figuras =
                    tdb.valor(
                           QStringLiteral(
                               "select to_char(round(avg(q), 2), 'FM990.00') || '  menor ' ||"
                               " to_char(round(min(q), 2), 'FM990.00') || '  maior ' ||"
                               " to_char(round(max(q), 2), 'FM990.00') from (select (1 - i.peso_liquido /"
                               " case i.banda when 1 then c.peso1 else c.peso2 end) * 100 q from"
                               " zunda_pec.historico_abertura_camara_item i join zunda_pec.registro_abate r"
                               " using (id_registro_abate) join zunda_pec.carcaca_pesagem c using"
                               " (id_carcaca_pesagem) where i.id_historico_abertura_camara = $1"
                               " and i.peso_liquido > 0) x"),
                           {historico})
                        .replace(u'.', u',');
                QCOMPARE(tela->findChild<QLabel*>(QStringLiteral("lblQuebraRodape"))->text(),
                         QStringLiteral("Quebra %: média %1  fora da faixa (0,50 a 4,00): 1  Quebra %2 % fora"
                                        " da faixa (0,50 % a 4,00 %)!")
                             .arg(figuras, quebraNoBanco(b)));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(textos.filter(QStringLiteral("É Necessário Abrir a Pesagem!")).size() == 1,
                 qPrintable(textos.join(u'\n')));
        QVERIFY2(textos.filter(QStringLiteral("Carcaça já Pesada!")).size() == 1,
                 qPrintable(textos.join(u'\n')));
        lista->close();
        sessao.lib.sair();
    }

    // The serial scale unplugged in the middle of a weighing: one warning, the weight read before the loss
    // cannot be confirmed; plugged back, the port reopens by itself and the weighing goes on.
    void balancaSerialDesligada()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        Meia c;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* automatica = tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"));
                auto* confirma = tela->findChild<QPushButton*>(QStringLiteral("btnConfirma"));
                auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
                auto* visor = tela->findChild<QLabel*>(QStringLiteral("txtPesoBruto"));
                QVERIFY(automatica && confirma && mensagem && visor);
                c = item(5); // the screen generates the history's items when it opens
                QVERIFY(c.id > 0);
                automatica->setChecked(false); // the operator confirms with F5
                tecla(tela, Qt::Key_F1);
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                (*sim)(leituraDoLeitor(c));
                QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                          qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                (*sim)("hang " + bruto(c, 2.0));
                QTRY_VERIFY_WITH_TIMEOUT(confirma->isEnabled(), kPrazo); // a stable weight, ready to confirm
                QVERIFY(!visor->text().isEmpty());

                (*sim)("unplug");
                QTRY_VERIFY_WITH_TIMEOUT(!confirma->isEnabled(), kPrazo);
                QTRY_COMPARE_WITH_TIMEOUT(m_modais->textos.filter(QStringLiteral("\"COM1\"")).size(), 1,
                                          kPrazo);
                tecla(tela, Qt::Key_F5);
                // Another side hangs while the scale is away.
                const QByteArray depois = bruto(c, 1.0);
                (*sim)("hang " + depois);
                QTest::qWait(800);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), c), QStringLiteral("0.000"));

                (*sim)("plug");
                QTRY_VERIFY_WITH_TIMEOUT(confirma->isEnabled(), kPrazo);
                tecla(tela, Qt::Key_F5);
                QTRY_COMPARE_WITH_TIMEOUT(doItem(tdb, historico, QStringLiteral("peso_bruto"), c),
                                          QString::fromLatin1(depois), kPrazo);
                QCOMPARE(quartos(c).section(u'|', 0, 0), QStringLiteral("3"));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(textos.filter(QStringLiteral("\"COM1\"")).size() == 1, qPrintable(textos.join(u'\n')));
        sessao.lista->close();
        sessao.lib.sair();
    }

    // The screen's database connection killed while the confirmation waits inside the quartering: the
    // operator is told, nothing of the side is stored (neither its weights nor quarters), and once the screen
    // has connected again the same side is weighed as usual.
    void conexaoPerdidaNaConfirmacao()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        const int pid = PQbackendPID(sessao.conn.get());
        QVERIFY(pid > 0);
        Meia c;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                c = item(9); // the screen generates the history's items when it opens
                QVERIFY(c.id > 0);
                const QString antes = doItem(tdb, historico,
                                             QStringLiteral("row(peso_bruto, peso_liquido, tara,"
                                                            " usuario_pesagem, nome_terminal)"),
                                             c);
                tecla(tela, Qt::Key_F1);
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                (*sim)(leituraDoLeitor(c));
                QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                          qPrintable(m_modais->textos.join(u'\n')), kPrazo);

                // Another session holds the side's slaughter record, so the quartering waits there; the
                // screen's backend is ended while it waits, and then the record is let go.
                PGconn* trava = tdb.connectAdmin();
                PQclear(PQexec(trava, "BEGIN"));
                PQclear(PQexec(trava, QStringLiteral("SELECT 1 FROM zunda_pec.registro_abate"
                                                     " WHERE id_registro_abate = %1 FOR UPDATE")
                                          .arg(c.id)
                                          .toUtf8()
                                          .constData()));
                std::atomic<bool> terminado{false};
                std::atomic<bool> parar{false};
                std::thread matador([&] {
                    PGconn* admin = tdb.connectAdmin();
                    const QByteArray sql =
                        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = %1"
                                       " AND wait_event_type = 'Lock'")
                            .arg(pid)
                            .toUtf8();
                    // Given up after the usual time, so a screen that never waits there is not held forever.
                    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrazo);
                    while (!terminado && !parar && std::chrono::steady_clock::now() < limite) {
                        PGresult* r = PQexec(admin, sql.constData());
                        terminado = PQntuples(r) == 1;
                        PQclear(r);
                        if (!terminado)
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    PQclear(PQexec(trava, "ROLLBACK"));
                    PQfinish(admin);
                });
                struct Fim
                {
                    std::atomic<bool>& parar;
                    std::thread& matador;
                    PGconn* trava;
                    ~Fim()
                    {
                        parar = true;
                        matador.join();
                        PQfinish(trava);
                    }
                };
                {
                    const Fim fim{parar, matador, trava};
                    (*sim)("hang " + bruto(c, 2.0));
                    QTRY_VERIFY2_WITH_TIMEOUT(
                        !m_modais->textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).isEmpty(),
                        qPrintable(m_modais->textos.join(u'\n') + u'\n' +
                                   doItem(tdb, historico, QStringLiteral("peso_bruto"), c)),
                        kPrazo);
                }
                QVERIFY2(terminado, qPrintable(m_modais->textos.join(u'\n')));
                QCOMPARE(doItem(tdb, historico,
                                QStringLiteral("row(peso_bruto, peso_liquido, tara, usuario_pesagem,"
                                               " nome_terminal)"),
                                c),
                         antes);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), c), QStringLiteral("0.000"));
                QCOMPARE(quartos(c), QStringLiteral("0|0|0"));
                QCOMPARE(mensagem->text(), QStringLiteral("Aguardando Leitura da Carcaça..."));

                // The scale emptied and the side read again: weighed and quartered.
                (*sim)("off");
                QTest::qWait(600);
                pesar(tela, *sim, c, bruto(c, 2.0));
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(quartos(c).section(u'|', 0, 0), QStringLiteral("3"));
                QCOMPARE(doItem(tdb, historico, QStringLiteral("usuario_pesagem"), c),
                         TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).size() == 1 &&
                     textos.filter(QStringLiteral("Erro na Rotina de Pesagem")).isEmpty(),
                 qPrintable(textos.join(u'\n')));
        sessao.lista->close();
        sessao.lib.sair();
    }

    // The shrink summary as a fresh reading of the chamber gives it.
    QString rodapeEsperado()
    {
        const QString figuras = tdb.valor(
            QStringLiteral("select count(*) || '|' || coalesce(to_char(round(avg(q), 2), 'FM990.00') ||"
                           " '  menor ' || to_char(round(min(q), 2), 'FM990.00') || '  maior ' ||"
                           " to_char(round(max(q), 2), 'FM990.00'), '') || '|' ||"
                           " count(*) filter (where q < 0.5 or q > 4) from (select (1 - i.peso_liquido /"
                           " case i.banda when 1 then c.peso1 else c.peso2 end) * 100 q from"
                           " zunda_pec.historico_abertura_camara_item i join zunda_pec.registro_abate r"
                           " using (id_registro_abate) join zunda_pec.carcaca_pesagem c using"
                           " (id_carcaca_pesagem) where i.id_historico_abertura_camara = $1"
                           " and i.peso_liquido > 0) x"),
            {historico});
        if (figuras.section(u'|', 0, 0) == QLatin1String("0"))
            return QStringLiteral("Quebra %: nenhuma meia carcaça pesada");
        return QStringLiteral("Quebra %: média %1  fora da faixa (0,50 a 4,00): %2")
            .arg(figuras.section(u'|', 1, 1).replace(u'.', u','), figuras.section(u'|', 2, 2));
    }

    // A side weighed and reversed at once with F2 (the operator's last weighing) while it still hangs
    // on the scale: its code read again, it is weighed again; the shrink summary follows both.
    void estornoEPesagemDeNovo()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        Meia c;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* rodape = tela->findChild<QLabel*>(QStringLiteral("lblQuebraRodape"));
                QVERIFY(rodape);
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                c = item(11);
                QVERIFY(c.id > 0);
                tecla(tela, Qt::Key_F1);
                const QByteArray peso = bruto(c, 2.0);
                pesar(tela, *sim, c, peso);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(rodape->text(), rodapeEsperado());
                bool abriu = false;
                quandoModal(QStringLiteral("F_DigitacaoPHDetalheEstorno"), [&](QWidget* d) {
                    QTimer::singleShot(300, d, [&, d] {
                        abriu = true;
                        auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
                        if (ok && ok->isEnabled())
                            ok->click();
                        if (d->isVisible())
                            d->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
                    });
                });
                tecla(tela, Qt::Key_F2);
                QVERIFY(abriu);
                QVERIFY2(
                    m_modais->textos.contains(QStringLiteral("Estorno de Etiqueta realizado com sucesso!")),
                    qPrintable(m_modais->textos.join(u'\n')));
                QCOMPARE(quartos(c), QStringLiteral("0|0|0"));
                QCOMPARE(rodape->text(), rodapeEsperado());
                // Still hanging: read again, weighed again.
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                (*sim)(leituraDoLeitor(c));
                QTRY_VERIFY2_WITH_TIMEOUT(quartos(c).section(u'|', 0, 0) == QLatin1String("3"),
                                          qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_bruto"), c), QString::fromLatin1(peso));
                QTRY_COMPARE_WITH_TIMEOUT(rodape->text(), rodapeEsperado(), kPrazo);
                (*sim)("off");
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        sessao.lista->close();
        sessao.lib.sair();
    }

    // The language switched to Spanish while the screen is open with the weighing closed: the weighing
    // is still closed (the F1 caption in the new language) and a bar code is refused.
    void idiomaTrocadoComPesagemFechada()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        // The library's own Spanish catalogues, from its resources, as its language switch installs them.
        std::vector<std::unique_ptr<QTranslator>> tradutores;
        QDirIterator it(QStringLiteral(":/i18n"), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(QLatin1String("_es.qm")))
                continue;
            auto t = std::make_unique<QTranslator>();
            QVERIFY(t->load(f));
            tradutores.push_back(std::move(t));
        }
        QVERIFY(!tradutores.empty());
        const auto remover = qScopeGuard([&] {
            for (auto& t : tradutores)
                QCoreApplication::removeTranslator(t.get());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        });
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* abrir = tela->findChild<QToolButton*>(QStringLiteral("btnAbrirPesagem"));
                auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
                QCOMPARE(abrir->text(), QStringLiteral("F1-&Abrir Pesagem"));
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                for (auto& t : tradutores)
                    QCoreApplication::installTranslator(t.get());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
                const QString fechada =
                    QCoreApplication::translate("TF_DigitacaoPHDetalhe", "F1-&Abrir Pesagem");
                QVERIFY(fechada != QLatin1String("F1-&Abrir Pesagem"));
                QCOMPARE(abrir->text(), fechada);
                const int antes = m_modais->textos.size();
                (*sim)(leituraDoLeitor(item(14)));
                QTRY_VERIFY2_WITH_TIMEOUT(m_modais->textos.size() > antes, qPrintable(mensagem->text()),
                                          kPrazo);
                QVERIFY2(
                    m_modais->textos.last().contains(
                        QCoreApplication::translate("TF_DigitacaoPHDetalhe", "É Necessário Abrir a Pesagem! ")
                            .trimmed()),
                    qPrintable(m_modais->textos.join(u'\n')));
                QVERIFY(mensagem->text().isEmpty());
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        sessao.lista->close();
        sessao.lib.sair();
    }

    // Leaving with the inspector typed, and "Cancel" to the question whether to save it: the screen stays
    // open and the weighing goes on with the same scale.
    void fecharCanceladoMantemBalanca()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        const QString inspetor = tdb.valor(QStringLiteral(
            "select c.codigo_entidade::text from zunda_ven.entidade c join zunda_rh.funcionario f"
            " on c.id_entidade = f.id_entidade order by c.codigo_entidade limit 1"));
        Meia c;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* edit = tela->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
                QVERIFY(edit);
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                c = item(13);
                QVERIFY(c.id > 0);
                tela->activateWindow();
                edit->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), edit);
                edit->selectAll();
                QTest::keyClicks(edit, inspetor);
                tecla(tela, Qt::Key_F1);
                m_modais->setResposta(QMessageBox::Cancel);
                const int antes = m_modais->textos.size();
                tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
                QTRY_VERIFY_WITH_TIMEOUT(m_modais->textos.size() > antes, kPrazo);
                m_modais->setResposta(QMessageBox::Yes);
                QVERIFY(tela->isVisible());
                pesar(tela, *sim, c, bruto(c, 2.0));
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(quartos(c).section(u'|', 0, 0), QStringLiteral("3"));
                (*sim)("off");
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        sessao.lista->close();
        sessao.lib.sair();
    }

    // Automatic weighing and a confirmation the database refuses while its box stays open: the scale's
    // strings that keep coming meanwhile try nothing more. One carcass, one attempt, one box.
    void umaTentativaUmaCaixa()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        Meia c;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                c = item(12);
                QVERIFY(c.id > 0);
                tdb.exec(
                    QStringLiteral("INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, origem)"
                                   " VALUES (%1, %2, 0, 'G')")
                        .arg(c.id)
                        .arg(c.banda));
                tecla(tela, Qt::Key_F1);
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                (*sim)(leituraDoLeitor(c));
                QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                          qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                (*sim)("hang " + bruto(c, 2.0));
                QTRY_VERIFY2_WITH_TIMEOUT(
                    !m_modais->textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).isEmpty(),
                    qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                // The scale keeps sending its stable weight well after the box was answered.
                QTest::qWait(2500);
                QCOMPARE(m_modais->textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).size(), 1);
                QCOMPARE(doItem(tdb, historico, QStringLiteral("peso_liquido"), c), QStringLiteral("0.000"));
                (*sim)("off");
            },
            &textos, 1500);
        tdb.exec(QStringLiteral("DELETE FROM zunda_pcp.quarteio WHERE id_registro_abate = %1 AND banda = %2"
                                " AND origem = 'G' AND id_lote_entrada IS NULL")
                     .arg(c.id)
                     .arg(c.banda));
        if (QTest::currentTestFailed())
            return;
        sessao.lista->close();
        sessao.lib.sair();
    }

    // The quality inspector typed (the chamber history is being edited) and the quartering refused by the
    // database (the side already has a quarter): the confirmation stores nothing of itself, neither the
    // weighing stamp on the side nor a quarter; the inspector typed is stored by its own save.
    void quarteioRecusadoComMestreEmEdicao()
    {
        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        (*sim)("off");
        const QString inspetor = tdb.valor(QStringLiteral(
            "select c.codigo_entidade::text from zunda_ven.entidade c join zunda_rh.funcionario f"
            " on c.id_entidade = f.id_entidade order by c.codigo_entidade desc limit 1"));
        QVERIFY(!inspetor.isEmpty());
        Meia c;
        QString antes;
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                auto* mensagem = tela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
                auto* edit = tela->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
                QVERIFY(mensagem && edit);
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                c = item(10);
                QVERIFY(c.id > 0);
                antes = doItem(tdb, historico,
                               QStringLiteral("row(peso_bruto, peso_liquido, tara, usuario_pesagem,"
                                              " tipo_pesagem, nome_terminal)"),
                               c);
                // A quarter of the side that the screen does not know of: the quartering refuses it.
                tdb.exec(
                    QStringLiteral("INSERT INTO zunda_pcp.quarteio (id_registro_abate, banda, peca, origem)"
                                   " VALUES (%1, %2, 0, 'G')")
                        .arg(c.id)
                        .arg(c.banda));
                tela->activateWindow();
                edit->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), edit);
                edit->selectAll();
                QTest::keyClicks(edit, inspetor);
                QTest::keyClick(edit, Qt::Key_Tab); // leaving the edit puts the inspector in the row
                tecla(tela, Qt::Key_F1);
                QTRY_COMPARE_WITH_TIMEOUT(tela->findChild<QWidget*>(QStringLiteral("ComLed3"))->toolTip(),
                                          QStringLiteral("Ativo"), kPrazo);
                (*sim)(leituraDoLeitor(c));
                QTRY_VERIFY2_WITH_TIMEOUT(mensagem->text() == QStringLiteral("Aguardando Pesagem Carcaça..."),
                                          qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                (*sim)("hang " + bruto(c, 2.0));
                QTRY_VERIFY2_WITH_TIMEOUT(
                    !m_modais->textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).isEmpty(),
                    qPrintable(m_modais->textos.join(u'\n')), kPrazo);
                QCOMPARE(doItem(tdb, historico,
                                QStringLiteral("row(peso_bruto, peso_liquido, tara, usuario_pesagem,"
                                               " tipo_pesagem, nome_terminal)"),
                                c),
                         antes);
                QCOMPARE(tdb.valor(QStringLiteral("select count(*)::text from zunda_pcp.quarteio"
                                                  " where id_registro_abate = $1 and banda = $2"),
                                   {QString::number(c.id), QString::number(c.banda)}),
                         QStringLiteral("1"));
                QCOMPARE(
                    tdb.valor(QStringLiteral(
                                  "select c.codigo_entidade::text"
                                  " from zunda_pec.historico_abertura_camara h"
                                  " join zunda_ven.entidade c on c.id_entidade = h.id_entidade_funcionario"
                                  " where h.id_historico_abertura_camara = $1"),
                              {historico}),
                    inspetor);
                (*sim)("off");
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(textos.filter(QStringLiteral("Erro ao Executar a pesagem : ")).size() == 1,
                 qPrintable(textos.join(u'\n')));
        tdb.exec(QStringLiteral("DELETE FROM zunda_pcp.quarteio WHERE id_registro_abate = %1 AND banda = %2"
                                " AND origem = 'G' AND id_lote_entrada IS NULL")
                     .arg(c.id)
                     .arg(c.banda));
        sessao.lista->close();
        sessao.lib.sair();
    }

    // F6 chooses the network scale: used at once, remembered in the workstation file and used at the next
    // opening; a network scale that goes silent while the weighing is open is told once, and the weighing
    // goes on when it speaks again.
    void balancaDeRedePeloF6()
    {
        // A free port for the simulator's network scale, stored as the SmallInt column holds it.
        quint16 porta = 0;
        {
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost));
            porta = livre.serverPort();
        }
        tdb.exec(QStringLiteral(
                     "UPDATE zunda_pcp.parametro_balanca_item SET ip_porta = %1 WHERE comunicacao = 'I'")
                     .arg(qint16(porta)));
        const QString idRede = tdb.valor(
            QStringLiteral("select i.id_parametro_balanca_item::text from zunda_pcp.parametro_balanca_item i"
                           " join zunda_pcp.parametro_balanca p using (id_parametro_balanca)"
                           " where p.estacao = $1 and i.comunicacao = 'I'"),
            {estacao});
        QVERIFY(!idRede.isEmpty());
        SimuladorDispositivos rede{QStringLiteral(ZUNDA_DEVSIM)};
        QVERIFY(rede.iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty-rede")),
                              QStringLiteral("--scale-tcp"), QString::number(porta),
                              QStringLiteral("--printer-tcp"), QStringLiteral("none")}));
        // The serial scale shows a weight of its own: whatever is stored below came over the network.
        (*sim)("scale 321.000 stable");

        Sessao sessao(tdb);
        abrirLista(sessao);
        if (QTest::currentTestFailed())
            return;
        Meia d, e, f;
        {
            QSettings escolha(
                dados.filePath(QStringLiteral("cache/zunda-ph/BROVENNA/ZUNDA_BALANCA_ANTENA.INI")),
                QSettings::IniFormat);
            escolha.setValue(QStringLiteral("F_DigitacaoPHDetalhe/BALANCA"), idRede);
        }
        const QString silencio = QStringLiteral("A balança 127.0.0.1:%1 não envia peso há 3 segundos. "
                                                "Verifique a balança e a rede.")
                                     .arg(porta);
        QStringList textos;
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                d = item(6);
                e = item(7);
                f = item(8);
                QVERIFY(d.id > 0 && e.id > 0 && f.id > 0);
                tecla(tela, Qt::Key_F1);
                // F6: the network scale chosen in the scale list, once.
                int escolhas = 0;
                quandoModal(QStringLiteral("F_DigitacaoPHDetalheBalanca"), [&](QWidget* dlg) {
                    auto* lista = dlg->findChild<QComboBox*>(QStringLiteral("cmbBalancas"));
                    for (int i = 0; lista && i < lista->count(); ++i)
                        if (lista->itemData(i).toString() == idRede) {
                            lista->setCurrentIndex(i);
                            emit lista->activated(i);
                            ++escolhas;
                        }
                    dlg->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
                });
                tecla(tela, Qt::Key_F6);
                QCOMPARE(escolhas, 1);
                QVERIFY(!findWindow(QStringLiteral("F_DigitacaoPHDetalheBalanca"), true));
                QTRY_VERIFY_WITH_TIMEOUT(redeConectada(tela), kPrazo);
                pesar(tela, rede, d, bruto(d, 2.0));
                if (QTest::currentTestFailed())
                    return;

                // Silent while the weighing is open: told once, however long it lasts.
                rede("silent on");
                QTRY_VERIFY_WITH_TIMEOUT(m_modais->textos.contains(silencio), kPrazo);
                QTest::qWait(6000);
                QCOMPARE(m_modais->textos.count(silencio), 1);
                // Speaking again: the link comes back by itself and the weighing goes on.
                rede("silent off");
                rede("off");
                QTRY_VERIFY_WITH_TIMEOUT(redeConectada(tela), kPrazo);
                QTest::qWait(300);
                pesar(tela, rede, e, bruto(e, 2.0));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QSettings arquivo(dados.filePath(QStringLiteral("cache/zunda-ph/BROVENNA/ZUNDA_BALANCA_ANTENA.INI")),
                          QSettings::IniFormat);
        QCOMPARE(arquivo.value(QStringLiteral("F_DigitacaoPHDetalhe/BALANCA")).toString(), idRede);

        // Still the network scale at the next opening.
        rede("off");
        preencher(
            sessao.lista,
            [&](QWidget* tela) {
                tela->findChild<QCheckBox*>(QStringLiteral("chkPesagemAuto"))->setChecked(true);
                tecla(tela, Qt::Key_F1);
                QTRY_VERIFY_WITH_TIMEOUT(redeConectada(tela), kPrazo);
                pesar(tela, rede, f, bruto(f, 2.0));
            },
            &textos);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(quartos(f).section(u'|', 0, 0), QStringLiteral("3"));
        sessao.lista->close();
        sessao.lib.sair();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstE2EPesagem t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_pesagem.moc"
