#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QTcpServer;
class QTimer;

// A label printer: takes raw jobs on TCP (one connection = one job, as a networked printer on port
// 9100 does) and on the device side of a pseudo-terminal (a job ends after a pause of the line), and
// files each job it receives as "job-NNNNNN.prn" in its folder, numbered in arrival order. A file
// appears whole (written aside, then renamed).
//
// Faults to test against: dropAfter(n) makes the printer take n bytes of each following TCP job and then
// reset the connection, keeping nothing of that job; dropAfter(-1) heals it.
class ImpressoraSimulada : public QObject
{
    Q_OBJECT
public:
    ImpressoraSimulada(const QString& pasta, QObject* parent = nullptr);

    // Listens on 127.0.0.1:porta (0 = any free port); false with a message on stderr.
    bool escutarTcp(int porta);
    quint16 portaTcp() const;
    // Reads jobs from the device side of a terminal pair (the port is taken over).
    void ligarSerial(QSerialPort* porta, int pausaMs = 300);
    void dropAfter(qint64 bytes) { m_dropAfter = bytes; }
    QString pasta() const { return m_pasta; }
    int trabalhos() const { return m_numero; }

signals:
    void trabalhoRecebido(const QString& arquivo);

private:
    void gravar(const QByteArray& dados);

    QString m_pasta;
    QTcpServer* m_servidor = nullptr;
    QSerialPort* m_serial = nullptr;
    QTimer* m_pausa = nullptr;
    QByteArray m_bufferSerial;
    qint64 m_dropAfter = -1;
    int m_numero = 0;
};
