// The report viewer's page keys and the print form's guard against a second click, on a generated
// report of a few pages (no database: the rows come from a list).
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "forms/C_Print_Form5.h"
#include "forms/NumEdit.h"
#include "forms/ReportViewer.h"
#include "forms/U_Preview.h"
#include "forms/controls/SpeedButton.h"
#include "reports/BandReport.h"
#include "reports/DataPipeline.h"
#include "ListaPipeline.h"

using namespace zunda;
using namespace zunda::reports;

namespace {

// One line a row, 10 mm each: about 28 rows a page.
std::unique_ptr<ReportDocument> documento(ListaPipeline& p)
{
    BandReport r(QStringLiteral("Teste"));
    r.pipeline = &p;
    ReportBlock& d = r.detail.addBlock(QStringLiteral("detalhe"), 10);
    ReportElement e;
    e.kind = ReportElement::Kind::DBText;
    e.pipeline = &p;
    e.field = QStringLiteral("X");
    e.rect = QRectF(0, 0, 100, 10);
    d.add(e);
    ReportBlock& f = r.pageFooter.addBlock(QStringLiteral("rodape"), 6);
    ReportElement n;
    n.kind = ReportElement::Kind::SystemVariable;
    n.rect = QRectF(0, 0, 60, 6);
    f.add(n);
    return r.generate();
}

QStringList linhas(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("linha %1").arg(i);
    return out;
}

void tecla(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

} // namespace

class TstPreview : public QObject
{
    Q_OBJECT
private slots:
    void paginasEContagem();
    void teclasDaPagina();
    void duploCliqueExecutaUmaVez();
};

void TstPreview::paginasEContagem()
{
    ListaPipeline p(linhas(70));
    auto doc = documento(p);
    QCOMPARE(doc->pageCount(), 3);
    QVERIFY(doc->pageTexts(0).contains(QStringLiteral("linha 1")));
    QVERIFY(doc->pageTexts(2).contains(QStringLiteral("linha 70")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(doc->pageTexts(i).contains(QStringLiteral("Página %1 de 3").arg(i + 1)));
}

void TstPreview::teclasDaPagina()
{
    ListaPipeline p(linhas(70));
    auto doc = documento(p);
    TF_Preview v;
    v.setDocument(doc.get());
    v.resize(800, 500); // a page taller than the view: it scrolls
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    ReportViewer* viewer = v.ppViewer1;
    TNumEdit* campo = v.NumEdit1;
    campo->setFocus();
    QVERIFY(v.Executed);
    QCOMPARE(viewer->absolutePageNo(), 1);
    QVERIFY(viewer->atTop());
    QVERIFY(!viewer->atBottom());

    // Page Down scrolls inside the page until its bottom, then shows the next page at its top.
    int voltas = 0;
    while (!viewer->atBottom() && voltas++ < 100)
        tecla(campo, Qt::Key_PageDown);
    QCOMPARE(viewer->absolutePageNo(), 1);
    tecla(campo, Qt::Key_PageDown);
    QCOMPARE(viewer->absolutePageNo(), 2);
    QVERIFY(viewer->atTop());
    QCOMPARE(campo->Value(), 2.0);
    // Page Up at the top shows the previous page at its bottom.
    tecla(campo, Qt::Key_PageUp);
    QCOMPARE(viewer->absolutePageNo(), 1);
    QVERIFY(viewer->atBottom());
    // Home / End: top and bottom of the page; Ctrl+End / Ctrl+Home: last and first page.
    tecla(campo, Qt::Key_Home);
    QVERIFY(viewer->atTop());
    tecla(campo, Qt::Key_End);
    QVERIFY(viewer->atBottom());
    tecla(campo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(viewer->absolutePageNo(), 3);
    QCOMPARE(v.L_Status->text(), QStringLiteral("Página 3 de 3"));
    tecla(campo, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(viewer->absolutePageNo(), 1);
    // A typed page number and Enter go to that page.
    campo->setValue(2);
    tecla(campo, Qt::Key_Return);
    QCOMPARE(viewer->absolutePageNo(), 2);
    // The page buttons.
    v.SpeedButton6->click();
    QCOMPARE(viewer->absolutePageNo(), 3);
    v.SpeedButton4->click();
    QCOMPARE(viewer->absolutePageNo(), 2);
    v.SpeedButton3->click();
    QCOMPARE(viewer->absolutePageNo(), 1);
    // Zoom: the whole page fits, 100 % is the paper's size.
    v.AdrockComboBox1->setCurrentIndex(1);
    QVERIFY(viewer->atTop() && viewer->atBottom());
    v.AdrockComboBox1->setCurrentIndex(2);
    QCOMPARE(viewer->zoomPercentage(), 100);
}

void TstPreview::duploCliqueExecutaUmaVez()
{
    TF_Print_Form5 form;
    int vezes = 0;
    form.EventoVisualizaFilho = [&](QObject* sender) {
        ++vezes;
        QCOMPARE(sender, static_cast<QObject*>(form.B_Visualiza));
        // A second click arrives while the first one runs (as while a preview is open).
        form.B_Visualiza->click();
        form.B_Imprime->click();
    };
    int impressoes = 0;
    form.EventoImprimeFilho = [&](QObject*) { ++impressoes; };
    form.show();
    form.B_Visualiza->click();
    QCOMPARE(vezes, 1);
    QCOMPARE(impressoes, 0);
    QVERIFY(!form.BotaoClicado);
    // A handler that fails clears the guard too.
    form.EventoVisualizaFilho = [&](QObject*) {
        ++vezes;
        throw std::runtime_error("falhou");
    };
    QtMessageHandler antes =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    form.B_Visualiza->click();
    qInstallMessageHandler(antes);
    QVERIFY(!form.BotaoClicado);
    form.B_Imprime->click();
    QCOMPARE(impressoes, 1);
    QVERIFY(!form.B_Exportar->isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Relatorio"));
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
