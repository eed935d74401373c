#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

struct TParametrizacaoPeriferico;

// The link to a workstation's scale, whatever carries it: a serial port (CanalBalancaSerial) or a TCP
// socket (CanalBalancaTcp); tests use a fake. A weighing screen owns one channel, feeds what arrives
// through dadosRecebidos to its scale-string parser (TBalanca, through a packet splitter when the scale
// frames its strings) and shows the channel's state on a lamp.
//
// Everything runs on the thread the channel lives on (the user-interface thread): the outcome of abrir()
// arrives as a signal, waits are timers, nothing here runs a nested event loop or throws. A failure is
// told to the operator once through the device warning sink (Advertencia.h), as every device port does,
// and signalled with the same text, so the owner can turn its lamp red and stop weighing.
//
// States and signals:
//   abrir()  -> aberto() once the link is up, or falha(texto) when it cannot be made;
//   while up -> dadosRecebidos(bytes) as the scale sends them, in order, never more than a few KiB at a
//               time, so a scale that floods the link cannot stall the screen;
//   the link breaks (cable out, scale off, TCP peer gone or silent for tempoLimiteLeitura ms)
//            -> falha(texto) once; the channel then tries again every intervaloReabertura ms (0: never)
//               and says aberto() when the scale is back, without a new falha for each attempt;
//   fechar() -> the link closed, retries stopped, no more signals until the next abrir().
class CanalBalanca : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The channel the parameters describe: TCP when balancaComunicacao is "I", serial otherwise.
    static CanalBalanca* criar(const TParametrizacaoPeriferico& parametros, QObject* parent);

    virtual void abrir() = 0;
    virtual void fechar() = 0;
    // The link is up (the lamp is green).
    virtual bool ativo() const = 0;
    // What the operator knows the scale by: "COM3", "10.1.1.20:4001".
    virtual QString descricao() const = 0;
    // Bytes to the scale (a read command); false when the link is down.
    virtual bool escrever(const QByteArray& dados) = 0;

    int intervaloReabertura() const { return m_intervaloReabertura; }
    void setIntervaloReabertura(int ms) { m_intervaloReabertura = ms; }

signals:
    void aberto();
    void dadosRecebidos(const QByteArray& dados);
    void falha(const QString& texto);

protected:
    int m_intervaloReabertura = 2000; // ms
};
