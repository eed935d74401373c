#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// The device simulator (zunda-devsim) as a child process, driven through its standard input: started with
// the arguments given and a 40 ms scale interval, ready once it says so; "quit" when it goes.
class SimuladorDispositivos
{
public:
    explicit SimuladorDispositivos(QString programa) : m_programa(std::move(programa)) {}
    ~SimuladorDispositivos()
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.write("quit\n");
        if (!m_p.waitForFinished(3000))
            m_p.kill();
        m_p.waitForFinished(3000);
    }
    SimuladorDispositivos(const SimuladorDispositivos&) = delete;
    SimuladorDispositivos& operator=(const SimuladorDispositivos&) = delete;

    bool iniciar(const QStringList& argumentos)
    {
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(m_programa, argumentos + QStringList{QStringLiteral("--interval"), QStringLiteral("40")});
        if (!m_p.waitForStarted(5000))
            return false;
        QByteArray saida;
        QDeadlineTimer prazo(10000);
        while (!saida.contains("ready\n") && !prazo.hasExpired()) {
            m_p.waitForReadyRead(100);
            saida += m_p.readAll();
        }
        return saida.contains("ready\n");
    }
    // One command ("reader ...", "hang 251.4", "off", "unplug", ...).
    void operator()(const QByteArray& comando) { m_p.write(comando + '\n'); }

private:
    QString m_programa;
    QProcess m_p;
};
