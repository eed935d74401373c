#pragma once

#include "forms/C_Form5.h"
#include "ph/correcoes/BaixaManualCarcacas.h"

class QLabel;
class QPlainTextEdit;
class TF_DigitacaoPHDetalhe;
class TNumEdit;

// Manual write-off of the half carcasses ticked on the pH collection screen: a shrink percentage and a
// justification; each ticked side gets its slaughter weight less the shrink as its chilled weight
// (BaixaManualCarcacas). At the end the operator sees which sides were written off and which were not.
class TF_DigitacaoPHDetalheBaixaManual : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPHDetalheBaixaManual(TF_DigitacaoPHDetalhe& tela);

    // Shows the dialog modally over the screen (the hook of its "F4-Baixar Carcaça").
    static void Executar(TF_DigitacaoPHDetalhe& tela);

    QLabel* lblPercQuebra;
    TNumEdit* edtPercQuebra;
    QLabel* lblJustificativa;
    QPlainTextEdit* edtJustificativa;
    zunda::SpeedButton* btnConfirmar;

    void FormShow() override;
    void btnConfirmarClick();
    void B_SairClick() override;

    // The last run (empty before one).
    const BaixaManualCarcacas::Resultado& resultado() const { return m_resultado; }

protected:
    void retranslateUi() override;

private:
    TF_DigitacaoPHDetalhe& m_tela;
    BaixaManualCarcacas::Resultado m_resultado;
};
