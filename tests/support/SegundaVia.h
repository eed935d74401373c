#pragma once

// The second copy of a hock label: the label layout the tests print it with, and the answers to the
// windows it opens.
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Company 1 prints its hock label with a field-based text layout (990: "GARRAO" and the slaughter record
// in 13 digits), found by the carcass weighing, in that many copies, on the workstation's printer.
inline void etiquetaDeGarraoEmTexto(const TestDatabase& tdb, int copias)
{
    tdb.exec(
        QStringLiteral("INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, "
                       "tipo, sql) VALUES"
                       " (990, 'GARRAO TEXTO', 0, 1, 'E', $s$SELECT r.id_registro_abate AS \"REG\""
                       " FROM zunda_pec.registro_abate r WHERE r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM"
                       " AND r.data_abate = :DATA_ABATE$s$)"));
    tdb.exec(QStringLiteral("INSERT INTO zunda_ven.layout_exp_registro (id_layout_exp_registro,"
                            " id_layout_exp, ordem, fixo) VALUES (9901, 990, 1, 0)"));
    tdb.exec(QStringLiteral(
        "INSERT INTO zunda_ven.layout_exp_campo (id_layout_exp_registro, ordem, tipo, formato, tamanho,"
        " conteudo, nome) VALUES (9901, 1, 'C', NULL, 7, 'GARRAO', 'G'),"
        " (9901, 2, 'V', 'FM0000000000000', 13, 'REG', 'R')"));
    tdb.exec(QStringLiteral("UPDATE zunda_pec.parametros SET layout_etiqueta_classificacao = 990,"
                            " quantidade_etiquetas = %1, local_imp_etq_rastreabilidade = 1"
                            " WHERE codigo_empresa = 1")
                 .arg(copias));
}

// Answers the windows of a second copy while it lives (found by object name, as the loaded library's
// are): the password proof with the login given, the label message window with the port LPT1, every
// message box and floor message acknowledged. Keeps what each said (the label message window by its
// name). A message box gets the answer given where it has that button, else its OK, else it is closed.
class AtendenteSegundaVia : public QObject
{
public:
    QStringList textos;

    AtendenteSegundaVia(QString usuario, QString senha,
                        QMessageBox::StandardButton resposta = QMessageBox::NoButton)
        : m_usuario(std::move(usuario)), m_senha(std::move(senha)), m_resposta(resposta)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { responder(); });
        m_timer.start(20);
    }

private:
    void responder()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("respondida").toBool())
            return;
        const QString nome = w->objectName();
        if (nome == QLatin1String("F_DigitacaoPHDetalhe") || nome == QLatin1String("F_DigitacaoPH"))
            return;
        w->setProperty("respondida", true);
        if (nome == QLatin1String("F_VerificaSenha")) {
            w->findChild<QLineEdit*>(QStringLiteral("Usuario"))->setText(m_usuario);
            w->findChild<QLineEdit*>(QStringLiteral("Senha"))->setText(m_senha);
            auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
            QTimer::singleShot(0, ok, &QAbstractButton::click);
        } else if (nome == QLatin1String("F_MensagemEtiqueta")) {
            textos << nome;
            w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("LPT1"));
            auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
            QTimer::singleShot(0, ok, &QAbstractButton::click);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            textos << box->text();
            if (QAbstractButton* b = m_resposta != QMessageBox::NoButton ? box->button(m_resposta) : nullptr)
                b->click();
            else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"))) {
            textos << msg->text();
            w->close();
        } else {
            textos << nome;
            w->close();
        }
    }

    QString m_usuario;
    QString m_senha;
    QMessageBox::StandardButton m_resposta;
    QTimer m_timer;
};
