#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTest>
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
            if (w && w != except) {
                action(w);
                // A failed check returns early: never leave a modal loop running, end the test instead.
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && QTest::currentTestFailed())
                    d->done(QDialog::Rejected);
            }
        }
    });
    timer->start(20);
}
