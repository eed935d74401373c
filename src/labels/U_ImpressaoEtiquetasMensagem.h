#pragma once

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace zunda {
class SpeedButton;
} // namespace zunda

// A label message of the floor: large dark-red text with "&Sim", "&OK" and "&Não" (the caller shows the
// ones it wants), the error sound when it appears. resultado tells the answer: 6 "&Sim", 7 "&Não" (also
// Esc), 1 "&OK".
class TF_ImpressaoEtiquetasMensagem : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label1;
    zunda::SpeedButton* SpeedButton2; // "&Sim"
    zunda::SpeedButton* SpeedButton1; // "&OK"
    zunda::SpeedButton* SpeedButton3; // "&Não"
    QMenu* PopupMenu1;
    QAction* No2; // "&Não" by Esc

    bool montagem_pallet = false;
    qint32 resultado = 0;

    // The text of the message.
    void setTexto(const QString& texto);
    // Shows only "&OK" (true) or only "&Sim" and "&Não".
    void somenteOK(bool ok);

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SomErro();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};
