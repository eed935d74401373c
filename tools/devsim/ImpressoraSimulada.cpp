/*
 * Receives label jobs over TCP or a serial line and files each one through gravar(), which numbers
 * it, writes it and emits trabalhoRecebido(). On TCP every connection has its own buffer and the
 * sender's end of stream closes the job; on the serial line one shared buffer is closed by a pause
 * timer. Everything runs on Qt signals, so the object needs a running event loop.
 */
#include "ImpressoraSimulada.h"

#include <QDir>
#include <QSaveFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <sys/socket.h>

ImpressoraSimulada::ImpressoraSimulada(const QString& pasta, QObject* parent)
    : QObject(parent), m_pasta(pasta)
{
    QDir().mkpath(m_pasta);
    // Numbering goes on after the jobs a previous run left in the folder.
    const QStringList antigos =
        QDir(m_pasta).entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name);
    // The zero-padded names sort in numeric order, so the last one holds the highest number:
    // job-000012.prn gives 12 and the next job becomes 13.
    if (!antigos.isEmpty())
        m_numero = antigos.last().mid(4, 6).toInt();
}

bool ImpressoraSimulada::escutarTcp(int porta)
{
    m_servidor = new QTcpServer(this);
    if (!m_servidor->listen(QHostAddress::LocalHost, quint16(porta))) {
        QTextStream(stderr) << "zunda-devsim: printer cannot listen on 127.0.0.1:" << porta << ": "
                            << m_servidor->errorString() << Qt::endl;
        return false;
    }
    connect(m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* c = m_servidor->nextPendingConnection()) {
            c->setParent(this);
            auto* job = new QByteArray;
            // Read once per connection, so a later dropAfter() does not affect a job already
            // arriving.
            const qint64 limite = m_dropAfter;
            connect(c, &QTcpSocket::readyRead, c, [this, c, job, limite] {
                job->append(c->readAll());
                if (limite >= 0 && job->size() >= limite) {
                    // Reset instead of an orderly close: the sender learns that the job was lost.
                    linger l{1, 0};
                    ::setsockopt(int(c->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
                    // Emptied before abort(), because the handler below files whatever the buffer
                    // holds when the read channel ends.
                    job->clear();
                    c->abort();
                    c->deleteLater();
                }
            });
            // The sender's end of stream ends the job: file it, then close our side.
            connect(c, &QTcpSocket::readChannelFinished, c, [this, c, job] {
                job->append(c->readAll());
                if (!job->isEmpty())
                    gravar(*job);
                job->clear();
                c->disconnectFromHost();
            });
            connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            // The buffer lives exactly as long as its socket, since both handlers above use it.
            connect(c, &QObject::destroyed, [job] { delete job; });
        }
    });
    return true;
}

quint16 ImpressoraSimulada::portaTcp() const
{
    return m_servidor ? m_servidor->serverPort() : 0;
}

void ImpressoraSimulada::ligarSerial(QSerialPort* porta, int pausaMs)
{
    m_serial = porta;
    m_pausa = new QTimer(this);
    m_pausa->setSingleShot(true);
    m_pausa->setInterval(pausaMs);
    connect(m_pausa, &QTimer::timeout, this, [this] {
        if (!m_bufferSerial.isEmpty())
            gravar(m_bufferSerial);
        m_bufferSerial.clear();
    });
    // Removes other readers of the port, which would otherwise take bytes out of a job.
    disconnect(porta, &QSerialPort::readyRead, nullptr, nullptr);
    connect(porta, &QSerialPort::readyRead, this, [this] {
        m_bufferSerial.append(m_serial->readAll());
        // Each chunk restarts the wait. With 300 ms, chunks at 0 and 200 ms form one job, filed at
        // about 500 ms.
        m_pausa->start();
    });
}

void ImpressoraSimulada::gravar(const QByteArray& dados)
{
    // The number is used up even if writing fails, so a failed job leaves a gap in the sequence.
    const QString nome =
        QStringLiteral("%1/job-%2.prn").arg(m_pasta).arg(++m_numero, 6, 10, QLatin1Char('0'));
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        QTextStream(stderr) << "zunda-devsim: cannot file printer job " << nome << Qt::endl;
        return;
    }
    QTextStream(stdout) << "printer job: " << nome << " (" << dados.size() << " bytes)" << Qt::endl;
    // Emitted only after the commit, so receivers can open the complete file.
    emit trabalhoRecebido(nome);
}
