#pragma once

#include "devices/CanalBalanca.h"
#include "devices/ParametrizacaoPeriferico.h"

class PortaSerial;
class QTimer;

// The scale on a serial port (see CanalBalanca for the contract). The port takes the parameters' scale
// settings (RotinasPortas.h). A device lost while open is handled by the port itself (closed at once, one
// warning, reopened by its own timer); a port that cannot be opened at all is tried again every
// intervaloReabertura ms.
//
// With detection on (detectar_porta_serial = 1) abrir() looks for the port the scale talks on: the port's
// current name first, then COM1 to COM20, each listened to for janelaDeteccao ms; the first port that sends
// anything is the scale's, and what it sent there is dropped. The search runs on timers and the port's own
// reads, so the event loop keeps turning (about 2.6 s when every port is silent). Meanwhile the channel is
// not active and writes nothing. It ends in aberto() on the port found, preceded by portaDetectada when that
// port differs from the parameters (the owner stores it, GravarPortaSerialBalanca: the device layer never
// writes to the database), or in falha() with the one warning "Atenção! Balança não localizada! ...", and
// then no retry. fechar() or the channel's destruction stops a search quietly.
class CanalBalancaSerial : public CanalBalanca
{
    Q_OBJECT

public:
    // How long one candidate port is listened to: 31 polls 4 ms apart, within which a scale on continuous
    // output sends several strings.
    static constexpr int janelaDeteccao = 124; // ms

    CanalBalancaSerial(const TParametrizacaoPeriferico& parametros, QObject* parent = nullptr);

    void abrir() override;
    void fechar() override;
    bool ativo() const override;
    QString descricao() const override;
    bool escrever(const QByteArray& dados) override;

    // The port, for its settings and its lamp signal (PortaSerial::lampadaMudou).
    PortaSerial* porta() const { return m_porta; }
    // A port search is running.
    bool detectando() const { return m_candidato >= 0; }

signals:
    void portaDetectada(const QString& nome);

private:
    void tentarDeNovo();
    void aoReceber(const QByteArray& dados);
    void proximoCandidato();
    void encontrada();
    void naoEncontrada();
    void pararDeteccao();

    TParametrizacaoPeriferico m_parametros;
    PortaSerial* m_porta;
    QTimer* m_reabrir;
    QTimer* m_janela; // one candidate's listening window; 0 ms to move past a port that did not open
    bool m_abrindo = false;
    // Detection: -1 idle; 0 the port's current name; 1..20 COM1..COM20.
    int m_candidato = -1;
    QString m_nomeAtual; // the port's name when the search began
};
