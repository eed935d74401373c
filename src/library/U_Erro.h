#pragma once

#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace zunda {
class SpeedButton;
}

// The error form: every exception the library's screens leave unhandled reaches Translate, which asks
// the database for the operator's wording (pkg_erro.mensagem_erro) and shows it; the raw text stays
// available as the technical information. Errors of the on-line accounting ("CTB_ONLINE") list the
// recorded inconsistencies instead and clear them.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    zunda::SpeedButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The raw message of the last exception shown, with its SQLSTATE and statement tag when it has them.
    QString sMensagemTecnica;

    // The exception handler of the library (installed by DBSync).
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The text Copiarinformaestcnicas1Click puts on the clipboard.
    QString technicalInformation() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslateUi();
    void translateGeneral(const QString& message, const QString& technical);
    void translateAccounting();
};
