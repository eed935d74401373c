#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The floor message: a large centred text with "Ok" (and "&Sim"/"&Não" for questions), always on top,
// with the error sound when asked.
class TF_MensagemPadrao : public QDialog
{
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    // Play the error sound when the form is shown.
    bool DisparaSomErro = false;

    // The error sound file of this workstation (a WAV file). Default: Erro.wav in the data folder
    // ($ZUNDA_DATA, else ~/.local/share/zunda-ph); ZUNDA_ERROR_SOUND overrides it.
    static QString errorSoundFile();
    static void setErrorSoundFile(const QString& file);

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};

// Shows text in the floor message box (font size in points, error sound on request) with only "Ok",
// and waits for it.
void MostrarMensagem(const QString& texto, int tamanhoFonte = 27, bool somErro = true);
