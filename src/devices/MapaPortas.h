#pragma once

#include <QString>

// The workstation's port map: the port names the parameters use (COM1, LPT1, PRN, ...) to the devices
// of this machine.
//
//   COMn    -> /dev/ttyS<n-1>        LPTn -> /dev/usb/lp<n-1>
//   PRN, TSPRN -> the default printer (plain text through CUPS)
//   GENERIC... -> a raw job to the first printer queue whose name contains the text after GENERIC
//   tcp://host:port -> a raw TCP socket (printers default to port 9100)
//   /absolute/path  -> that device or file
//
// Every name can be overridden per workstation in the file "ports.ini" of the data folder
// ($ZUNDA_DATA, else /var/lib/zunda-ph for root, else $XDG_DATA_HOME/zunda-ph), one "NAME=destination"
// a line (e.g. COM3=/tmp/zunda-devsim/ttyPH); "#" and ";" start comments, [sections] are ignored.
// "\\.\COM12" is the same as "COM12"; names are not case sensitive.
namespace MapaPortas {

struct Destino
{
    enum Tipo { Invalido, Dispositivo, Tcp, ImpressoraPadrao, ImpressoraGenerica };
    Tipo tipo = Invalido;
    QString caminho; // Dispositivo: device or file path
    QString host;    // Tcp
    quint16 porta = 0;
    QString fila; // ImpressoraGenerica: text the queue name must contain
};

Destino resolver(const QString& nome);
// The device path of a serial port name; empty when the name does not map to a device path.
QString caminhoSerial(const QString& nome);

QString pastaDados();
QString arquivoMapa();
// Reads the map file again (it is read once, at the first resolution).
void recarregar();
// An entry that takes precedence over the file for this process (the simulator and tests use it);
// an empty destination removes it.
void definir(const QString& nome, const QString& destino);

} // namespace MapaPortas
