#pragma once

#include <QString>

#include <functional>

// Device warnings for the operator. The routines here need no widgets: the application installs a sink
// that shows a message box (caption and warning icon); without one the texts go to the log. Tests
// install a sink that records the texts. The texts are Portuguese sources translated in the context
// "Advertencia" (QCoreApplication::translate), in the language the library's dispatcher installed.
namespace Advertencia {

using Sink = std::function<void(const QString& titulo, const QString& texto)>;

// The caption of the device warnings.
QString titulo();
// Caption of the "scale not found" dialog: the standard warning box title, not a device warning box.
QString tituloAviso();

// Replaces the sink; an empty function restores logging. Returns the previous sink.
Sink definir(Sink sink);
void mostrar(const QString& texto, const QString& tituloCaixa = titulo());

// "Porta de Comunicação parametrizada "<porta>" não existe ou está indisponível."
QString textoPorta(const QString& porta);
// "Dispositivo desconhecido.<CR>Entre em contato com o suporte técnico!"
QString textoDispositivoDesconhecido();
// "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!"
QString textoBalancaNaoLocalizada();

} // namespace Advertencia
