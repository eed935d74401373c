#pragma once

#include <memory>

#include "forms/C_Print_Form5.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class RelatoriosDigitacaoPH;
class TF_DigitacaoPH;

namespace zunda::reports {
class ReportDocument;
}

// The sheet printing dialog ("Imprimir Planilha Coleta/Preenchida"): for the chamber histories marked on
// the list, the pH map (collection or filled sheet, as the list chose) in the chosen order, or the pH
// check report of the PSO/PHS carcasses; previewed, printed or written to a PDF file.
class TF_DigitacaoPHPlanilhaPreenchida : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPHPlanilhaPreenchida(TF_DigitacaoPH* lista);
    ~TF_DigitacaoPHPlanilhaPreenchida() override;

    // The list's unaltered item statement, taken at show; every run starts again from it.
    QString SQL;

    QGroupBox* rdgOrdenar;
    QRadioButton* rdgOrdenarLote;
    QRadioButton* rdgOrdenarStatus;
    QCheckBox* CheckBox1;
    QCheckBox* chkFrequenciaPadrao;
    QLabel* Label1;
    QLineEdit* Edit1;

    // 0 = "Lote/Seq./Banda", 1 = "Status".
    int ordem() const;
    void setOrdem(int item);

    RelatoriosDigitacaoPH& relatorios() const { return *m_relatorios; }
    // The report of the last run (kept until the next one).
    const zunda::reports::ReportDocument* ultimoRelatorio() const { return m_documento.get(); }

    // Handlers.
    void FormShow();
    void CheckBox1Click();
    // Preview, print and export: the button pressed decides where the report goes.
    void B_VisualizaClick(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void retranslateUi() override;

private:
    void imprime(const zunda::reports::ReportDocument& documento);

    TF_DigitacaoPH* m_lista;
    RelatoriosDigitacaoPH* m_relatorios;
    std::unique_ptr<zunda::reports::ReportDocument> m_documento;
};

// The dialog while it is open (the check report reads its destination).
extern TF_DigitacaoPHPlanilhaPreenchida* F_DigitacaoPHPlanilhaPreenchida;
