#pragma once

#include "forms/C_Filter5.h"

#include <libpq-fe.h>

class QLabel;
class QLineEdit;

// User and password confirmation before a protected action: proves a real database login as the typed
// user on the same server and database as the main connection. The password goes to the server only.
// Afterwards the caller reads Conectou and the user name in Usuario.
class TF_VerificaSenha : public TFilter5
{
    Q_OBJECT
public:
    // mainConnection: the session's open connection (borrowed); its host, port and database are used.
    explicit TF_VerificaSenha(PGconn* mainConnection, QWidget* parent = nullptr);

    QLabel* Label1; // headline
    QLabel* Label2; // "Usuário"
    QLabel* Label3; // "Senha"
    QLineEdit* Usuario;
    QLineEdit* Senha;

    bool Conectou = false;
    bool encerra_item = false;

    void FormShow();
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    void UsuarioExit();

protected:
    void showEvent(QShowEvent* event) override;
    bool controlKeyDown(QWidget* target, QKeyEvent* event) override;
    void retranslateUi() override;

private:
    // Connects Database_Login as user with password; true when the server accepted the login.
    bool loginDatabase(const QString& user, QString password);

    PGconn* m_main;
};
