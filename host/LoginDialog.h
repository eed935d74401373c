#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The operator's database login: user (upper case, as the plant's database users are) and password.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    QLineEdit* Usuario;
    QLineEdit* Senha;
    QLabel* Mensagem;

    // Shows the dialog; false when cancelled. The password leaves through password only.
    static bool ask(QString& user, QString& password, const QString& error);
};
