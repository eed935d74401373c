// Page breaking of the band-report renderer, apart from painting: where detail cells land in columns,
// when pages and groups start, what hidden regions and sums do.
#include <QTest>

#include "ListaPipeline.h"
#include "reports/BandReport.h"

using namespace zunda::reports;

namespace {

// A cell that prints one field of p. The element keeps the bare pointer, so the pipeline must
// outlive the generation of the report.
ReportElement texto(DataPipeline* p, const QString& field, QRectF rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::DBText;
    e.pipeline = p;
    e.field = field;
    e.rect = rect;
    e.name = field;
    return e;
}

// A fixed text: kind keeps its default and no pipeline is set.
ReportElement rotulo(const QString& name, const QString& text, QRectF rect)
{
    ReportElement e;
    e.name = name;
    e.text = text;
    e.rect = rect;
    return e;
}

// The cells are c1 to cn. The letter keeps ListaPipeline from turning them into numbers, so the
// printed text can be searched for as it stands.
QStringList numeros(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("c%1").arg(i);
    return out;
}

// Page (from 0) and rectangle of the text item, or page -1.
std::pair<int, QRectF> onde(const ReportDocument& doc, const QString& text)
{
    // Pages are searched in order and the whole text must match, so the first hit wins and "5"
    // does not find "4,5".
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportDocument::Item& it : doc.page(p))
            if (it.kind == ReportDocument::Item::Kind::Text && it.text == text)
                return {p, it.rect};
    return {-1, QRectF()};
}

} // namespace

class TstBandReport : public QObject
{
    Q_OBJECT
private slots:
    void colunas_data();
    void colunas();
    void gruposERegioes();
};

void TstBandReport::colunas_data()
{
    // The values of each row below follow this order. traversal is 0 for top to bottom and 1 for
    // left to right; pagina, coluna and linha count from 0, while paginas is the total number of
    // pages.
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("traversal");
    QTest::addColumn<QString>("celula");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("paginas");
    // 100 mm of page for rows of 10 mm under a 10 mm column header: 9 rows a column, 27 cells a page.
    QTest::newRow("down, balanced: 7 in 3 columns of 3") << 7 << 0 << "c4" << 0 << 1 << 0 << 1;
    // Seven rows over three columns make columns of at most three: c1 to c3, c4 to c6, and c7
    // alone at the top of the last.
    QTest::newRow("down, last of the balanced") << 7 << 0 << "c7" << 0 << 2 << 0 << 1;
    // The first 27 rows fill page 1, so its columns are not balanced: c10 follows the nine cells
    // of the first column.
    QTest::newRow("down, a full page first") << 30 << 0 << "c10" << 0 << 1 << 0 << 2;
    QTest::newRow("down, the rest on page 2") << 30 << 0 << "c28" << 1 << 0 << 0 << 2;
    // Three rows are left for page 2, one for each column: c28, c29 and c30.
    QTest::newRow("down, page 2 balanced") << 30 << 0 << "c30" << 1 << 2 << 0 << 2;
    QTest::newRow("across: 2 beside 1") << 7 << 1 << "c2" << 0 << 1 << 0 << 1;
    QTest::newRow("across: 4 under 1") << 7 << 1 << "c4" << 0 << 0 << 1 << 1;
    // The 27th cell takes the last place, column 2 and row 8, and no empty second page may follow.
    QTest::newRow("one row a page exactly") << 27 << 0 << "c27" << 0 << 2 << 8 << 1;
}

void TstBandReport::colunas()
{
    QFETCH(int, linhas);
    QFETCH(int, traversal);
    QFETCH(QString, celula);
    QFETCH(int, pagina);
    QFETCH(int, coluna);
    QFETCH(int, linha);
    QFETCH(int, paginas);

    // One master row, so the detail with its sub-report is printed once.
    ListaPipeline mestre(QStringList{QStringLiteral("m")});
    ListaPipeline itens(numeros(linhas));
    BandReport r;
    r.pageSize = QSizeF(100, 120);
    // The margins are left, top, right and bottom: 120 mm less 10 above and 10 below leaves the
    // 100 mm that the test data counts on.
    r.margins = QMarginsF(0, 10, 0, 10);
    r.pipeline = &mestre;
    ReportSubReport& s = r.detail.addSubReport(QStringLiteral("s"));
    s.pipeline = &itens;
    s.columns = 3;
    s.columnWidth = 30;
    s.columnGap = 5;
    s.traversal =
        traversal == 0 ? ReportSubReport::Traversal::TopToBottom : ReportSubReport::Traversal::LeftToRight;
    s.columnHeader.height = 10;
    s.columnHeader.add(rotulo(QStringLiteral("h"), QStringLiteral("cabeçalho"), QRectF(0, 0, 30, 10)));
    s.detail.height = 10;
    s.detail.add(texto(&itens, QStringLiteral("X"), QRectF(0, 0, 30, 10)));
    const auto doc = r.generate();

    QCOMPARE(doc->pageCount(), paginas);
    const auto [p, rect] = onde(*doc, celula);
    QCOMPARE(p, pagina);
    // A column starts 35 mm after the one before, its width of 30 plus the gap of 5, so column 2
    // starts at 70.
    QCOMPARE(rect.x(), coluna * 35.0);
    // Top margin, then column header, then the rows above: row 8 starts at 100 mm and ends at 110,
    // where the bottom margin begins.
    QCOMPARE(rect.y(), 10.0 + 10.0 + linha * 10.0);
    // The column header tops every column that holds cells on every page.
    for (int i = 0; i < doc->pageCount(); ++i)
        QVERIFY(doc->pageTexts(i).contains(QStringLiteral("cabeçalho")));
}

void TstBandReport::gruposERegioes()
{
    // Records of groups 1 (2 records) and 2 (1 record); each detail 40 mm on a page of 100 mm.
    ListaPipeline mestre({QStringLiteral("G"), QStringLiteral("N")},
                         {{QStringLiteral("1"), QStringLiteral("um")},
                          {QStringLiteral("1"), QStringLiteral("dois")},
                          {QStringLiteral("1"), QStringLiteral("três")},
                          {QStringLiteral("2"), QStringLiteral("quatro")}});
    // "4,5" reaches the report as text, so the sum also has to read a decimal comma: 3 + 4,5 + 5 =
    // 12,50.
    ListaPipeline totais({QStringLiteral("Q")},
                         {{QStringLiteral("3")}, {QStringLiteral("4,5")}, {QStringLiteral("5")}});
    BandReport r;
    r.pageSize = QSizeF(100, 130);
    // Of the 130 mm, the margins take 20 and the page footer 10, which leaves 100 for the body,
    // from 10 to 110 mm.
    r.margins = QMarginsF(0, 10, 0, 10);
    r.pipeline = &mestre;
    ReportBlock& rodape = r.pageFooter.addBlock(QStringLiteral("rodape"), 10);
    ReportElement pag;
    pag.kind = ReportElement::Kind::SystemVariable;
    pag.rect = QRectF(0, 0, 50, 10);
    rodape.add(pag);
    // A new group starts when the value of G changes, so the rows of one group have to be
    // adjacent.
    ReportGroup& g = r.addGroup(QStringLiteral("G"));
    int cabecalhos = 0;
    // Runs inside generate(), which is why it can count in a local variable by reference.
    g.header.beforePrint = [&] { ++cabecalhos; };
    g.header.addBlock(QStringLiteral("gh"), 10)
        .add(texto(&mestre, QStringLiteral("G"), QRectF(0, 0, 50, 10)));
    r.detail.addBlock(QStringLiteral("d"), 40).add(texto(&mestre, QStringLiteral("N"), QRectF(0, 0, 50, 10)));
    ReportSubReport& t = g.footer.addSubReport(QStringLiteral("t"));
    // Both group footers read this same pipeline, so each has to start again at its first row and
    // its sum from zero.
    t.pipeline = &totais;
    t.columnWidth = 50;
    // The title has no elements but still takes its 5 mm.
    t.title.height = 5;
    t.title.name = QStringLiteral("titulo");
    t.detail.height = 5;
    t.detail.add(texto(&totais, QStringLiteral("Q"), QRectF(0, 0, 50, 5)));
    t.summary.height = 5;
    ReportElement soma;
    soma.kind = ReportElement::Kind::DBCalcSum;
    soma.pipeline = &totais;
    soma.field = QStringLiteral("Q");
    soma.displayFormat = QStringLiteral("#,0.00;-#,0.00");
    soma.rect = QRectF(0, 0, 50, 5);
    t.summary.add(soma);
    ReportBlock& escondida = r.summary.addBlock(QStringLiteral("Region"), 20);
    // Set before generate(), which decides the layout.
    escondida.visible = false;
    escondida.add(rotulo(QStringLiteral("r"), QStringLiteral("escondido"), QRectF(0, 0, 50, 5)));
    r.summary.addBlock(QStringLiteral("fim"), 5)
        .add(rotulo(QStringLiteral("f"), QStringLiteral("fim"), QRectF(0, 0, 50, 5)));
    const auto doc = r.generate();

    // Group 1 spans two pages (its header again on the second), group 2 starts a page of its own.
    QCOMPARE(doc->pageCount(), 3);
    QCOMPARE(cabecalhos, 2); // the reprint runs no handler
    QCOMPARE(onde(*doc, QStringLiteral("três")).first, 1);
    // The header ends at 20 mm and two details of 40 reach 100, so "três" no longer fits and moves
    // to page 2, below the repeated header: 10 + 10 = 20.
    QCOMPARE(onde(*doc, QStringLiteral("três")).second.y(), 20.0);
    // The header is repeated once, and no other text on this page is a bare "1".
    QCOMPARE(doc->pageTexts(1).count(QStringLiteral("1")), 1);
    QCOMPARE(onde(*doc, QStringLiteral("quatro")).first, 2);
    QVERIFY(doc->pageTexts(2).contains(QStringLiteral("2")));
    // Each group's footer sums its sub-report's rows through the display format.
    QCOMPARE(doc->pageTexts(2).count(QStringLiteral("12,50")), 1);
    QCOMPARE(doc->pageTexts(1).count(QStringLiteral("12,50")), 1);
    // A hidden region takes no room: the summary's next block follows at once.
    QCOMPARE(onde(*doc, QStringLiteral("escondido")).first, -1);
    // This finds the "5" in group 1's footer on page 2, not the one on page 3. Both pages hold one
    // header, one detail and one footer, so the height is the same on each: 75 mm.
    const QRectF ultimo = onde(*doc, QStringLiteral("5")).second;
    // The row's own 5 mm and the sum's 5 mm put "fim" at 85; the hidden block would have pushed it
    // to 105.
    QCOMPARE(onde(*doc, QStringLiteral("fim")).second.y(), ultimo.y() + 5 + 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY(doc->pageTexts(i).contains(QStringLiteral("Página %1 de 3").arg(i + 1)));
}

QTEST_MAIN(TstBandReport)
#include "tst_bandreport.moc"
