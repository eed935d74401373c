// Checks of the carcass bar code, of pH meter strings and of where a reading goes, without a screen.
#include "devices/MedicaoPH.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "ph/LeituraCarcaca.h"
#include "ph/LeituraDispositivos.h"

#include <QTest>

#include <stdexcept>

using LeituraCarcaca::Recusa;

Q_DECLARE_METATYPE(LeituraCarcaca::Recusa)

class TstLeituraCarcaca : public QObject
{
    Q_OBJECT

private slots:
    void codigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<Recusa>("recusa");
        QTest::addColumn<int>("banda");
        QTest::newRow("aceito") << "R000000001234512" << Recusa::Nenhuma << 1;
        QTest::newRow("banda 2 origem 3") << "R000000001234523" << Recusa::Nenhuma << 2;
        // Character 15 is examined first: a 15-character code with a digit there is "too short".
        QTest::newRow("15 posições") << "R00000000123451" << Recusa::Tamanho << 1;
        QTest::newRow("curto sem banda") << "R0000000012" << Recusa::CodigoInvalido << 0;
        QTest::newRow("outra letra") << "X000000001234512" << Recusa::Tamanho << 1;
        QTest::newRow("17 posições") << "R0000000012345121" << Recusa::Tamanho << 1;
        QTest::newRow("banda 3") << "R000000001234532" << Recusa::Banda << 3;
        QTest::newRow("banda 0") << "R000000001234502" << Recusa::Banda << 0;
        QTest::newRow("banda letra") << "R0000000012345A2" << Recusa::CodigoInvalido << 0;
        QTest::newRow("origem 0") << "R000000001234510" << Recusa::Origem << 1;
        QTest::newRow("origem 4") << "R000000001234514" << Recusa::Origem << 1;
        QTest::newRow("origem letra") << "R00000000123451X" << Recusa::Origem << 1;
        QTest::newRow("origem antes da banda") << "R000000001234530" << Recusa::Origem << 3;
        QTest::newRow("banda acentuada")
            << QString::fromUtf8("R0000000012345é2") << Recusa::CodigoInvalido << 0;
    }

    void codigo()
    {
        QFETCH(QString, codigo);
        QFETCH(Recusa, recusa);
        QFETCH(int, banda);
        const LeituraCarcaca::CodigoBarras c = LeituraCarcaca::analisar(codigo);
        QCOMPARE(c.recusa, recusa);
        if (recusa != Recusa::CodigoInvalido)
            QCOMPARE(c.banda, banda);
        QCOMPARE(c.caracter15, codigo.mid(14, 1));
        QCOMPARE(c.caracter16, codigo.mid(15, 1));
    }

    void idRegistro()
    {
        QCOMPARE(LeituraCarcaca::idRegistroAbate(QStringLiteral("R000000001234512")), 12345);
        QCOMPARE(LeituraCarcaca::idRegistroAbate(QStringLiteral("R000000000000012")), 0);
        QCOMPARE(LeituraCarcaca::idRegistroAbate(QStringLiteral("R000214748364712")), 2147483647);
        // Beyond a 32-bit integer, or not a number: the conversion error.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 LeituraCarcaca::idRegistroAbate(QStringLiteral("R000214748364812")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 LeituraCarcaca::idRegistroAbate(QStringLiteral("R00000000A234512")));
        try {
            LeituraCarcaca::idRegistroAbate(QStringLiteral("R9999999999999"
                                                           "12"));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString::fromUtf8("'9999999999999' não é um valor inteiro válido"));
        }
    }

    void medicao_data()
    {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("medicao");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<double>("ph");
        QTest::newRow("4 dígitos") << 1 << 4 << "0562" << true << 5.62;
        QTest::newRow("com ponto") << 4 << 4 << "pH 6.45" << true << 6.45;
        QTest::newRow("com vírgula") << 1 << 4 << "6,45" << true << 6.45;
        QTest::newRow("zero de verdade") << 1 << 4 << "0000" << true << 0.0;
        QTest::newRow("curta") << 1 << 4 << "56" << true << 0.56;
        QTest::newRow("letras") << 1 << 4 << "ABCD" << false << 0.0;
        QTest::newRow("vazia") << 1 << 4 << "" << false << 0.0;
        QTest::newRow("fora da posição") << 6 << 4 << "0562" << false << 0.0;
        QTest::newRow("dois pontos") << 1 << 5 << "5.6.2" << false << 0.0;
    }

    void medicao()
    {
        QFETCH(int, posicao);
        QFETCH(int, tamanho);
        QFETCH(QString, medicao);
        QFETCH(bool, valida);
        QFETCH(double, ph);
        TParametrizacaoPeriferico p;
        p.PosicaoInicioMedicaoPH = posicao;
        p.TamanhoMedicaoPH = tamanho;
        p.NumeroDecimaisMedicaoPH = 2;
        const std::optional<double> lido = LeituraCarcaca::converterMedicaoPH(p, medicao);
        QCOMPARE(lido.has_value(), valida);
        if (lido)
            QCOMPARE(*lido, ph);
        // The device routine agrees where there is a number, and gives 0 where there is none.
        QCOMPARE(double(ConverterMedicaoPH(p, medicao)), ph);
    }

    // A meter reading goes to the half carcass identified last; after a refused or unknown code the
    // probe is in a carcass the screen does not know, until a code is accepted or a row picked. A string
    // without a number is no reading in either state.
    void destinoDaMedicao()
    {
        using M = LeituraDispositivos::Medicao;
        TParametrizacaoPeriferico p;
        p.PosicaoInicioMedicaoPH = 1;
        p.TamanhoMedicaoPH = 4;
        p.NumeroDecimaisMedicaoPH = 2;
        LeituraDispositivos l;
        std::optional<double> v;
        QCOMPARE(l.medicao(p, QStringLiteral("0562"), &v), M::Gravar);
        QCOMPARE(*v, 5.62);
        l.codigoLido();
        QCOMPARE(l.medicao(p, QStringLiteral("0562"), &v), M::SemCarcaca);
        QCOMPARE(*v, 5.62); // told in the message
        QCOMPARE(l.medicao(p, QStringLiteral("ABCD"), &v), M::Invalida);
        QVERIFY(!v);
        l.carcacaIdentificada();
        QCOMPARE(l.medicao(p, QStringLiteral("0600"), &v), M::Gravar);
        QCOMPARE(l.medicao(p, QStringLiteral(""), &v), M::Invalida);
    }

    // Device messages: packets wait while one is open (nested ones included), and the error sound comes
    // at most once a second however fast the refusals come.
    void mensagens()
    {
        LeituraDispositivos l;
        QVERIFY(!l.mensagemAberta());
        QVERIFY(l.abrirMensagem(10'000));
        QVERIFY(l.mensagemAberta());
        QVERIFY(!l.abrirMensagem(10'400)); // nested, within the second: silent
        l.fecharMensagem();
        QVERIFY(l.mensagemAberta());
        l.fecharMensagem();
        QVERIFY(!l.mensagemAberta());
        l.fecharMensagem(); // one close too many leaves the count at none
        QVERIFY(!l.mensagemAberta());
        QVERIFY(!l.abrirMensagem(10'999));
        l.fecharMensagem();
        QVERIFY(l.abrirMensagem(11'000));
        l.fecharMensagem();
        QVERIFY(!l.mensagemAberta());
    }
};

QTEST_GUILESS_MAIN(TstLeituraCarcaca)
#include "tst_leituracarcaca.moc"
