/*
 * Asks for a loss percentage and a justification and runs the manual write-off on the sides of the
 * pH detail screen. Confirming goes through a question, the refusals of BaixaManualCarcacas and
 * then the run itself, which reports back through two callbacks, one for progress and one for
 * messages. The items, tare, rail order, terminal and gauge come from the screen, so the dialog
 * depends on it throughout. A finished run closes the dialog; a refusal or a "No" leaves it open
 * with what was typed.
 */
#include "ph/correcoes/U_DigitacaoPHDetalheBaixaManual.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolBar>

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/U_DigitacaoPHDetalhe.h"

// The screen is both the parent and a stored reference, so it has to outlive the dialog.
TF_DigitacaoPHDetalheBaixaManual::TF_DigitacaoPHDetalheBaixaManual(TF_DigitacaoPHDetalhe& tela)
    : TF_Single_Form5(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalheBaixaManual"));
    btnConfirmar = new zunda::SpeedButton(QStringLiteral("btnConfirmar"), ToolBar1);
    // OK at the left edge, cancel beside it.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), btnConfirmar);

    lblPercQuebra = new QLabel(clientArea());
    lblPercQuebra->setObjectName(QStringLiteral("lblPercQuebra"));
    edtPercQuebra = new TNumEdit(clientArea());
    edtPercQuebra->setObjectName(QStringLiteral("edtPercQuebra"));
    edtPercQuebra->setDecimals(2);
    edtPercQuebra->setShowSeparator(true);
    edtPercQuebra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtPercQuebra->setMaximumWidth(120);
    lblJustificativa = new QLabel(clientArea());
    lblJustificativa->setObjectName(QStringLiteral("lblJustificativa"));
    edtJustificativa = new QPlainTextEdit(clientArea());
    edtJustificativa->setObjectName(QStringLiteral("edtJustificativa"));
    auto* g = new QGridLayout(clientArea());
    g->addWidget(lblPercQuebra, 0, 0);
    g->addWidget(edtPercQuebra, 1, 0, Qt::AlignLeft);
    g->addWidget(lblJustificativa, 2, 0);
    g->addWidget(edtJustificativa, 3, 0);

    connect(btnConfirmar, &QToolButton::clicked, this, zunda::guarded(this, [this] { btnConfirmarClick(); }));
    TF_DigitacaoPHDetalheBaixaManual::retranslateUi();
    resize(480, 300);
}

// The dialog lives on the stack and exec() blocks until it closes, so it is destroyed before
// control returns to the screen, and its result goes with it.
void TF_DigitacaoPHDetalheBaixaManual::Executar(TF_DigitacaoPHDetalhe& tela)
{
    TF_DigitacaoPHDetalheBaixaManual dlg(tela);
    dlg.exec();
}

void TF_DigitacaoPHDetalheBaixaManual::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Baixa de Carcaça Manual"));
    btnConfirmar->setText(tr("&Ok"));
    btnConfirmar->setToolTip(tr("Confirmar"));
    B_Sair->setText(tr("&Cancelar"));
    lblPercQuebra->setText(tr("% Quebra"));
    lblJustificativa->setText(tr("Justificativa"));
}

void TF_DigitacaoPHDetalheBaixaManual::FormShow()
{
    TF_Single_Form5::FormShow();
    edtPercQuebra->setFocus(Qt::OtherFocusReason);
}

// The question comes before the input is checked, so an operator may confirm and still be refused.
// Nothing is written until both are passed.
void TF_DigitacaoPHDetalheBaixaManual::btnConfirmarClick()
{
    if (QMessageBox::question(this, tr("Confirmação"),
                              tr("Confirma a atualização dos Pesos Resfriados das carcaças selecionadas?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const double percentual = edtPercQuebra->Value();
    // A refusal carries the field at fault along with the message. The focus moves there once the
    // message has been shown, ready for the correction.
    if (const auto r = BaixaManualCarcacas::recusa(percentual, edtJustificativa->toPlainText())) {
        MostrarMensagem(r->second, 27, true);
        if (r->first == BaixaManualCarcacas::Campo::Justificativa)
            edtJustificativa->setFocus(Qt::OtherFocusReason);
        else
            edtPercQuebra->setFocus(Qt::OtherFocusReason);
        return;
    }
    BaixaManualCarcacas baixa(m_tela.itens());
    // The screen's gauge follows the run; the window is painted between batches, the operator's input
    // waits for the end.
    zunda::ProgressGauge* gauge = m_tela.barraProgresso();
    // The gauge is set up on the first call, when the total is known; later calls only move it. A
    // run that never reports progress therefore never shows it.
    baixa.progresso = [gauge](int feitos, int total) {
        if (!gauge->isVisible()) {
            gauge->setRange(0, total);
            gauge->show();
        }
        gauge->setProgress(feitos);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    baixa.mensagem = [](const QString& texto, int tamanho) { MostrarMensagem(texto, tamanho, true); };
    BaixaManualCarcacas::Parametros p;
    p.percentual = percentual;
    p.justificativa = edtJustificativa->toPlainText();
    p.tara = m_tela.taraInformada();
    p.idTabelaPcp = m_tela.id_tabela_pcp;
    p.terminal = m_tela.nomeTerminal;
    // The destructor hides the gauge on every way out of the method, an exception from the run
    // included. It acts at the end of the method, so the gauge is still there while the summary is
    // displayed.
    struct Fim
    {
        zunda::ProgressGauge* g;
        ~Fim() { g->hide(); }
    } fim{gauge};
    m_resultado = baixa.executar(p);
    // Without handled sides there is no summary, yet the dialog closes all the same. The last
    // argument is true when some side was not written off, for example 4 of 5, and false when all
    // were.
    if (!m_resultado.lados.isEmpty())
        MostrarMensagem(BaixaManualCarcacas::resumo(m_resultado), 16,
                        m_resultado.baixadas() != m_resultado.lados.size());
    close();
}

// An edit or insert still pending in the screen's item query is discarded on leaving. The state is
// checked first, so a query that is closed or merely browsing is left alone.
void TF_DigitacaoPHDetalheBaixaManual::B_SairClick()
{
    TF_Single_Form5::B_SairClick();
    zunda::db::Query& q = *m_tela.Q_Historico_Abertura_Camara_Item;
    if (q.Active() &&
        (q.State() == zunda::db::DataSetState::Edit || q.State() == zunda::db::DataSetState::Insert))
        q.Cancel();
}
