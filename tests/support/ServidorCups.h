#pragma once

// A print server of the test's own: configuration, spool, logs and its local socket in a folder of the
// test, run as the test's user, with queues whose device is a raw socket the test listens on. The
// product reaches it as a workstation does, through CUPS_SERVER.
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <unistd.h>

namespace zunda::test {

inline QString programaCups(const QString& nome)
{
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(
            nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
    return p;
}

// The CUPS programs a test needs that are missing (empty: all there).
inline QString programasCupsAusentes()
{
    for (const char* p : {"cupsd", "lp", "lpstat", "lpadmin"})
        if (programaCups(QString::fromLatin1(p)).isEmpty())
            return QStringLiteral("%1 is not installed (Debian packages cups-daemon, cups-client, cups); "
                                  "scripts/test installs them")
                .arg(QString::fromLatin1(p));
    return {};
}

// A raw socket printer: each connection is one job, complete when the spooler ends its stream.
class ImpressoraSocket : public QObject
{
public:
    explicit ImpressoraSocket(QObject* parent = nullptr) : QObject(parent)
    {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
                s->setParent(this);
                auto* dados = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [s, dados] { *dados += s->readAll(); });
                connect(s, &QTcpSocket::readChannelFinished, this, [this, s, dados] {
                    *dados += s->readAll();
                    trabalhos << *dados;
                    delete dados;
                    s->disconnectFromHost();
                    s->deleteLater();
                });
            }
        });
    }
    bool ouvir() { return m_servidor.listen(QHostAddress::LocalHost, 0); }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_servidor.serverPort()); }

    QList<QByteArray> trabalhos;

private:
    QTcpServer m_servidor;
};

class ServidorCups
{
public:
    ~ServidorCups()
    {
        parar();
        qunsetenv("CUPS_SERVER");
    }

    // Starts the server in pasta (which must exist) and points this process at it; false with the
    // server's output in erro.
    bool iniciar(const QString& pasta, QString* erro)
    {
        m_pasta = pasta;
        // Run as root, the server hands jobs to its backends as the spooler's own user, who must reach
        // the spool below this folder.
        if (::geteuid() == 0)
            QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                             QFileDevice::ExeOther);
        for (const char* sub : {"spool/tmp", "cache", "state", "log"})
            QDir(pasta).mkpath(QString::fromLatin1(sub));
        const auto escrever = [](const QString& caminho, const QString& texto) {
            QFile f(caminho);
            return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) == texto.toUtf8().size();
        };
        // Only the local socket, no sharing or browsing, and this test's user may manage the queues.
        if (!escrever(pasta + QStringLiteral("/cups-files.conf"),
                      QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                     "CacheDir %1/cache\nStateDir %1/state\nAccessLog %1/log/access_log\n"
                                     "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                     "Printcap %1/printcap\n")
                          .arg(pasta)) ||
            !escrever(pasta + QStringLiteral("/cupsd.conf"),
                      QStringLiteral("Listen %1/cups.sock\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                     "DefaultAuthType None\n<Policy default>\n  <Limit All>\n"
                                     "    Order deny,allow\n  </Limit>\n</Policy>\n")
                          .arg(pasta))) {
            *erro = QStringLiteral("configuration not written");
            return false;
        }
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(programaCups(QStringLiteral("cupsd")),
                      {QStringLiteral("-f"), QStringLiteral("-c"), pasta + QStringLiteral("/cupsd.conf"),
                       QStringLiteral("-s"), pasta + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted(5000)) {
            *erro = m_cupsd.errorString();
            return false;
        }
        // The workstation's view of printing: this server, its default queue, no options of whoever
        // runs the test (~/.cups).
        qputenv("CUPS_SERVER", (pasta + QStringLiteral("/cups.sock")).toLocal8Bit());
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        qputenv("HOME", pasta.toLocal8Bit());
        QDeadlineTimer prazo(20000);
        while (!QFile::exists(pasta + QStringLiteral("/cups.sock")) && !prazo.hasExpired() &&
               m_cupsd.state() == QProcess::Running)
            QTest::qWait(50);
        if (!QFile::exists(pasta + QStringLiteral("/cups.sock"))) {
            *erro = QString::fromLocal8Bit(m_cupsd.readAll()) + log();
            return false;
        }
        return true;
    }

    // Runs a CUPS administration program (lpadmin ...); false, with a warning, when it fails.
    bool administrar(const QString& programa, const QStringList& argumentos)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programaCups(programa), argumentos);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            qWarning().noquote() << programa << argumentos.join(u' ') << "failed:" << p.readAll();
            return false;
        }
        return true;
    }

    QString log() const
    {
        QFile f(m_pasta + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
    }

    bool rodando() const { return m_cupsd.state() != QProcess::NotRunning; }

    // Stops the server (this process keeps pointing at it); true when it ended.
    bool parar()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000))
                m_cupsd.kill(), m_cupsd.waitForFinished(3000);
        }
        return m_cupsd.state() == QProcess::NotRunning;
    }

private:
    QString m_pasta;
    QProcess m_cupsd;
};

} // namespace zunda::test
