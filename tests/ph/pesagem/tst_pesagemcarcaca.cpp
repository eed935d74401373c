// The weighing of a half carcass as the screen drives it: scale strings, bar codes, confirmations.
#include "devices/U_RotinaBalanca.h"
#include "ph/pesagem/PesagemCarcaca.h"

#include <QTest>

namespace {

// The workstation's scale as the demo plant sets it up: STX, "E" stable / "O" moving, six digits with
// three implied decimals (kg), CR.
TBalanca balancaPadrao(int estabilizacao)
{
    TBalanca b;
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(qint16(estabilizacao)); // 1: stability character, 0: equal readings
    b.setQuantidadeVerificacoesPeso(3);
    return b;
}

} // namespace

class TstPesagemCarcaca : public QObject
{
    Q_OBJECT

private slots:
    // Steps, separated by ";": abrir (F1), auto (automatic confirmation on), etiqueta (code accepted),
    // recusa (code refused), confirmado (a confirmation ended: reset), perda (scale connection lost), or
    // a scale string: "E150000" is sent as STX + text + CR, "!text" is sent as it is (C escapes).
    // Expected, one letter per scale string: "-" ignored, "x" shown with the confirmation off, "L" shown
    // with the confirmation lamp on, "C" the automatic confirmation runs.
    void sequencia_data()
    {
        QTest::addColumn<int>("estabilizacao");
        QTest::addColumn<QString>("passos");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("primeira carcaça após abrir") << 1 << "abrir;etiqueta;O150000;E150000"
                                                     << "xL";
        QTest::newRow("automática confirma estável") << 1 << "abrir;auto;etiqueta;O151000;E151000"
                                                     << "xC";
        QTest::newRow("sem etiqueta não habilita") << 1 << "abrir;etiqueta;recusa;E150000"
                                                   << "-";
        // After a confirmation the next carcass needs a new code and the scale back at 20 kg or less.
        QTest::newRow("150 logo após confirmar")
            << 1 << "abrir;auto;etiqueta;E150000;confirmado;etiqueta;E150000;E150000;E010000;E152000"
            << "CxxxC";
        QTest::newRow("20 estável arma e habilita") << 1 << "etiqueta;E020000"
                                                    << "L";
        QTest::newRow("20 estável com automática confirma") << 1 << "auto;etiqueta;E020000"
                                                            << "C";
        QTest::newRow("20 instável não arma") << 1 << "etiqueta;O020000;E150000"
                                              << "xx";
        QTest::newRow("19,999 instável arma") << 1 << "etiqueta;O019999;E150000"
                                              << "xL";
        QTest::newRow("balança vazia sem etiqueta arma")
            << 1 << "etiqueta;confirmado;E000000;etiqueta;E150000"
            << "xL";
        QTest::newRow("zero estável não habilita") << 1 << "abrir;etiqueta;E000000"
                                                   << "x";
        QTest::newRow("código recusado desarma")
            << 1 << "abrir;etiqueta;E150000;recusa;E150000;etiqueta;E150000;E012000;E150000"
            << "L-xxL";
        QTest::newRow("instável desliga a lâmpada") << 1 << "abrir;etiqueta;E150000;O149000"
                                                    << "Lx";
        // Strings that are no reading change nothing: the parser would keep the last weight and flag it
        // stable from the garbage's own stability character.
        QTest::newRow("lixo com caractere estável") << 1
                                                    << "abrir;auto;etiqueta;O150000;!\x02"
                                                       "E15a000\r"
                                                    << "x-";
        QTest::newRow("lixo sem números") << 1
                                          << "abrir;auto;etiqueta;O150000;!\x02"
                                             "EXYZ???\r"
                                          << "x-";
        QTest::newRow("quadro cortado") << 1
                                        << "abrir;auto;etiqueta;!\x02"
                                           "E15"
                                        << "-";
        QTest::newRow("quadro cortado não arma") << 1
                                                 << "etiqueta;!\x02"
                                                    "E01;E150000"
                                                 << "-x";
        QTest::newRow("dois pontos") << 1
                                     << "abrir;auto;etiqueta;O150000;!\x02"
                                        "E1.5.00\r"
                                     << "x-";
        QTest::newRow("lixo repetido não estabiliza") << 0
                                                      << "abrir;auto;etiqueta;O150000;!\x02"
                                                         "E??????\r;!\x02"
                                                         "E??????\r;!\x02"
                                                         "E??????\r"
                                                      << "x---";
        QTest::newRow("leituras iguais estabilizam")
            << 0 << "abrir;auto;etiqueta;O150000;O150000;O150000;O150000"
            << "xxxC";
        // A weight read before the scale connection was lost never confirms, and the stability count
        // starts over.
        QTest::newRow("perda desliga a confirmação") << 1 << "abrir;etiqueta;E150000;perda;E150000"
                                                     << "LL";
        // One carcass, one attempt: while its confirmation runs (a box it shows included) the scale's
        // strings are not handled, and afterwards it needs a new code and an empty scale.
        QTest::newRow("confirmação em curso")
            << 1 << "abrir;auto;etiqueta;confirmando;E150000;E150000;fim;confirmado;etiqueta;E150000"
            << "--x";
        // A reversed side still hanging is weighed again once its code is read.
        QTest::newRow("estorno permite pesar de novo")
            << 1 << "abrir;auto;etiqueta;E150000;confirmado;estorno;etiqueta;E150000"
            << "CC";
        QTest::newRow("perda zera a contagem")
            << 0 << "abrir;auto;etiqueta;O150000;O150000;O150000;perda;O150000;O150000;O150000;O150000"
            << "xxxxxxC";
    }

    void sequencia()
    {
        QFETCH(int, estabilizacao);
        QFETCH(QString, passos);
        QFETCH(QString, esperado);

        TBalanca balanca = balancaPadrao(estabilizacao);
        PesagemCarcaca p;
        QString obtido;
        for (const QString& passo : passos.split(u';')) {
            if (passo == QLatin1String("abrir")) {
                p.abrir();
            } else if (passo == QLatin1String("auto")) {
                p.pesagemAutomatica = true;
            } else if (passo == QLatin1String("etiqueta")) {
                p.etiquetaAceita();
            } else if (passo == QLatin1String("recusa")) {
                p.etiquetaRecusada();
            } else if (passo == QLatin1String("confirmado")) {
                p.limpar();
            } else if (passo == QLatin1String("confirmando")) {
                QVERIFY(p.iniciarConfirmacao());
                QVERIFY(!p.iniciarConfirmacao());
            } else if (passo == QLatin1String("fim")) {
                p.terminarConfirmacao();
            } else if (passo == QLatin1String("estorno")) {
                p.limpar();
                p.estornada();
            } else if (passo == QLatin1String("perda")) {
                p.conexaoPerdida(balanca);
                QVERIFY(!p.confirmaHabilitada());
                QCOMPARE(p.Peso_Gravar, 0.0);
            } else {
                const QString texto =
                    passo.startsWith(u'!') ? passo.mid(1) : QChar(0x02) + passo + QLatin1Char('\r');
                const bool antes = p.confirmaHabilitada();
                const auto r = p.processarString(balanca, texto, 3.0);
                if (r == PesagemCarcaca::Resultado::Ignorada) {
                    QCOMPARE(p.confirmaHabilitada(), antes);
                    obtido += u'-';
                } else if (r == PesagemCarcaca::Resultado::Confirmar) {
                    QVERIFY(p.confirmaHabilitada());
                    obtido += u'C';
                } else {
                    obtido += p.confirmaHabilitada() ? u'L' : u'x';
                }
            }
        }
        QCOMPARE(obtido, esperado);
    }

    // Net weight, display and the weight to store; a tare the edit cannot give leaves net = gross.
    // The weighing's state through one carcass: closed until F1, waiting for a code, waiting for a
    // stable weight once a code is accepted, confirming, failed, and closed again; the state, not a caption.
    void estados()
    {
        using E = PesagemCarcaca::Estado;
        PesagemCarcaca p;
        QCOMPARE(p.estado(), E::Fechada);
        p.abrir();
        QVERIFY(p.aberta());
        QCOMPARE(p.estado(), E::AguardandoCodigo);
        p.etiquetaAceita();
        QCOMPARE(p.estado(), E::AguardandoPesoEstavel);
        QVERIFY(p.iniciarConfirmacao());
        QCOMPARE(p.estado(), E::Confirmando);
        p.terminarConfirmacao();
        p.limpar();
        p.Pesando = false;
        QCOMPARE(p.estado(), E::AguardandoCodigo);
        p.etiquetaAceita();
        p.etiquetaRecusada();
        QCOMPARE(p.estado(), E::AguardandoCodigo);
        // A failed carcass stays failed, whatever the scale sends, until the display is reset.
        p.etiquetaAceita();
        p.erroLeitura = true;
        QCOMPARE(p.estado(), E::Falhou);
        p.limpar();
        QVERIFY(!p.erroLeitura);
        QCOMPARE(p.estado(), E::AguardandoCodigo);
        p.fechar();
        QVERIFY(!p.aberta());
        QCOMPARE(p.estado(), E::Fechada);
        // Reversing while closed arms nothing.
        p.estornada();
        QVERIFY(!p.Nova_Pesagem);
    }

    void visor_data()
    {
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<bool>("comTara");
        QTest::addColumn<double>("tara");
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("taraVisor");
        QTest::addColumn<QString>("liquido");
        QTest::addColumn<double>("gravar");
        QTest::newRow("tara do grupo") << "E245300" << true << 3.0 << "245.300"
                                       << "-3.000"
                                       << "242.300" << 242.3;
        QTest::newRow("tara ilegível") << "E245300" << false << 0.0 << "245.300"
                                       << "-0.000"
                                       << "245.300" << 245.3;
        QTest::newRow("tara com decimais") << "E100000" << true << 2.75 << "100.000"
                                           << "-2.750"
                                           << "97.250" << 97.25;
        QTest::newRow("dígito além do campo") << "E1234567" << true << 0.0 << "123.456"
                                              << "-0.000"
                                              << "123.456" << 123.456;
        QTest::newRow("balança vazia") << "E000000" << true << 3.0 << "0.000"
                                       << "-3.000"
                                       << "-3.000" << -3.0;
    }

    void visor()
    {
        QFETCH(QString, leitura);
        QFETCH(bool, comTara);
        QFETCH(double, tara);
        TBalanca balanca = balancaPadrao(1);
        PesagemCarcaca p;
        p.etiquetaAceita();
        const auto r = p.processarString(balanca, QChar(0x02) + leitura + QLatin1Char('\r'),
                                         comTara ? std::optional<double>(tara) : std::nullopt);
        QCOMPARE(r, PesagemCarcaca::Resultado::Exibida);
        QTEST(p.visor().pesoBruto, "bruto");
        QTEST(p.visor().tara, "taraVisor");
        QTEST(p.visor().pesoLiquido, "liquido");
        QFETCH(double, gravar);
        QVERIFY(qAbs(p.Peso_Gravar - gravar) < 1e-9);
    }

    // Scale strings are only handled while a half carcass is being weighed.
    void semPesando()
    {
        TBalanca balanca = balancaPadrao(1);
        PesagemCarcaca p;
        p.abrir();
        QCOMPARE(p.processarString(balanca,
                                   QStringLiteral("\x02"
                                                  "E150000\r"),
                                   3.0),
                 PesagemCarcaca::Resultado::Ignorada);
        QCOMPARE(p.visor().pesoBruto, QStringLiteral("0.000"));
        QCOMPARE(p.Peso_Gravar, 0.0);
    }
};

QTEST_GUILESS_MAIN(TstPesagemCarcaca)
#include "tst_pesagemcarcaca.moc"
