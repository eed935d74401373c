#include "devices/Advertencia.h"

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
    return QStringLiteral(".:: Advertência ::.");
}

QString tituloAviso()
{
    return QStringLiteral("Advertência");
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
    return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

QString textoDispositivoDesconhecido()
{
    return QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
}

} // namespace Advertencia
