#pragma once

#include "forms/C_Filter5.h"

class QLabel;
class QLineEdit;

// User and password confirmation before a protected action: proves a real database login as the typed
// user on the same server and database as the session. The password goes to the server only, and only
// a login for which the server asked for that password counts: where the server's rules let the user in
// without one (trust, peer, certificate, Kerberos), nothing is proven and the dialog refuses.
// Afterwards the caller reads Conectou and the user name in Usuario.
// With an action set (autorizarAcao), the typed user's own connection also asks the server to authorise
// the session for that action (zunda.autoriza_acao): granted only when that user holds the action's
// right, for this session only, for a short while. Autorizou tells whether it was granted.
class TF_VerificaSenha : public TFilter5
{
    Q_OBJECT
public:
    // alias: the session's connection in the data layer ("Data_Base"); its host, port and database are
    // used, and everything the dialog asks the session goes through the data layer (under its lock).
    explicit TF_VerificaSenha(QWidget* parent = nullptr, const QString& alias = QStringLiteral("Data_Base"));

    QLabel* Label1; // headline
    QLabel* Label2; // "Usuário"
    QLabel* Label3; // "Senha"
    QLineEdit* Usuario;
    QLineEdit* Senha;

    bool Conectou = false;
    bool Autorizou = false;
    bool encerra_item = false;

    // The protected action the confirmation authorises ('BAIXA_MANUAL', 'SEGUNDA_VIA'); none by default.
    void autorizarAcao(const QString& acao) { m_acao = acao; }
    // Ends the session's run of the action on the server (the authorisation can no longer be used).
    static void encerrarAutorizacao(const QString& acao, const QString& alias = QStringLiteral("Data_Base"));

    void FormShow();
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    void UsuarioExit();

protected:
    void showEvent(QShowEvent* event) override;
    bool controlKeyDown(QWidget* target, QKeyEvent* event) override;
    void retranslateUi() override;

private:
    // Connects Database_Login as user with password; true when the server asked for the password and
    // accepted it. With an action set, that connection then authorises the session's backend pid for it
    // (Autorizou).
    bool loginDatabase(const QString& user, QString password, int pidSessao);

    QString m_alias;
    QString m_acao;
};
