#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zunda::labels {

// The label message and printing-options window: a large message, the printer port list, and which
// carcass pieces and sides to print. With p_DigitacaoPH, OK writes the choice as key rows of
// ZUNDA.CLAUSULA_IN (1 pieces, 2 side letters, 3 side numbers) and stores the port in PortaEscolhida.
class TF_MensagemEtiqueta : public QDialog
{
    Q_OBJECT
public:
    explicit TF_MensagemEtiqueta(QWidget* parent = nullptr);

    QLabel* Panel1;
    QComboBox* ComboBox1;
    QLineEdit* edtSeq;
    QWidget* pnlParametros;
    QCheckBox* chkTraserio;
    QCheckBox* chkPontaAgulha;
    QCheckBox* chkDianteiro;
    QCheckBox* chkBandaA;
    QCheckBox* chkBandaB;
    QPushButton* SpeedButton1;

    bool p_DigitacaoPH = false;
    // The port chosen with OK (the pH screen's printer port).
    QString PortaEscolhida;

    void FormShow();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace zunda::labels
