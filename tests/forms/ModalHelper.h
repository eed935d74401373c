#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Runs action on the next modal window that opens (a message box, a dialog's exec()), from inside its
// own event loop. Polls until one shows up, for at most timeoutMs.
inline void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000, QWidget* except = nullptr)
{
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        *elapsed += 20;
        QWidget* w = QApplication::activeModalWidget();
        if ((w && w != except && w->isVisible()) || *elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (w && w != except)
                action(w);
        }
    });
    timer->start(20);
}
