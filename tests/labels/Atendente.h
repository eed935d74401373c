#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "forms/U_MensagemPadrao.h"

// Answers every modal window the product opens, as an operator at the workstation would: message
// windows are read and confirmed; other dialogs go to the handler the test gives (which fills them in
// and presses their buttons). Runs from the user-interface thread's own event loop.
class Atendente : public QObject
{
public:
    explicit Atendente(QObject* parent = nullptr) : QObject(parent), m_timer(new QTimer(this))
    {
        m_timer->setInterval(10);
        connect(m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == m_ultimo)
                return;
            if (auto* m = qobject_cast<TF_MensagemPadrao*>(w)) {
                mensagens << m->lblMsg->text();
                m_ultimo = w;
                m->accept();
            } else if (auto* b = qobject_cast<QMessageBox*>(w)) {
                mensagens << b->text();
                m_ultimo = w;
                b->accept();
            } else if (dialogo) {
                m_ultimo = w;
                dialogo(w);
            }
        });
        m_timer->start();
    }
    // A dialog handled once is not handled again while it stays open (a refused OK keeps it open).
    void esquecerUltimo() { m_ultimo = nullptr; }

    QStringList mensagens;
    std::function<void(QWidget*)> dialogo;

private:
    QTimer* m_timer;
    QPointer<QWidget> m_ultimo;
};
