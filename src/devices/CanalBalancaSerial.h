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
// With detection on (detectar_porta_serial = 1) abrir() looks for the port the scale talks on, which
// takes up to about 2.6 s when it has moved; when that port differs from the parameters, portaDetectada
// tells the owner, who stores it (GravarPortaSerialBalanca): the device layer never writes to the database.
class CanalBalancaSerial : public CanalBalanca
{
    Q_OBJECT

public:
    CanalBalancaSerial(const TParametrizacaoPeriferico& parametros, QObject* parent = nullptr);

    void abrir() override;
    void fechar() override;
    bool ativo() const override;
    QString descricao() const override;
    bool escrever(const QByteArray& dados) override;

    // The port, for its settings and its lamp signal (PortaSerial::lampadaMudou).
    PortaSerial* porta() const { return m_porta; }

signals:
    void portaDetectada(const QString& nome);

private:
    void tentarDeNovo();

    TParametrizacaoPeriferico m_parametros;
    PortaSerial* m_porta;
    QTimer* m_reabrir;
    bool m_abrindo = false;
};
