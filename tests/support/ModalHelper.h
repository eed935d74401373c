#pragma once

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Runs action on the next modal window that opens (a message box, a dialog's exec()), from inside its
// own event loop. Polls until one shows up, for at most timeoutMs. With except (the window the awaited one
// would cover), the wait also ends when that window is gone: whatever shows later belongs to someone else.
inline void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000, QWidget* except = nullptr)
{
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    const QPointer<QWidget> over(except);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        *elapsed += 20;
        if (except && !over) {
            timer->stop();
            timer->deleteLater();
            return;
        }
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
