// Shrink of a chilled side against its slaughter weight, and the company's band.
#include "db/FormatFloat.h"
#include "ph/pesagem/QuebraResfriamento.h"

#include <QTest>

// Checks the shrink percentage of a chilled side, its text with a decimal comma, the band test,
// and the warning and summary lines built from them. The table rows run through one slot that
// chains calculation, formatting and band test, while the other slots compare whole strings. An
// empty {} selects the default band, 0,50 to 4,00.
class TstQuebraResfriamento : public QObject
{
    Q_OBJECT

private slots:
    void percentual_data()
    {
        QTest::addColumn<double>("resfriado");
        QTest::addColumn<double>("abate");
        QTest::addColumn<bool>("calculada");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("fora");
        QTest::newRow("quebra normal") << 245.0 << 250.0 << true << "2,00" << false;
        // Both limits belong to the band: (250 - 248.75) / 250 is exactly 0,50 % and passes, while
        // 248.8 in the next row gives 0,48 % and is out.
        QTest::newRow("limite inferior") << 248.75 << 250.0 << true << "0,50" << false;
        QTest::newRow("abaixo do limite") << 248.8 << 250.0 << true << "0,48" << true;
        QTest::newRow("limite superior") << 240.0 << 250.0 << true << "4,00" << false;
        QTest::newRow("acima do limite") << 239.9 << 250.0 << true << "4,04" << true;
        // A gain gives a negative shrink, (250 - 255) / 250 = -2,00 %, which falls below the lower
        // limit.
        QTest::newRow("ganhou peso") << 255.0 << 250.0 << true << "-2,00" << true;
        QTest::newRow("outra carcaça") << 180.0 << 250.0 << true << "28,00" << true;
        // A zero in either weight gives no percentage at all, so a side not yet weighed doesn't
        // count as 100 % shrink.
        QTest::newRow("não pesada") << 0.0 << 250.0 << false << "" << false;
        QTest::newRow("sem peso de abate") << 245.0 << 0.0 << false << "" << false;
    }

    void percentual()
    {
        QFETCH(double, resfriado);
        QFETCH(double, abate);
        QFETCH(bool, calculada);
        const std::optional<double> p = QuebraResfriamento::percentual(resfriado, abate);
        QCOMPARE(p.has_value(), calculada);
        // An empty optional must not be dereferenced, so "texto" and "fora" go unchecked in those
        // rows.
        if (!p)
            return;
        QTEST(QuebraResfriamento::formatar(*p), "texto");
        QTEST(QuebraResfriamento::foraDaFaixa(*p, {}), "fora");
    }

    void aviso()
    {
        QCOMPARE(QuebraResfriamento::aviso(28.0, {1.3, 2.5}),
                 QStringLiteral("Quebra 28,00 % fora da faixa (1,30 % a 2,50 %)!"));
    }

    // The summary under the grid: nothing weighed; the figures; the last side's warning after them.
    void textoResumo()
    {
        QuebraResfriamento::Resumo r;
        // With pesadas at zero the warning passed in, "x", is dropped.
        QCOMPARE(QuebraResfriamento::textoResumo(r, {}, QStringLiteral("x")),
                 QStringLiteral("Quebra %: nenhuma meia carcaça pesada"));
        r.pesadas = 3;
        r.media = 2.1;
        r.menor = 1.5;
        r.maior = 5.25;
        r.foraDaFaixa = 1;
        QCOMPARE(
            QuebraResfriamento::textoResumo(r, {}),
            QStringLiteral("Quebra %: média 2,10  menor 1,50  maior 5,25  fora da faixa (0,50 a 4,00): 1"));
        QCOMPARE(QuebraResfriamento::textoResumo(r, {}, QuebraResfriamento::aviso(5.25, {})),
                 QStringLiteral("Quebra %: média 2,10  menor 1,50  maior 5,25  fora da faixa (0,50 a 4,00): 1"
                                "  Quebra 5,25 % fora da faixa (0,50 % a 4,00 %)!"));
    }
};

QTEST_GUILESS_MAIN(TstQuebraResfriamento)
#include "tst_quebraresfriamento.moc"
