#pragma once

#include <QString>

namespace zunda::library {

// The operator's view of the device warnings (ports missing or busy, a device that went away, an unknown
// device, a scale not found): a message box with the warning's caption and the warning icon. The texts
// break lines with a bare carriage return; the box shows each as a line break. One box at a time: a
// warning that comes while another is open (a second port failing in the same moment) goes to the log.
class CaixaAdvertencia
{
public:
    // Makes the device routines show their warnings here; until removal, from start-up to LibExit.
    static void instalar();
    static void remover();

    static void mostrar(const QString& titulo, const QString& texto);
    // The text as the box shows it: CR LF, and a CR alone, become line breaks.
    static QString textoExibido(const QString& texto);
};

} // namespace zunda::library
