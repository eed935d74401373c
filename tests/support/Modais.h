#pragma once

#include "AoAbrir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Answers every modal window but the screens named while it lives, and keeps what each said: the text of
// a message box, floor message or label message window, the error form's memo, else the window's name. A
// message box gets the answer given when it has that button (Yes by default: the save asked when a screen
// closes), else its OK, else it is closed; with Ficar nothing is chosen, so a question without OK is
// closed, which a screen takes as "stay". The label message window gets its OK (closed where it shows
// none). A file dialog gets the file set in arquivo, anything else is closed. With eco set each text also
// goes to stderr (programs that take pictures, not tests).
class Modais : public QObject
{
public:
    // No answer: OK where the box has one, else the box closed.
    static constexpr QMessageBox::StandardButton Ficar = QMessageBox::NoButton;

    QStringList textos;
    bool eco = false;
    QString arquivo; // a file dialog is answered with this file (none: the dialog is cancelled)
    int atraso = 0;  // ms each window stays open before it is answered (what happens behind it meanwhile)

    explicit Modais(QMessageBox::StandardButton resposta = QMessageBox::Yes,
                    QStringList telas = {QStringLiteral("F_DigitacaoPHDetalhe"),
                                         QStringLiteral("F_DigitacaoPH")})
        : m_resposta(resposta), m_telas(std::move(telas))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { responder(); });
        m_timer.start(20);
    }

    // The answer from now on.
    void setResposta(QMessageBox::StandardButton resposta) { m_resposta = resposta; }

private:
    void guardar(const QString& texto)
    {
        textos << texto;
        if (eco)
            std::fprintf(stderr, "%s\n", qPrintable(texto));
    }

    void responder()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_telas.contains(w->objectName()))
            return;
        if (atraso > 0) {
            if (w != m_vista) {
                m_vista = w;
                m_desde.start();
            }
            if (m_desde.elapsed() < atraso)
                return;
            m_vista = nullptr;
        }
        if (auto* dialogo = qobject_cast<QFileDialog*>(w)) {
            guardar(w->objectName());
            if (arquivo.isEmpty()) {
                dialogo->reject();
            } else {
                // Typed into the name field: a bare selectFile is ignored while that field has the focus,
                // and the dialog would stay open.
                responderArquivo(dialogo, arquivo);
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            guardar(box->text());
            if (QAbstractButton* resposta = box->button(m_resposta))
                resposta->click();
            else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (w->objectName() == QLatin1String("F_ImpressaoEtiquetasMensagem")) {
            // The label screens' message window (a label not found): its text, then its OK.
            if (auto* texto = w->findChild<QLabel*>(QStringLiteral("Label1")))
                guardar(texto->text());
            auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
            if (ok && ok->isVisible())
                ok->click();
            else
                w->close();
        } else if (auto* msg = w->findChild<QLabel*>(QStringLiteral("lblMsg"))) {
            guardar(msg->text());
            w->close();
        } else if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) {
            guardar(w->objectName() + QStringLiteral(": ") + memo->toPlainText());
            w->close();
        } else {
            guardar(w->objectName());
            w->close();
        }
    }

    QMessageBox::StandardButton m_resposta;
    QStringList m_telas;
    QTimer m_timer;
    QPointer<QWidget> m_vista; // the window waiting its atraso, since m_desde
    QElapsedTimer m_desde;
};
