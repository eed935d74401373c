/*
 * Sends warnings to the installed sink, or to the log category when there is none, and builds the
 * translated titles and texts for them. definir() returns the sink it replaces, so a caller can
 * put it back later.
 */
#include "devices/Advertencia.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcAdvertencia, "zunda.devices.warning")

namespace Advertencia {

namespace {
std::mutex g_mutex;
Sink g_sink;
} // namespace

QString titulo()
{
    return QCoreApplication::translate("Advertencia", ".:: Advertência ::.");
}

QString tituloAviso()
{
    return QCoreApplication::translate("Advertencia", "Advertência");
}

Sink definir(Sink sink)
{
    std::lock_guard lock(g_mutex);
    Sink anterior = std::move(g_sink);
    g_sink = std::move(sink);
    return anterior;
}

void mostrar(const QString& texto, const QString& tituloCaixa)
{
    // Copied under the lock but called after its release: a sink that itself calls mostrar() or
    // definir() would otherwise block on this non-recursive mutex.
    Sink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink)
        sink(tituloCaixa, texto);
    else
        qCWarning(lcAdvertencia).noquote() << tituloCaixa << texto;
}

QString textoPorta(const QString& porta)
{
    // The port is filled in after translation, because the lookup needs the source text with its
    // "%1" intact.
    return QCoreApplication::translate(
               "Advertencia", "Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

QString textoDispositivoDesconhecido()
{
    return QCoreApplication::translate("Advertencia",
                                       "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
}

QString textoBalancaNaoLocalizada()
{
    return QCoreApplication::translate(
        "Advertencia", "Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                       "conectada na Estação de Trabalho!!");
}

} // namespace Advertencia
