/*
 * Routes the device routines' warnings to a modal message box. A warning raised on another thread
 * is queued to the application's thread and enters the same method again there. The open-box flag
 * is touched only on that thread, so it needs no lock.
 */
#include "library/CaixaAdvertencia.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>

#include "devices/Advertencia.h"

namespace zunda::library {

namespace {

Q_LOGGING_CATEGORY(lcCaixa, "zunda.library.warning")

bool g_aberta = false;

} // namespace

void CaixaAdvertencia::instalar()
{
    Advertencia::definir(&CaixaAdvertencia::mostrar);
}

void CaixaAdvertencia::remover()
{
    Advertencia::definir({});
}

QString CaixaAdvertencia::textoExibido(const QString& texto)
{
    QString t = texto;
    // Pairs go first: replacing lone CRs before them would turn one CR LF into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void CaixaAdvertencia::mostrar(const QString& titulo, const QString& texto)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        // Boxes belong to the user-interface thread; the caller does not wait for the operator.
        QMetaObject::invokeMethod(
            app, [titulo, texto] { mostrar(titulo, texto); }, Qt::QueuedConnection);
        return;
    }
    // exec() runs a nested event loop, so a queued warning can arrive while a box is open.
    if (g_aberta) {
        qCWarning(lcCaixa).noquote() << "shown while another device warning is open:" << titulo << texto;
        return;
    }
    g_aberta = true;
    // Clears the flag on every way out, also when exec() throws.
    struct Fecha
    {
        ~Fecha() { g_aberta = false; }
    } fecha;
    QMessageBox box(QMessageBox::Warning, titulo, textoExibido(texto), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("Advertencia"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace zunda::library
