#pragma once

#include "devices/ParametrizacaoPeriferico.h"

#include <QString>

class QAbstractSocket;
class PacoteDados;
class PortaSerial;

// Opening and closing the serial ports of a workstation's devices from its parameters (see
// ParametrizacaoPeriferico.h). Every routine runs on the user-interface thread, reports problems through
// the warning sink (Advertencia.h), never throws and never writes to the database. Without parameters
// (Parametrizado false) a port takes the settings last stored in "PORT.INI" in PastaTemporaria().

// The scale's serial port (the scale channel, CanalBalancaSerial, opens it through this and looks for
// the scale on other ports when detection is on).
bool ConectarPortaBalanca(PortaSerial* porta, const TParametrizacaoPeriferico& parametros);
bool ConectarPortaLeitor(PortaSerial* porta, PacoteDados* pacote,
                         const TParametrizacaoPeriferico& parametros);
bool ConectarPortaLeitorPH(PortaSerial* porta, PacoteDados* pacote,
                           const TParametrizacaoPeriferico& parametros);
// Closes the port, storing its settings in "PORT.INI" first.
void DesconectarPorta(PortaSerial* porta);
void DesconectarPorta(QAbstractSocket* socket);
void GravarConfiguracaoPorta(PortaSerial* porta, const QString& pasta, const QString& arquivo);
// True when the workstation port name maps to a device that opens exclusively now.
bool PortaSerialExiste(const QString& nomePorta);
// The work folder: "BROVENNA/" private to the user under the user's cache location
// (~/.cache/zunda-ph/BROVENNA/), created 0700 when missing; ends with a slash. Throws when the folder is
// not the user's own (another user's, or a link).
QString PastaTemporaria();
