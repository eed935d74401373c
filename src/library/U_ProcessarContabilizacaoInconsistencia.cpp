/*
 * Lists the rows of zunda_fis.inconsistencia_contabilizacao in a read-only grid and prints the
 * same rows as an A4 report. The constructor wires query, model and grid but leaves the query
 * closed; the owner opens it before showing the form. FormCreate fetches the company name and
 * period once, and RelatorioBeforePrint copies them to the labels the report draws. Relatorio then
 * lays out the loaded rows in one pass, measuring each row before deciding whether it still fits
 * on the page.
 */
#include "library/U_ProcessarContabilizacaoInconsistencia.h"

#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/QueryTableModel.h"
#include "db/Variant.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "db/ShortDateFormat.h"
#include "library/U_ZUNDA.h"

using zunda::DataGridColumn;
using zunda::db::Query;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(760, 420);

    Q_Inconsistencia = new Query(QStringLiteral("Data_Base"), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // The grid shows descricao, cut to 250 characters, while i.* still brings the full
    // descricao_erro that the report prints.
    Q_Inconsistencia->SQL().Add(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("  from zunda_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia->SQL().Add(QStringLiteral(" order by i.data, i.especie"));
    DS_Inconsistencia = new zunda::db::QueryTableModel(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    B_Imprime = new zunda::SpeedButton(QStringLiteral("B_Imprime"), ToolBar1);
    B_Imprime->setGlyph(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Puts the button ahead of the toolbar's existing actions. On an empty toolbar value(0) is
    // null, and insertWidget then appends.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, zunda::guarded(this, [this] { B_ImprimeClick(); }));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    cxGrid1DBTableView1 = new zunda::DataGrid(QStringLiteral("cxGrid1DBTableView1"), clientArea());
    layout->addWidget(cxGrid1DBTableView1);
    const struct
    {
        const char* field;
        int width;
    } cols[] = {{"CODIGO_EMPRESA", 70}, {"DATA", 80},       {"CHAVE", 110},
                {"ESPECIE", 90},        {"DOCUMENTO", 100}, {"DESCRICAO", 300}};
    // The field names here are the keys that columnByField uses below and in retranslateUi. Both
    // dereference the result directly, so a field renamed or dropped here must change there as
    // well.
    for (const auto& c : cols) {
        DataGridColumn* col = cxGrid1DBTableView1->addColumn(
            QStringLiteral("cxGrid1DBTableView1") + QLatin1String(c.field), QLatin1String(c.field));
        col->readOnly = true;
        col->width = c.width;
    }
    cxGrid1DBTableView1->columnByField(QStringLiteral("DATA"))->kind = DataGridColumn::Kind::Date;
    DataGridColumn* empresa = cxGrid1DBTableView1->columnByField(QStringLiteral("CODIGO_EMPRESA"));
    // Counts rows; the company codes themselves are not added up.
    empresa->summary = DataGridColumn::Summary::Count;
    empresa->summaryFormat = QStringLiteral("Total:,0");
    cxGrid1DBTableView1->setReadOnly(true);
    cxGrid1DBTableView1->setSourceModel(DS_Inconsistencia);

    retranslateUi();
    // Not guarded: the error form creates this list while it handles an error, and a failure here
    // belongs to that handling.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

// Reads the company and the date from the server, so the workstation's clock plays no part. The
// period starts and ends on the same day, the server's current date, and stays fixed for the life
// of the form.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = zunda::NomeEmpresa(zunda::EmpresaAtual().toDouble());
    const QString hoje =
        zunda::db::doubleToDateTime(zunda::DataHoraServidor()).date().toString(zunda::shortDateFormatQt());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

// Needs B_Imprime and all six columns to exist, which is why the constructor calls it after
// building the grid. The captions are set on the column objects first and applyColumns follows
// once for all of them.
void TF_ProcessarContabilizacaoInconsistencia::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Inconsistências Contábeis"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    const std::pair<const char*, QString> captions[] = {
        {"CODIGO_EMPRESA", tr("Empresa")}, {"DATA", tr("Data")},           {"CHAVE", tr("Chave")},
        {"ESPECIE", tr("Espécie")},        {"DOCUMENTO", tr("Documento")}, {"DESCRICAO", tr("Descrição")}};
    for (const auto& [field, caption] : captions)
        cxGrid1DBTableView1->columnByField(QLatin1String(field))->caption = caption;
    cxGrid1DBTableView1->applyColumns();
}

// Cancelling the dialog prints nothing. The page settings made here are what the dialog starts
// from; Relatorio sets them again afterwards, so a different paper or orientation chosen in the
// dialog does not alter the layout.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Relatorio(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa = sEmpresaContabil;
    pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::Relatorio(QPrinter& printer)
{
    // Has to run before the first header is drawn, because the header reads pplbEmpresa and
    // pplbPeriodo.
    RelatorioBeforePrint();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(tr("Relação Inconsistências Contabilização"));

    // An open query is used as it stands, so the paper shows the rows already loaded for the grid
    // and not a newer reading.
    if (!Q_Inconsistencia->Active())
        Q_Inconsistencia->Open();
    // Taken once before drawing, so every page carries the same issue time even if printing is
    // slow.
    const QString emissao = zunda::db::doubleToDateTime(zunda::DataHoraServidor())
                                .toString(zunda::shortDateFormatQt() + QStringLiteral(" HH:mm:ss"));

    QPainter p;
    // No page has been drawn at this point. When called from the button, the exception goes to the
    // guarded handler.
    if (!p.begin(&printer))
        throw std::runtime_error(tr("Não foi possível iniciar a impressão.").toStdString());

    // Lengths are given in tenths of a millimetre and converted to the printer's pixels, so the layout is
    // the same at any resolution; fonts are in points and follow the resolution by themselves.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // An inch has 254 tenths of a millimetre. At 600 dpi px is about 2.36, so a column of 180
    // tenths becomes about 425 pixels.
    const double px = printer.resolution() / 254.0;
    auto R = [px](double x, double y, double w, double h) { return QRectF(x * px, y * px, w * px, h * px); };
    auto P = [px](double x, double y) { return QPointF(x * px, y * px); };
    // Only the size of the paint rectangle is used, since the painter's origin already lies at its
    // corner. A4 with 10 mm margins gives W of about 1900 and H of about 2770.
    const double W = page.width() / px;
    const double H = page.height() / px;

    QFont title(QStringLiteral("Sans Serif"), 14, QFont::Bold);
    QFont label(QStringLiteral("Sans Serif"), 9, QFont::Bold);
    QFont body(QStringLiteral("Sans Serif"), 8);
    QFont small(QStringLiteral("Sans Serif"), 7);
    for (QFont* f : {&title, &label, &body, &small})
        f->setStyleHint(QFont::SansSerif);

    struct Col
    {
        const char* field;
        QString caption;
        double width; // tenths of a millimetre
    };
    // Width 0 marks the column that takes the remaining space. It must stay the last one, because
    // the row height is measured from texts.last() with lastWidth.
    const Col cols[] = {{"CODIGO_EMPRESA", tr("Empresa"), 180},
                        {"ESPECIE", tr("Espécie"), 220},
                        {"DATA", tr("Data"), 190},
                        {"CHAVE", tr("Chave"), 280},
                        {"DOCUMENTO", tr("Documento"), 250},
                        {"DESCRICAO_ERRO", tr("Descrição"), 0}};
    double used = 0;
    for (const Col& c : cols)
        used += c.width;
    // The fixed columns add up to 1120, so with W at 1900 the description gets 780 tenths, or 78
    // mm.
    const double lastWidth = W - used;

    int pageNo = 0;
    double y = 0;
    const double footerTop = H - 60;

    // Starts a page's contents: counts the page, resets y and leaves it below the column captions,
    // at 80 + 45 + 60 + 45 + 10 = 240. It leaves the label font selected, so callers must choose
    // the body font again before measuring or drawing rows.
    auto header = [&] {
        ++pageNo;
        y = 0;
        p.setFont(title);
        p.drawText(R(0, y, W, 70), Qt::AlignHCenter | Qt::AlignVCenter,
                   tr("Relação Inconsistências Contabilização"));
        y += 80;
        p.setFont(label);
        p.drawText(R(0, y, 180, 45), Qt::AlignLeft | Qt::AlignVCenter, tr("Empresa:"));
        p.setFont(body);
        p.drawText(R(180, y, W - 180, 45), Qt::AlignLeft | Qt::AlignVCenter, pplbEmpresa);
        y += 45;
        p.setFont(label);
        p.drawText(R(0, y, 180, 45), Qt::AlignLeft | Qt::AlignVCenter, tr("Período:"));
        p.setFont(body);
        p.drawText(R(180, y, W - 180, 45), Qt::AlignLeft | Qt::AlignVCenter, pplbPeriodo);
        y += 60;
        p.setFont(label);
        double x = 0;
        for (const Col& c : cols) {
            const double w = c.width > 0 ? c.width : lastWidth;
            p.drawText(R(x, y, w, 45), Qt::AlignLeft | Qt::AlignVCenter, c.caption);
            x += w;
        }
        y += 45;
        p.drawLine(P(0, y), P(W, y));
        y += 10;
    };
    // Draws at a fixed height and leaves y alone. It prints the current pageNo, so it must run
    // before the next header raises it. The three texts share one rectangle and differ only in
    // alignment.
    auto footer = [&] {
        p.setFont(small);
        p.drawLine(P(0, footerTop), P(W, footerTop));
        const QRectF r = R(0, footerTop + 5, W, 50);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zunda - Sistemas Corporativos - RB"));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, tr("Emissão:") + QLatin1Char(' ') + emissao);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                   tr("Pag.:") + QLatin1Char(' ') + QString::number(pageNo));
    };

    header();
    p.setFont(body);
    Query& q = *Q_Inconsistencia;
    for (int rec = 0; rec < q.RecordCount(); ++rec) {
        QStringList texts;
        for (const Col& c : cols) {
            // A field the query does not have gives a blank cell. Each column adds exactly one
            // text, which keeps texts and cols in step for the drawing loop.
            const int idx = q.fieldIndex(QLatin1String(c.field));
            const zunda::db::Variant v = idx >= 0 ? q.valueAt(rec, idx) : zunda::db::Variant::null();
            if (v.isNull())
                texts << QString();
            else if (v.isDate())
                texts << zunda::db::doubleToDateTime(v.toDateTime())
                             .date()
                             .toString(zunda::shortDateFormatQt());
            else
                texts << v.toString();
        }
        // Measures with the font currently set, which must be the body font, and with the same
        // width as the drawing below. The height of 10000 leaves the wrapped text practically
        // unlimited.
        const QRectF descr = p.boundingRect(R(0, 0, lastWidth - 10, 10000), Qt::TextWordWrap, texts.last());
        // Only the description decides the height, with 40 as the minimum: a measured height of 28
        // gives 36 and is raised to 40, while 96 gives 104.
        const double rowH = std::max(40.0, descr.height() / px + 8);
        // With H at 2770 the footer starts at 2710 and rows must end by 2700. Starting from 240,
        // 61 rows of the minimum height fit on a page.
        if (y + rowH > footerTop - 10) {
            // The order matters: the footer belongs to the page being left and needs its number,
            // and only then may the new page and its header begin.
            footer();
            printer.newPage();
            header();
            p.setFont(body);
        }
        double x = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const double w = cols[i].width > 0 ? cols[i].width : lastWidth;
            p.drawText(R(x, y + 4, w - 10, rowH - 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       texts.at(i));
            x += w;
        }
        y += rowH;
    }
    // The loop writes footers only at page breaks, so the last page gets its own here. With no
    // rows this still completes one page with header and footer.
    footer();
    p.end();
}
