#include "forms/U_VerificaSenha.h"

#include <vector>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

#include <libpq-fe.h>

#include "db/Database.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "library/U_ZUNDA.h"

using zunda::db::Database;
using zunda::db::Query;

namespace {

// Options of the session's connection that say where the server is and how to reach it safely. Nothing
// that authenticates by itself (client certificate and key, GSS/Kerberos, service and password files)
// is taken over: the typed password must be the only proof.
bool copiaOpcao(const QByteArray& k)
{
    static const char* const permitidas[] = {
        "host",
        "hostaddr",
        "port",
        "target_session_attrs", // with several servers listed, the one the session itself is on
        "dbname",
        "connect_timeout",
        "sslmode",
        "channel_binding",
        "sslrootcert",
        "sslcrl",
        "sslcrldir",
        "sslsni",
        "requirepeer",
        "ssl_min_protocol_version",
        "ssl_max_protocol_version",
        "keepalives",
        "keepalives_idle",
        "keepalives_interval",
        "keepalives_count",
        "tcp_user_timeout",
        "client_encoding",
    };
    for (const char* p : permitidas)
        if (k == p)
            return true;
    return false;
}

void wipe(QByteArray& secret)
{
    secret.fill('\0');
    secret.clear();
}

} // namespace

TF_VerificaSenha::TF_VerificaSenha(QWidget* parent, const QString& alias) : TFilter5(parent), m_alias(alias)
{
    setObjectName(QStringLiteral("F_VerificaSenha"));
    auto* grid = new QGridLayout(clientArea());
    Label1 = new QLabel(clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    Label1->setFont(big);
    Label2 = new QLabel(clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Usuario = new QLineEdit(clientArea());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Senha = new QLineEdit(clientArea());
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Usuario, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Senha, 2, 1);
    grid->setRowStretch(3, 1);
    setTabOrder(Usuario, Senha);

    // The user name is typed in upper case, as operators' logins are.
    connect(Usuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Usuario->cursorPosition();
        Usuario->setText(t.toUpper());
        Usuario->setCursorPosition(pos);
    });
    connect(Usuario, &QLineEdit::editingFinished, this, zunda::guarded(this, [this] { UsuarioExit(); }));
    retranslateUi();
}

void TF_VerificaSenha::retranslateUi()
{
    TFilter5::retranslateUi();
    setWindowTitle(tr("Login"));
    Label1->setText(tr("Digite o nome do usuário e a senha"));
    Label2->setText(tr("Usuário"));
    Label3->setText(tr("Senha"));
}

void TF_VerificaSenha::showEvent(QShowEvent* event)
{
    TFilter5::showEvent(event);
    if (!event->spontaneous())
        zunda::runGuarded(this, [this] { FormShow(); });
}

void TF_VerificaSenha::FormShow()
{
    QString usuario;
    try {
        usuario = zunda::UsuarioBanco();
    } catch (const std::exception&) {
        // No session to ask: the operator types the user.
    }
    Usuario->setText(usuario.toUpper());
    Conectou = false;
    if (Senha->isEnabled() && Senha->isVisible())
        Senha->setFocus(Qt::OtherFocusReason);
}

void TF_VerificaSenha::UsuarioExit()
{
    Usuario->setText(Usuario->text().toUpper());
}

bool TF_VerificaSenha::controlKeyDown(QWidget* target, QKeyEvent* event)
{
    if (target != Usuario && target != Senha)
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && target == Senha)) {
        // Escape tries the login too: this dialog is left with "&Cancela" only.
        SpeedButton2Click();
        return true;
    }
    if (enter && target == Usuario) {
        UsuarioExit();
        Senha->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool TF_VerificaSenha::loginDatabase(const QString& user, QString password, int pidSessao)
{
    // Same server and database as the session; only user and password differ.
    std::vector<QByteArray> keys, values;
    for (const auto& [k, v] : Database::ByAlias(m_alias).ConnectionOptions()) {
        if (!copiaOpcao(k))
            continue;
        keys.push_back(k);
        values.push_back(v);
    }
    keys.emplace_back("user");
    values.push_back(user.toUtf8());
    keys.emplace_back("password");
    values.push_back(password.toUtf8());
    password.fill(QLatin1Char(' '));
    // Never a stored password file, client certificate or GSS: the typed password is the only proof.
    keys.emplace_back("passfile");
    values.emplace_back("/dev/null");
    keys.emplace_back("sslcert");
    values.emplace_back("/nonexistent/zunda-ph/no-client-certificate");
    keys.emplace_back("sslkey");
    values.emplace_back("/nonexistent/zunda-ph/no-client-key");
    keys.emplace_back("gssencmode");
    values.emplace_back("disable");
    keys.emplace_back("fallback_application_name");
    values.emplace_back("zunda-ph login check");

    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* login = PQconnectdbParams(k.data(), v.data(), 0);
    for (auto& value : values)
        wipe(value);
    // The server must have asked for the password and accepted it: a login its rules let in without one
    // (trust, peer, certificate, GSS) proves nothing about what was typed.
    const bool ok = login && PQstatus(login) == CONNECTION_OK && PQconnectionUsedPassword(login);
    if (ok && !m_acao.isEmpty()) {
        // The typed user's own login grants the authorisation: the server checks that user's right.
        const QByteArray pid = QByteArray::number(pidSessao);
        const QByteArray acao = m_acao.toUtf8();
        const char* params[] = {pid.constData(), acao.constData()};
        PGresult* r = PQexecParams(login, "SELECT zunda.autoriza_acao($1::double precision, $2::text)", 2,
                                   nullptr, params, nullptr, nullptr, 0);
        Autorizou = r && PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    PQfinish(login);
    return ok;
}

void TF_VerificaSenha::SpeedButton2Click()
{
    leaveCurrentControl();
    UsuarioExit();
    bool ok = false;
    Autorizou = false;
    try {
        // The main session first (it must be up to know where to log in).
        Query q(m_alias);
        q.SQL().Add(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));
        q.Open();
        // The session the authorisation is for: this workstation's own connection, as libpq knows it.
        const int pid = m_acao.isEmpty() ? 0 : PQbackendPID(Database::ByAlias(m_alias).Handle());
        ok = !Usuario->text().trimmed().isEmpty() &&
             loginDatabase(Usuario->text().trimmed(), Senha->text(), pid);
    } catch (...) {
        ok = false; // no detail of a refused login reaches the operator
    }
    Conectou = ok;
    if (ok) {
        Senha->clear();
        accept();
        return;
    }
    QMessageBox::critical(this, tr("Erro"), tr("Senha e usuário não combinam !"));
    if (Senha->isEnabled()) {
        Senha->setFocus(Qt::OtherFocusReason);
        Senha->selectAll();
    }
}

void TF_VerificaSenha::encerrarAutorizacao(const QString& acao, const QString& alias)
{
    try {
        Query q(alias);
        q.SQL().Add(QStringLiteral("CALL zunda.encerra_autorizacao(:acao)"));
        q.ParamByName(QStringLiteral("acao")).SetAsString(acao);
        q.ExecSQL();
    } catch (const std::exception&) {
        // Unused, the authorisation lapses by itself within minutes.
    }
}

void TF_VerificaSenha::SpeedButton1Click()
{
    Conectou = false;
    Autorizou = false;
    Senha->clear();
    TFilter5::SpeedButton1Click();
}
