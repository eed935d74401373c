/*
 * Joins a serial port to its packet splitter and shows the port's state on a lamp. Opening goes
 * through the routine handed to conectar; once the port reports that it is open, the terminator is
 * set, and each packet then leaves through lido(). The lamp, label and sound player come from
 * outside and are used unchecked, so they must be valid while this object uses them.
 */
#include "ph/LeitorSerial.h"

#include <QCoreApplication>
#include <QLabel>

#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "forms/controls/Sound.h"
#include "forms/controls/StatusLamp.h"

PlayerSom::PlayerSom(const QString& objectName, const QString& a, QObject* parent)
    : QObject(parent), arquivo(a)
{
    setObjectName(objectName);
}

void PlayerSom::tocar()
{
    // A sound that fails to play ends here, so the caller carries on as if it had played.
    try {
        if (Enabled)
            zunda::soundOutput().playWave(arquivo);
        else
            zunda::beep();
    } catch (...) {
    }
}

// The port and the splitter become children of parent, not of this reader: destroying the reader
// alone leaves them alive, but ends the connections below that have it as context.
LeitorSerial::LeitorSerial(const QString& nomePorta, const QString& nomePacote, zunda::StatusLamp* lampada,
                           QLabel* rotulo, PlayerSom* som, QObject* parent)
    : QObject(parent), m_porta(new PortaSerial(parent)), m_pacote(new PacoteDados(parent)),
      m_lampada(lampada), m_rotulo(rotulo), m_som(som)
{
    m_porta->setObjectName(nomePorta);
    m_pacote->setObjectName(nomePacote);
    m_pacote->setIncluirStrings(false);
    connect(m_pacote, &PacoteDados::pacote, this, [this](const QString& t) { emit lido(t.trimmed()); });
    // The packets end with CR LF whatever the parameters say: set when the port opens, before anything
    // is read from it.
    connect(m_porta, &PortaSerial::aberta, this, [this] { m_pacote->setStringFim(QStringLiteral("\r\n")); });
    // A hidden lamp is not updated; exibirStatus asks the port again when it shows the lamp, which
    // makes up for changes skipped here.
    connect(m_porta, &PortaSerial::lampadaMudou, this, [this](bool ativa) {
        if (!m_lampada->isHidden())
            mostrarLampada(ativa);
    });
}

bool LeitorSerial::conectada() const
{
    return m_porta->conectada();
}

void LeitorSerial::conectar(Conectar conectar, const TParametrizacaoPeriferico& parametros)
{
    conectar(m_porta, m_pacote, parametros);
}

void LeitorSerial::desconectar()
{
    DesconectarPorta(m_porta);
}

void LeitorSerial::liberar()
{
    // Both calls share one try: if clearing the buffers throws, the NUL setting stays as it was.
    try {
        m_porta->limparBuffers();
        m_porta->setDescartarNulos(false);
    } catch (...) {
    }
}

void LeitorSerial::mostrarLampada(bool ativa)
{
    m_lampada->setState(ativa ? zunda::StatusLamp::State::On : zunda::StatusLamp::State::Error);
    m_lampada->setToolTip(ativa ? QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Ativo")
                                : QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Inativo"));
}

void LeitorSerial::exibirStatus(bool exibir)
{
    m_lampada->setVisible(exibir);
    m_rotulo->setVisible(exibir);
    if (exibir)
        mostrarLampada(m_porta->conectada());
}

void LeitorSerial::tocarSom()
{
    m_som->tocar();
}
