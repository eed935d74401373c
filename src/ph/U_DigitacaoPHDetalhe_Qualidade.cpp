#include "ph/U_DigitacaoPHDetalhe.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolBar>

#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "ph/pesagem/BalancaTerminal.h"
#include "ph/qualidade/PainelQualidade.h"
#include "ph/qualidade/QualidadeCamara.h"

// The chamber at a glance beside the item grid, and the shrink summary under it: both read the same
// figures, which follow the item query's rows.

using zunda::guarded;

void TF_DigitacaoPHDetalhe::montarQualidade()
{
    PainelQualidade::Fontes fontes;
    fontes.itens = Q_Historico_Abertura_Camara_Item;
    fontes.pesando = [this] { return ui.cxGridColunaPeso->visible; };
    fontes.quebra = &m_quebra;
    m_painelQualidade = new PainelQualidade(fontes, clientArea());
    connect(m_painelQualidade, &PainelQualidade::leituraCedo, this,
            [this](const QString& aviso) { ui.lblMensagem->setText(aviso); });
    // The shrink summary counts the same rows: it follows them whenever they change, also when a reading
    // brings in the sides another workstation weighed meanwhile.
    connect(m_painelQualidade, &PainelQualidade::figurasMudaram, this, [this] { mostrarQuebra(); });

    ui.btnQualidadeCamara = new zunda::SpeedButton(QStringLiteral("btnQualidadeCamara"), ToolBar1, 110, 26);
    ui.btnQualidadeCamara->setCheckable(true);
    m_acoesBarra.insert(ui.btnQualidadeCamara, ToolBar1->addWidget(ui.btnQualidadeCamara));
    connect(ui.btnQualidadeCamara, &QToolButton::clicked, this,
            guarded(this, [this](bool marcado) { mostrarQualidade(marcado); }));
}

void TF_DigitacaoPHDetalhe::abrirQualidade()
{
    m_painelQualidade->abrir(*MainTable);
    const ArquivoBalancaAntena arquivo(objectName());
    mostrarQualidade(arquivo.painelQualidade());
}

void TF_DigitacaoPHDetalhe::mostrarQualidade(bool mostrar)
{
    // The scroll area the panel lies in goes with it.
    if (auto* rolagem = findChild<QScrollArea*>(QStringLiteral("scrQualidadeCamara")))
        rolagem->setVisible(mostrar);
    ui.btnQualidadeCamara->setChecked(mostrar);
    ArquivoBalancaAntena arquivo(objectName());
    if (arquivo.painelQualidade() != mostrar)
        arquivo.setPainelQualidade(mostrar);
    m_painelQualidade->mostrar(mostrar);
}

void TF_DigitacaoPHDetalhe::atualizarQualidade(bool leituraGravada)
{
    if (m_painelQualidade)
        m_painelQualidade->atualizar(leituraGravada);
}

void TF_DigitacaoPHDetalhe::atualizarQuebra()
{
    // Changed figures bring the summary along; else it is shown here with its own new state.
    if (m_painelQualidade && !m_painelQualidade->atualizar())
        mostrarQuebra();
}

void TF_DigitacaoPHDetalhe::mostrarQuebra()
{
    if (!ui.lblQuebraRodape || !Q_Historico_Abertura_Camara_Item->Active())
        return;
    // The chamber's figures follow the changed rows (a confirmation does not read the chamber again).
    m_quebra.setFiguras(m_painelQualidade->qualidade()->quebra());
    ui.lblQuebraRodape->setText(m_quebra.texto());
    m_painelQualidade->redesenhar();
}
