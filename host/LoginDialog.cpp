/*
 * Asks for a database user and password in a modal dialog built in code. The constructor lays out
 * the fields and ties the buttons to accept and reject; ask fills a fresh dialog, runs it and
 * copies the input back only after OK.
 */
#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_LoginHost"));
    setWindowTitle(QStringLiteral("Login"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    layout->addWidget(head);
    auto* form = new QFormLayout;
    Usuario = new QLineEdit(this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the position is put back for edits in mid-word.
    connect(Usuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Usuario->cursorPosition();
        Usuario->setText(t.toUpper());
        Usuario->setCursorPosition(pos);
    });
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário"), Usuario);
    form->addRow(QStringLiteral("Senha"), Senha);
    layout->addLayout(form);
    Mensagem = new QLabel(this);
    Mensagem->setObjectName(QStringLiteral("Mensagem"));
    Mensagem->setWordWrap(true);
    Mensagem->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(Mensagem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancela"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool LoginDialog::ask(QString& user, QString& password, const QString& error)
{
    LoginDialog d;
    // Upper-cased here because setText does not trigger the handler.
    d.Usuario->setText(user.toUpper());
    // Any non-empty error gives this one fixed text; its own wording is not shown.
    d.Mensagem->setText(error.isEmpty() ? QString() : QStringLiteral("Senha e usuário não combinam !"));
    d.Mensagem->setVisible(!error.isEmpty());
    (d.Usuario->text().isEmpty() ? d.Usuario : d.Senha)->setFocus();
    if (d.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancel leaves the caller's user and password as they were.
    user = d.Usuario->text().trimmed().toUpper();
    password = d.Senha->text();
    d.Senha->clear();
    return true;
}
