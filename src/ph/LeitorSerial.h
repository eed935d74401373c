#pragma once

#include <QObject>
#include <QString>

#include "devices/ParametrizacaoPeriferico.h"

class QLabel;
class PacoteDados;
class PortaSerial;

namespace zunda {
class StatusLamp;
} // namespace zunda

// One of the screen's sound players: a WAV file of the workstation, enabled when the file exists.
class PlayerSom : public QObject
{
    Q_OBJECT
public:
    PlayerSom(const QString& objectName, const QString& arquivo, QObject* parent);
    QString arquivo;
    bool Enabled = false;
    // Plays the file, or a system beep when the player is disabled; errors are ignored.
    void tocar();
};

// A reading device on a serial port of the workstation (the bar-code reader, the pH meter): the port,
// its packet splitter (packets end with CR LF whatever the parameters say), the status lamp with its
// label, and the sound that confirms a reading. Each packet arrives trimmed through lido().
class LeitorSerial : public QObject
{
    Q_OBJECT
public:
    using Conectar = bool (*)(PortaSerial*, PacoteDados*, const TParametrizacaoPeriferico&);

    // nomePorta and nomePacote name the port and splitter objects; lampada and rotulo are the screen's.
    LeitorSerial(const QString& nomePorta, const QString& nomePacote, zunda::StatusLamp* lampada,
                 QLabel* rotulo, PlayerSom* som, QObject* parent);

    PortaSerial* porta() const { return m_porta; }
    PacoteDados* pacote() const { return m_pacote; }
    PlayerSom* som() const { return m_som; }
    bool conectada() const;

    // Opens the port with the workstation's parameters through the device routine of this reader.
    void conectar(Conectar conectar, const TParametrizacaoPeriferico& parametros);
    void desconectar();
    // Ready for the next reading: buffers dropped, NUL characters kept. Errors are ignored.
    void liberar();
    // Shows or hides the lamp with its label; a shown lamp tells whether the port is open.
    void exibirStatus(bool exibir);
    void tocarSom();

signals:
    void lido(const QString& texto);

private:
    void mostrarLampada(bool ativa);

    PortaSerial* m_porta;
    PacoteDados* m_pacote;
    zunda::StatusLamp* m_lampada;
    QLabel* m_rotulo;
    PlayerSom* m_som;
};
