/*
 * Builds the report-option dialog and runs the preview and print work a derived form supplies. A
 * click passes through guarded, which keeps exceptions out of the event loop, then botaoClick,
 * which lets one handler run at a time, and ends in EventoVisualizaFilho or EventoImprimeFilho.
 * The printer is shared by the set-up dialog and those handlers.
 */
#include "forms/C_Print_Form5.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>

#include "forms/ExceptionGuard.h"
#include "forms/U_Preview.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/SpeedButton.h"

using zunda::guarded;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    // Single border: a fixed size, centred over its owner.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // addWidget wraps the button in a QAction, which then rules its visibility; the calls below
    // fix the order on the bar.
    const auto botao = [this](const char* name, QStyle::StandardPixmap glyph) {
        auto* b = new zunda::SpeedButton(QString::fromLatin1(name), ToolBar1);
        b->setGlyph(style()->standardIcon(glyph));
        ToolBar1->addWidget(b);
        return b;
    };
    B_Visualiza = botao("B_Visualiza", QStyle::SP_FileDialogContentsView);
    B_Imprime = botao("B_Imprime", QStyle::SP_FileDialogDetailedView);
    B_Exportar = botao("B_Exportar", QStyle::SP_DialogSaveButton);
    B_Envia = botao("B_Envia", QStyle::SP_ArrowForward);
    B_Sair = botao("B_Sair", QStyle::SP_DialogCloseButton);
    // Export and e-mail stay hidden and without handlers; reports export their PDF from the viewer.
    setBotaoVisivel(B_Exportar, false);
    setBotaoVisivel(B_Envia, false);

    // The member is read at click time, so a derived form may assign its handler after this
    // constructor has run.
    connect(B_Visualiza, &QToolButton::clicked, this,
            guarded(this, [this] { botaoClick(B_Visualiza, EventoVisualizaFilho); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            guarded(this, [this] { botaoClick(B_Imprime, EventoImprimeFilho); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));

    m_preview = new zunda::KeyPreview(this, [this](QWidget*, QKeyEvent* e) { return FormKeyPress(e); });
    // Comes after the buttons are created, because it sets their texts.
    TF_Print_Form5::retranslateUi();
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    setWindowTitle(tr("Relatorio"));
    B_Visualiza->setText(tr("&Visualiza"));
    B_Visualiza->setToolTip(tr("Exibir o relatório em vídeo"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Exportar->setText(tr("E&xportar"));
    B_Exportar->setToolTip(tr("Gravar o relatório num arquivo PDF"));
    B_Envia->setText(tr("&Envia"));
    B_Envia->setToolTip(tr("Enviar E-mail"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
}

void TF_Print_Form5::setBotaoVisivel(QWidget* button, bool visible)
{
    // A widget on a QToolBar is shown and hidden through its action; hiding the button itself
    // would not last.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == button)
            a->setVisible(visible);
}

QPrinter& TF_Print_Form5::printer()
{
    // Created on first use and then kept, so choices made in the set-up dialog still hold when
    // printing.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TF_Print_Form5::botaoClick(QObject* sender, const std::function<void(QObject*)>& handler)
{
    // Pending edits of the active control are committed when it loses the focus.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // A second click can arrive while the handler runs an event loop of its own, such as a modal
    // window. It leaves here, before the scope guard exists, so the flag of the running handler
    // stays set.
    if (BotaoClicado)
        zunda::abortSilently();
    BotaoClicado = true;
    // Clears the flag on an exception too; otherwise the buttons would stay blocked after one
    // failed report.
    const auto reset = qScopeGuard([this] { BotaoClicado = false; });
    if (handler)
        handler(sender);
}

void TF_Print_Form5::Preview(QObject*, const zunda::reports::ReportDocument& report)
{
    // Owned here and released when it ends, also when it failed.
    std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(this);
    preview->Execute(report);
}

void TF_Print_Form5::B_ConfiguraClick()
{
    QPrintDialog dialog(&printer(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.exec();
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

void TF_Print_Form5::B_SairClick()
{
    close();
}

bool TF_Print_Form5::FormKeyPress(QKeyEvent* event)
{
    return zunda::handleEnterKey(this, event, zunda::MemoEnter::NewLine);
}
