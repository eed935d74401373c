#pragma once

#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// A PostgreSQL cluster of one test's own, made and run with the project's cluster functions
// (scripts/lib.sh: the same initdb settings and login rules as the shared test cluster), holding the
// schema and the demo data in database "zunda". A test can stop and start this server for real without
// disturbing the tests that run meanwhile on the shared cluster. Removed with the object.
//
// The demo operators get the passwords of the shared test cluster's credentials file (a copy is used),
// so conninfoAs takes the same credentials.
class ClusterProprio
{
public:
    ClusterProprio() = default;
    ~ClusterProprio()
    {
        if (!m_dir.isEmpty()) {
            rodar(QStringLiteral("pg_stop \"$D\""));
            QDir(m_dir).removeRecursively();
        }
    }
    ClusterProprio(const ClusterProprio&) = delete;
    ClusterProprio& operator=(const ClusterProprio&) = delete;

    // initdb, start and install (schema and a small demo written for the workstation named). False with
    // the reason in erro() when anything fails.
    bool criar(const QString& credenciais, const QString& estacao)
    {
        const QString script =
            QStringLiteral(
                "D=\"$(mktemp -d /tmp/zunda-cluster-proprio.XXXXXX)\"; echo \"$D\"; pg_init \"$D\"; %1;"
                " psql -X -q \"$(admin_conninfo \"$D\")\" -c 'CREATE DATABASE zunda' >/dev/null;"
                " install -m 600 \"$CREDENCIAIS\" \"$D/credentials\";"
                " \"$ZUNDA_ROOT/sql/install.sh\" \"$(admin_conninfo \"$D\" zunda)\" --demo --carcasses 120"
                " --credentials \"$D/credentials\" --workstation \"$ESTACAO\" >/dev/null")
                .arg(iniciarComando());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CREDENCIAIS"), credenciais);
        env.insert(QStringLiteral("ESTACAO"), estacao);
        QString saida;
        const bool ok = rodar(script, env, &saida);
        m_dir = saida.section(u'\n', 0, 0).trimmed();
        return ok && !m_dir.isEmpty();
    }

    // A real stop of the server (fast: the sessions are ended) and a start again.
    bool parar() { return rodar(QStringLiteral("pg_stop \"$D\"")); }
    bool iniciar() { return rodar(iniciarComando()); }

    QString adminConninfo() const
    {
        return QStringLiteral("host=%1/run user=zunda_admin dbname=zunda").arg(m_dir);
    }
    QString conninfoAs(const QString& user, const QString& password) const
    {
        return QStringLiteral("host=%1/run dbname=zunda user=%2 password=%3").arg(m_dir, user, password);
    }
    QString operatorConninfo() const
    {
        return conninfoAs(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")),
                          TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
    }
    QString erro() const { return m_erro; }

private:
    static QString iniciarComando()
    {
        return QStringLiteral("pg_start \"$D\" \"-c fsync=off -c synchronous_commit=off\"");
    }

    bool rodar(const QString& comandos, QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
               QString* saida = nullptr)
    {
        const QString lib = qEnvironmentVariable("ZUNDA_SOURCE_DIR") + QStringLiteral("/scripts/lib.sh");
        env.insert(QStringLiteral("D"), m_dir);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("set -euo pipefail; source \"$1\"; ") + comandos,
                 QStringLiteral("bash"), lib});
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        }
        if (saida)
            *saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            m_erro = QString::fromLocal8Bit(p.readAllStandardError());
        return ok;
    }

    QString m_dir;
    QString m_erro;
};
