#pragma once

#include "forms/C_Filter5.h"
#include "ph/correcoes/EstornoPesagem.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class LeitorSerial;
class PlayerSom;
class TF_DigitacaoPHDetalhe;
class TF_ImpressaoEtiquetasMensagem;

// Reversal of the chilled weighing of one half carcass of the screen's chamber history: the operator's
// own last weighing, or a label code typed or read by the dialog's own bar-code reader; the label's
// details, the refusals of labels of other stages, the confirmation, the reversal, and the screen shown
// again as the database holds it.
class TF_DigitacaoPHDetalheEstorno : public TFilter5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPHDetalheEstorno(TF_DigitacaoPHDetalhe& tela);

    // Shows the dialog modally over the screen (the hook of its "F2-Estorno").
    static void Executar(TF_DigitacaoPHDetalhe& tela);

    zunda::SpeedButton* btnConfigurar;
    QRadioButton* rdbEntradaLeitor;
    QRadioButton* rdbEntradaManual;
    QRadioButton* rdbUltimaPesagem;
    QRadioButton* rdbEtiqueta;
    QLineEdit* edtEtiqueta;
    QPushButton* btnPesquisar;
    QGroupBox* grbDetalhes;
    QLabel* lblProduto;
    QLabel* lblLote;
    QLabel* lblDataProducao;
    QLabel* lblQuantidade;
    QLabel* lblSerie;
    QLabel* lblPesoBruto;
    QLabel* lblTara;
    QLabel* lblPesoLiquido;
    QLabel* lblUsuario;
    LeitorSerial* leitor;
    TF_ImpressaoEtiquetasMensagem* mensagemEtiqueta;

    QString CodBarra;
    double idRegistroAbate = 0;
    double banda = 0;

    void FormShow();
    void rdbEntradaLeitorClick();
    void rdbEntradaManualClick();
    void rdbUltimaPesagemClick();
    void rdbEtiquetaClick();
    void edtEtiquetaExit();
    void buscarEtiqueta(double idRegistro, double lado);
    void ComDataPacketLeitorPacket(const QString& texto);
    void SpeedButton2Click() override;
    bool FormKeyPress(QKeyEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslateUi() override;

private:
    void limparDetalhes();
    void mostrar(const EstornoPesagem::Etiqueta& e);
    double idHistorico() const;
    bool manual() const;

    TF_DigitacaoPHDetalhe& m_tela;
    PlayerSom* m_som;
    bool m_leitorAberto = false;
};
