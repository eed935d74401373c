/*
 * Turns an exception that escaped a handler into a message for the user. runGuarded catches it and
 * passes it to presentException, which sorts it by type and calls the one process-wide presenter.
 */
#include "forms/ExceptionGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QtDebug>

namespace zunda {

namespace {

void defaultPresenter(QObject* sender, const std::exception& error)
{
    QWidget* parent = qobject_cast<QWidget*>(sender);
    if (parent)
        parent = parent->window();
    QMessageBox::critical(parent, QCoreApplication::translate("TF_Erro", "Mensagem"),
                          QString::fromUtf8(error.what()));
}

ErrorPresenter& currentPresenter()
{
    // Built on first use, so a presenter can be installed even during static initialisation.
    static ErrorPresenter presenter = defaultPresenter;
    return presenter;
}

} // namespace

ErrorPresenter setErrorPresenter(ErrorPresenter presenter)
{
    ErrorPresenter previous = std::move(currentPresenter());
    currentPresenter() = presenter ? std::move(presenter) : ErrorPresenter(defaultPresenter);
    return previous;
}

void presentException(QObject* sender, std::exception_ptr error) noexcept
{
    // The outer try catches what the presenter throws, which the sibling catch clauses of the
    // inner one cannot. An exception leaving this noexcept function would end the program.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Abort&) {
            return;
        } catch (const std::exception& e) {
            currentPresenter()(sender, e);
        } catch (...) {
            currentPresenter()(sender, std::runtime_error("Unknown error"));
        }
    } catch (const Abort&) {
        // A presenter may end with the silent abort itself; nothing more to show.
    } catch (const std::exception& e) {
        qCritical("error while presenting an error: %s", e.what());
    } catch (...) {
        qCritical("unknown error while presenting an error");
    }
}

} // namespace zunda
