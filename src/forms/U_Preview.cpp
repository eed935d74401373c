/*
 * Presents a generated report in a window with paging, zoom, printing and PDF export. Buttons,
 * menu actions and the page field act on ppViewer1, whose statusChanged and pageChanged signals
 * carry the outcome back to L_Status and NumEdit1. Execute() sets the document and then runs the
 * dialog; the show event resets the zoom to page width and puts the focus in NumEdit1. Because the
 * focus rests there, an event filter on that field handles the paging and scrolling keys in place
 * of the viewer. The dialog keeps only a pointer to the document.
 */
#include "forms/U_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/ReportViewer.h"
#include "forms/controls/SpeedButton.h"
#include "reports/ReportDocument.h"

using zunda::guarded;
using zunda::ReportViewer;

namespace {

// The order is shared by three places: these values, the captions in retranslateUi() and the
// percent table in AdrockComboBox1Change(). A new entry has to take the same position in all of
// them, and the counts of 9 have to follow.
enum ZoomItem { LarguraPagina, PaginaInteira, TamanhoNormal, Z10, Z25, Z50, Z75, Z100, Z150 };

// Text files are named after the report's title.
QString nomeArquivoPadrao(const QString& title)
{
    // A title of "Vendas 01/02" becomes "Vendas 01-02.pdf"; a slash left in the name would be
    // taken as a folder. An untitled report is called relatorio.
    QString name = title.isEmpty() ? QStringLiteral("relatorio") : title;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('-');
    // The location can come back empty, and the home folder is used then.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(dir.isEmpty() ? QDir::homePath() : dir).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    top->addWidget(ToolBar1);
    top->addStretch(1);
    layout->addWidget(Panel1);

    const auto botao = [this](const char* name, QStyle::StandardPixmap glyph, int width = 70) {
        auto* b = new zunda::SpeedButton(QString::fromLatin1(name), ToolBar1, width);
        b->setGlyph(style()->standardIcon(glyph));
        ToolBar1->addWidget(b);
        return b;
    };
    B_Sair = botao("B_Sair", QStyle::SP_DialogCloseButton);
    B_Imprime = botao("B_Imprime", QStyle::SP_FileDialogDetailedView);
    B_ExportarPDF = botao("B_ExportarPDF", QStyle::SP_DialogSaveButton, 110);
    ToolBar1->addSeparator();
    SpeedButton3 = botao("SpeedButton3", QStyle::SP_MediaSkipBackward, 30);
    SpeedButton4 = botao("SpeedButton4", QStyle::SP_MediaSeekBackward, 30);
    SpeedButton5 = botao("SpeedButton5", QStyle::SP_MediaSeekForward, 30);
    SpeedButton6 = botao("SpeedButton6", QStyle::SP_MediaSkipForward, 30);
    ToolBar1->addSeparator();

    auto* paginacao = new QWidget(ToolBar1);
    auto* pl = new QVBoxLayout(paginacao);
    pl->setContentsMargins(4, 0, 4, 0);
    pl->setSpacing(1);
    Label1 = new QLabel(paginacao);
    Label1->setObjectName(QStringLiteral("Label1"));
    NumEdit1 = new TNumEdit(paginacao);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(70);
    pl->addWidget(Label1);
    pl->addWidget(NumEdit1);
    ToolBar1->addWidget(paginacao);

    auto* zoom = new QWidget(ToolBar1);
    auto* zl = new QVBoxLayout(zoom);
    zl->setContentsMargins(4, 0, 4, 0);
    zl->setSpacing(1);
    Label2 = new QLabel(zoom);
    Label2->setObjectName(QStringLiteral("Label2"));
    AdrockComboBox1 = new QComboBox(zoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setMinimumWidth(150);
    // The entries stay empty until retranslateUi() gives them their text. The first one becomes
    // current here, but the change signal is connected further down, so no zoom is applied yet.
    for (int i = 0; i < 9; ++i)
        AdrockComboBox1->addItem(QString());
    zl->addWidget(Label2);
    zl->addWidget(AdrockComboBox1);
    ToolBar1->addWidget(zoom);

    ppViewer1 = new ReportViewer(this);
    // The viewer fills its viewport with the palette's Window colour; giving it the dialog's own
    // colour makes the area around the page match the form.
    QPalette viewerPalette = ppViewer1->viewport()->palette();
    viewerPalette.setColor(QPalette::Window, palette().color(QPalette::Window));
    ppViewer1->viewport()->setPalette(viewerPalette);
    ppViewer1->setDeadSpace(30);
    layout->addWidget(ppViewer1, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(6, 2, 6, 2);
    L_Status = new QLabel(Panel2);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    bottom->addWidget(L_Status, 1);
    layout->addWidget(Panel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto acao = [this](const char* name, const QKeySequence& keys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(a);
        // Adding the action to the dialog as well as to the menu lets its shortcut work while the
        // menu is closed.
        addAction(a);
        return a;
    };
    Imprime1 = acao("Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P));
    IrParaPagina1 = acao("IrParaPagina1", QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = acao("Zoom1", QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = acao("Sair1", QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded(this, [this] { B_ImprimeClick(); }));
    connect(B_ExportarPDF, &QToolButton::clicked, this, guarded(this, [this] { B_ExportarPDFClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton6Click(); }));
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            guarded(this, [this] { AdrockComboBox1Change(); }));
    connect(Imprime1, &QAction::triggered, this, guarded(this, [this] { B_ImprimeClick(); }));
    connect(IrParaPagina1, &QAction::triggered, this,
            [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    connect(Zoom1, &QAction::triggered, this, [this] {
        AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
        AdrockComboBox1->showPopup();
    });
    connect(Sair1, &QAction::triggered, this, guarded(this, [this] { B_SairClick(); }));
    connect(ppViewer1, &ReportViewer::statusChanged, this,
            guarded(this, [this](const QString& text) { ppViewer1StatusChange(text); }));
    connect(ppViewer1, &ReportViewer::pageChanged, this,
            guarded(this, [this](int pageNo) { ppViewer1PageChange(pageNo); }));
    NumEdit1->installEventFilter(this);

    retranslateUi();
    resize(1000, 700);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::retranslateUi()
{
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_ExportarPDF->setText(tr("Exportar PDF"));
    B_ExportarPDF->setToolTip(tr("Gravar o relatório num arquivo PDF"));
    SpeedButton3->setToolTip(tr("Primeira página"));
    SpeedButton4->setToolTip(tr("Página anterior"));
    SpeedButton5->setToolTip(tr("Próxima página"));
    SpeedButton6->setToolTip(tr("Última página"));
    Label1->setText(tr("Paginação"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    Label2->setText(tr("Zoom"));
    const QString itens[] = {tr("Largura da Página"),
                             tr("Página Inteira"),
                             tr("Tamanho Normal"),
                             tr("10%"),
                             tr("25%"),
                             tr("50%"),
                             tr("75%"),
                             tr("100%"),
                             tr("150%")};
    // Changing the text of an entry leaves the current index alone, so a language switch keeps the
    // zoom.
    for (int i = 0; i < 9; ++i)
        AdrockComboBox1->setItemText(i, itens[i]);
    Imprime1->setText(tr("Imprime"));
    IrParaPagina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
    // The viewer emits its status when the page or the document changes, not on a language change,
    // so the text is fetched again.
    if (m_doc)
        L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Passing the document on makes the viewer emit both of its signals at once, which sets the page
// number and the status line through the connections made in the constructor.
void TF_Preview::setDocument(const zunda::reports::ReportDocument* document)
{
    m_doc = document;
    ppViewer1->setDocument(document);
}

// The pointer stays set after exec() returns, so the document has to live as long as the dialog
// may still paint, print or export it. The return value is the dialog's result code.
int TF_Preview::Execute(const zunda::reports::ReportDocument& document)
{
    setDocument(&document);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event, but a spontaneous one, and that must
    // not reset the zoom the user chose.
    if (!event->spontaneous())
        zunda::runGuarded(this, [this] { FormShow(); });
}

void TF_Preview::FormShow()
{
    Executed = false;
    // setCurrentIndex() signals only when the index changes. If page width is already selected the
    // handler is called directly, so in both cases it runs once, sets the zoom and moves the
    // focus.
    if (AdrockComboBox1->currentIndex() != LarguraPagina)
        AdrockComboBox1->setCurrentIndex(LarguraPagina);
    else
        AdrockComboBox1Change();
}

void TF_Preview::AdrockComboBox1Change()
{
    // Indexed by the combo entry: Z75 is 6 and gives 75, TamanhoNormal is 2 and gives 100. The two
    // leading zeros are not read, as those entries are the fitted settings handled before the
    // table. With no entry selected the index is -1 and the zoom stays as it was.
    static const int percent[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    const int i = AdrockComboBox1->currentIndex();
    if (i == LarguraPagina)
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    else if (i == PaginaInteira)
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    else if (i > 0 && i < 9)
        ppViewer1->setZoomPercentage(percent[i]);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick()
{
    if (!m_doc)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_doc->title);
    // Full page puts the painter's origin at the corner of the paper instead of the corner of the
    // printable area.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, m_doc->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set after the dialog, since the user may pick another printer or page setup there.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Page numbers count from 1 here; 0 and 0 are passed when no page range was chosen.
    const bool range = printer.printRange() == QPrinter::PageRange;
    m_doc->print(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

void TF_Preview::B_ExportarPDFClick()
{
    if (!m_doc)
        return;
    QFileDialog dialog(this, tr("Exportar PDF"), nomeArquivoPadrao(m_doc->title), tr("Arquivos PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: vendas becomes vendas.pdf.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    QString error;
    // Failure leaves by exception, so this handler has to stay connected through guarded() and not
    // directly to the signal.
    if (!m_doc->exportPdf(file, &error))
        throw std::runtime_error(
            tr("Não foi possível gravar o arquivo %1: %2").arg(file, error).toStdString());
    // This text stays until the viewer next reports a status, for example on a page turn.
    L_Status->setText(tr("Relatório gravado em %1").arg(QFileInfo(file).absoluteFilePath()));
}

// close() ends a running exec() as a rejection, so Execute() then returns 0.
void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::ppViewer1StatusChange(const QString& text)
{
    L_Status->setText(text);
}

void TF_Preview::ppViewer1PageChange(int pageNo)
{
    // Writing the number does not start another page change: gotoPage() is called on Enter or when
    // the field loses the focus, not when its value changes.
    NumEdit1->setValue(pageNo);
}

void TF_Preview::NumEdit1Enter()
{
    // Every page of the document exists once it is generated: the first entry only records it.
    if (!Executed)
        Executed = true;
}

// Runs on Enter and on loss of focus. Typing 99 on page 3 of 12 goes to page 12, and pageChanged
// then writes 12 into the field; leaving the field with its number unchanged moves nothing.
void TF_Preview::NumEdit1Exit()
{
    ppViewer1->gotoPage(static_cast<int>(NumEdit1->Value()));
}

// Returns true for the keys it consumes, so the field does not see them: Left, Right, Home and End
// move the page view, not the text cursor. Other keys, digits among them, return false and reach
// the field.
bool TF_Preview::NumEdit1KeyDown(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter ends here and does not go on to a default button of the dialog.
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        ppViewer1->pageUp(10);
        return true;
    case Qt::Key_PageDown:
        ppViewer1->pageDown(10);
        return true;
    case Qt::Key_Home:
        if (ctrl)
            ppViewer1->firstPage();
        else
            ppViewer1->scrollToTop();
        return true;
    case Qt::Key_End:
        if (ctrl)
            ppViewer1->lastPage();
        else
            ppViewer1->scrollToBottom();
        return true;
    case Qt::Key_Up:
        ppViewer1->scrollSteps(-1);
        return true;
    case Qt::Key_Down:
        ppViewer1->scrollSteps(1);
        return true;
    case Qt::Key_Left:
        ppViewer1->scrollSteps(0, -1);
        return true;
    case Qt::Key_Right:
        ppViewer1->scrollSteps(0, 1);
        return true;
    default:
        return false;
    }
}

// Only the key branch can set handled, so focus events still reach the field, which needs them for
// its own focus state. Returning true ends the delivery of the event.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NumEdit1) {
        bool handled = false;
        switch (event->type()) {
        case QEvent::FocusIn:
            zunda::runGuarded(this, [this] { NumEdit1Enter(); });
            break;
        case QEvent::FocusOut:
            zunda::runGuarded(this, [this] { NumEdit1Exit(); });
            break;
        case QEvent::KeyPress:
            zunda::runGuarded(this, [&] { handled = NumEdit1KeyDown(static_cast<QKeyEvent*>(event)); });
            break;
        default:
            break;
        }
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
