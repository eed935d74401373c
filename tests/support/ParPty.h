#pragma once

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// Two connected pseudo-terminals made by socat, reachable through two links. What is written to one
// end is read on the other. Killing socat makes both ends disappear, as an unplugged device does.
class ParPty
{
public:
    ParPty(QString a, QString b) : m_a(std::move(a)), m_b(std::move(b)) {}
    ~ParPty() { parar(); }

    QString a() const { return m_a; }
    QString b() const { return m_b; }

    bool iniciar()
    {
        const auto ponta = [](const QString& link) {
            return QStringLiteral("pty,raw,echo=0,perm=0666,link=%1").arg(link);
        };
        m_socat.start(QStringLiteral("socat"), {ponta(m_a), ponta(m_b)});
        if (!m_socat.waitForStarted(3000))
            return false;
        QDeadlineTimer prazo(3000);
        while (!prazo.hasExpired()) {
            if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b))
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    void parar()
    {
        if (m_socat.state() == QProcess::NotRunning)
            return;
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }

private:
    QString m_a;
    QString m_b;
    QProcess m_socat;
};

// The device side of a pseudo-terminal: raw writes, optionally repeated from a thread.
class Dispositivo
{
public:
    explicit Dispositivo(const QString& caminho)
    {
        m_fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY);
    }
    ~Dispositivo()
    {
        pararRepeticao();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool aberto() const { return m_fd >= 0; }
    bool escrever(const QByteArray& dados)
    {
        return ::write(m_fd, dados.constData(), size_t(dados.size())) == dados.size();
    }
    QByteArray ler(int esperaMs)
    {
        QDeadlineTimer prazo(esperaMs);
        QByteArray r;
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
        while (!prazo.hasExpired()) {
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0)
                r.append(buf, n);
            else if (!r.isEmpty())
                break;
            QThread::msleep(5);
        }
        return r;
    }
    // Writes dados every intervaloMs until stopped, as a scale on continuous output does.
    void repetir(const QByteArray& dados, int intervaloMs)
    {
        m_repetindo = true;
        m_thread = std::thread([this, dados, intervaloMs] {
            while (m_repetindo) {
                ::write(m_fd, dados.constData(), size_t(dados.size()));
                std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
            }
        });
    }
    void pararRepeticao()
    {
        m_repetindo = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    int m_fd = -1;
    std::atomic<bool> m_repetindo{false};
    std::thread m_thread;
};
