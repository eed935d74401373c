// The chamber's shrink summary: what the line under the grid and the quality panel's line tell after the
// weighings, the figures of the rows and the reversals.
#include "ph/pesagem/ResumoQuebra.h"

#include <QTest>

class TstResumoQuebra : public QObject
{
    Q_OBJECT

    // One step: "figuras pesadas media menor maior desvio fora", "confirmada resfriado abate",
    // "estornada", "faixa minima maxima".
    static void passo(ResumoQuebra& r, const QString& texto)
    {
        const QStringList p = texto.split(u' ');
        auto n = [&](int i) { return p.at(i).toDouble(); };
        if (p[0] == QLatin1String("figuras")) {
            QuebraResfriamento::Resumo f;
            f.pesadas = p.at(1).toInt();
            f.media = n(2);
            f.menor = n(3);
            f.maior = n(4);
            f.desvio = n(5);
            f.foraDaFaixa = p.at(6).toInt();
            r.setFiguras(f);
        } else if (p[0] == QLatin1String("confirmada")) {
            r.confirmada(n(1), n(2));
        } else if (p[0] == QLatin1String("estornada")) {
            r.estornada();
        } else if (p[0] == QLatin1String("faixa")) {
            r.setFaixa({n(1), n(2)});
        } else {
            QFAIL(qPrintable(texto));
        }
    }

private slots:
    void textos_data()
    {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("rodape");
        QTest::addColumn<QString>("painel");

        const QString nenhuma = QStringLiteral("Quebra %: nenhuma meia carcaça pesada");
        const QString figuras = QStringLiteral("Quebra %: média 2,10  menor 1,50  maior 5,25  fora da faixa"
                                               " (0,50 a 4,00): 1");
        const QString figurasPainel = QStringLiteral("Quebra %: média 2,10  desvio 1,60  fora da faixa: 1");
        const QString dois = QStringLiteral("figuras 2 2.1 1.5 5.25 1.6 1");
        // 250 kg at slaughter: 240 kg chilled is 4,00 % (on the edge), 236 kg is 5,60 %, 245 kg is 2,00 %.
        const QString aviso = QStringLiteral("Quebra 5,60 % fora da faixa (0,50 % a 4,00 %)!");

        QTest::newRow("nada pesado") << QStringList{} << nenhuma << nenhuma;
        QTest::newRow("nada pesado, lado confirmado fora da faixa")
            << QStringList{QStringLiteral("confirmada 236 250"), QStringLiteral("figuras 0 0 0 0 0 0")}
            << nenhuma << nenhuma;
        QTest::newRow("lados na faixa")
            << QStringList{QStringLiteral("confirmada 245 250"), dois} << figuras << figurasPainel;
        QTest::newRow("lado na borda da faixa")
            << QStringList{QStringLiteral("confirmada 240 250"), dois} << figuras << figurasPainel;
        QTest::newRow("último lado fora da faixa")
            << QStringList{QStringLiteral("confirmada 236 250"), dois}
            << figuras + QStringLiteral("  ") + aviso << figurasPainel + u'\n' + aviso;
        QTest::newRow("lado sem peso de abate")
            << QStringList{QStringLiteral("confirmada 236 0"), dois} << figuras << figurasPainel;
        QTest::newRow("outro lado na faixa depois") << QStringList{QStringLiteral("confirmada 236 250"), dois,
                                                                   QStringLiteral("confirmada 245 250"), dois}
                                                    << figuras << figurasPainel;
        QTest::newRow("lado fora da faixa estornado")
            << QStringList{QStringLiteral("confirmada 236 250"), dois, QStringLiteral("estornada"), dois}
            << figuras << figurasPainel;
        // The sides another workstation weighed come in with the rows: the warning stays this workstation's.
        QTest::newRow("figuras de outra estação depois do aviso")
            << QStringList{QStringLiteral("confirmada 236 250"), QStringLiteral("figuras 1 5.6 5.6 5.6 0 1"),
                           dois}
            << figuras + QStringLiteral("  ") + aviso << figurasPainel + u'\n' + aviso;
        // Every side reversed (here or elsewhere): a side weighed afterwards brings no old warning back.
        QTest::newRow("câmara sem pesadas apaga o aviso")
            << QStringList{QStringLiteral("confirmada 236 250"), QStringLiteral("figuras 0 0 0 0 0 0"), dois}
            << figuras << figurasPainel;
        QTest::newRow("faixa da empresa")
            << QStringList{QStringLiteral("faixa 1.3 2.5"), QStringLiteral("confirmada 240 250"),
                           QStringLiteral("figuras 1 4 4 4 0 1")}
            << QStringLiteral("Quebra %: média 4,00  menor 4,00  maior 4,00  fora da faixa (1,30 a 2,50): 1"
                              "  Quebra 4,00 % fora da faixa (1,30 % a 2,50 %)!")
            << QStringLiteral("Quebra %: média 4,00  desvio 0,00  fora da faixa: 1\n"
                              "Quebra 4,00 % fora da faixa (1,30 % a 2,50 %)!");
    }

    void textos()
    {
        QFETCH(QStringList, passos);
        ResumoQuebra r;
        for (const QString& p : passos)
            passo(r, p);
        QTEST(r.texto(), "rodape");
        QTEST(r.textoPainel(), "painel");
    }

    // The grid's cells are marked against the same band the summary tells.
    void faixa()
    {
        ResumoQuebra r;
        QVERIFY(!r.foraDaFaixa(4.0) && r.foraDaFaixa(4.01) && r.foraDaFaixa(0.49));
        r.setFaixa({1.3, 2.5});
        QVERIFY(r.foraDaFaixa(4.0) && !r.foraDaFaixa(2.5) && r.foraDaFaixa(1.29));
    }
};

QTEST_GUILESS_MAIN(TstResumoQuebra)
#include "tst_resumoquebra.moc"
