#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <cstdlib>

#include <libpq-fe.h>

// A primary and its synchronous streaming standby of one test's own (par_replicado.sh beside this file),
// on loopback TCP ports that were free when it was made, with the schema and a small demo in database
// "zunda". The demo operators get the passwords of the credentials file given (the shared test cluster's),
// so operatorConninfo takes the same credentials. Both servers stopped and removed with the object.
class ParReplicado
{
public:
    ParReplicado() = default;
    ~ParReplicado()
    {
        if (m_promocao.state() != QProcess::NotRunning)
            m_promocao.waitForFinished(60000);
        if (!m_base.isEmpty())
            rodar({QStringLiteral("remover"), m_base});
    }
    ParReplicado(const ParReplicado&) = delete;
    ParReplicado& operator=(const ParReplicado&) = delete;

    bool criar(const QString& credenciais, const QString& estacao)
    {
        m_base = QDir::tempPath() + QStringLiteral("/zunda-par-XXXXXX");
        QByteArray modelo = m_base.toLocal8Bit();
        if (!mkdtemp(modelo.data())) {
            m_base.clear();
            m_erro = QStringLiteral("mkdtemp failed");
            return false;
        }
        m_base = QString::fromLocal8Bit(modelo);
        m_portaPrimario = portaLivre();
        m_portaStandby = portaLivre();
        if (!m_portaPrimario || !m_portaStandby || m_portaPrimario == m_portaStandby) {
            m_erro = QStringLiteral("no free loopback port");
            return false;
        }
        return rodar({QStringLiteral("criar"), m_base, QString::number(m_portaPrimario),
                      QString::number(m_portaStandby), credenciais, estacao});
    }

    // The primary stops at once, as in a crash (its sessions see the connection drop).
    bool pararPrimario() { return rodar({QStringLiteral("parar-primario"), m_base}); }
    // The standby's promotion, started and left running (promocaoConcluida waits for it).
    void iniciarPromocao()
    {
        m_promocao.start(QStringLiteral("bash"), argumentos({QStringLiteral("promover"), m_base}));
    }
    bool promocaoConcluida()
    {
        if (m_promocao.state() != QProcess::NotRunning && !m_promocao.waitForFinished(60000))
            return false;
        return m_promocao.exitStatus() == QProcess::NormalExit && m_promocao.exitCode() == 0;
    }

    // The workstations' connection string (the password goes apart, as the host hands it to libpq): every
    // server of the pair, the standby first, and only the one that accepts writes taken.
    QString operatorConninfo(const QString& user) const
    {
        return QStringLiteral("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=zunda user=%3"
                              " target_session_attrs=read-write")
            .arg(m_portaStandby)
            .arg(m_portaPrimario)
            .arg(user);
    }
    quint16 portaPrimario() const { return m_portaPrimario; }
    // The bootstrap role on one side, through its socket folder.
    QString adminPrimario() const { return admin(QStringLiteral("primario"), m_portaPrimario); }
    QString adminStandby() const { return admin(QStringLiteral("standby"), m_portaStandby); }
    QString erro() const { return m_erro; }

private:
    static quint16 portaLivre()
    {
        QTcpServer s;
        return s.listen(QHostAddress::LocalHost) ? s.serverPort() : 0;
    }
    QString admin(const QString& lado, quint16 porta) const
    {
        return QStringLiteral("host=%1/%2/run port=%3 user=zunda_admin dbname=zunda")
            .arg(m_base, lado)
            .arg(porta);
    }
    static QStringList argumentos(const QStringList& a)
    {
        return QStringList{qEnvironmentVariable("ZUNDA_SOURCE_DIR") +
                           QStringLiteral("/tests/support/par_replicado.sh")} +
               a;
    }
    bool rodar(const QStringList& a)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), argumentos(a));
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
        }
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            m_erro = QString::fromLocal8Bit(p.readAllStandardError());
        return ok;
    }

    QString m_base;
    quint16 m_portaPrimario = 0;
    quint16 m_portaStandby = 0;
    QProcess m_promocao;
    QString m_erro;
};
