/*
 * Starts a PostgreSQL cluster that speaks TLS and checks which connections the Database class gets
 * through. A shell script, run once before the tests, builds the cluster, the certificates and an
 * operator role, and prints the folder and port that later connection strings use. One test opens
 * a fully verified session and asks the server whether it is encrypted; a table of refusals then
 * checks that a failed Open gives the expected reason. The cluster is stopped and its folder
 * removed at the end.
 */
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTest>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

// A plant server reached over the network: a cluster of this test's own that accepts TCP only through
// TLS (hostssl, scram-sha-256; no plain host rule), with a certificate from a test CA made here. The
// library's connection works with sslmode=verify-full and channel_binding=require; a plain connection,
// a server name the certificate does not carry, a server signed by another CA, and an operator on
// another database of the cluster are all refused.
using zunda::db::Database;
using zunda::db::DatabaseError;
using zunda::db::Query;

namespace {

// Made with the project's cluster functions (scripts/lib.sh): the cluster folder is printed first, then
// the port. Certificates: test CA, server certificate for localhost / 127.0.0.1, and a second CA that
// signed nothing of this server.
const char* const kCriar = R"SH(
D="$(mktemp -d /tmp/zunda-tls.XXXXXX)"; echo "$D"
PORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
echo "$PORT"
ZUNDA_HBA_EXTRA='hostssl all all 127.0.0.1/32 scram-sha-256' pg_init "$D"
cd "$D"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=zunda test CA' -keyout ca.key -out ca.crt \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=zunda other CA' -keyout outra-ca.key \
    -out outra-ca.crt 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj '/CN=localhost' -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile ext \
    -out server.crt 2>/dev/null
chmod 644 ca.crt outra-ca.crt
if [ "$(id -u)" -eq 0 ]; then
    install -o postgres -g postgres -m 600 server.key server.crt pg/
else
    install -m 600 server.key server.crt pg/
fi
pg_start "$D" "-c listen_addresses=127.0.0.1 -c port=$PORT -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key -c ssl_min_protocol_version=TLSv1.2"
psql -X -q -v ON_ERROR_STOP=1 -v pw="$SENHA" "host=$D/run port=$PORT user=zunda_admin dbname=postgres" <<'SQL' >/dev/null
CREATE ROLE zunda_user NOLOGIN;
CREATE ROLE "OPERADOR_TLS" LOGIN PASSWORD :'pw' IN ROLE zunda_user;
CREATE DATABASE zunda;
REVOKE CONNECT, TEMPORARY ON DATABASE zunda FROM PUBLIC;
GRANT CONNECT ON DATABASE zunda TO zunda_user;
REVOKE CONNECT, TEMPORARY ON DATABASE postgres FROM PUBLIC;
REVOKE CONNECT, TEMPORARY ON DATABASE template1 FROM PUBLIC;
SQL
)SH";

} // namespace

class TstTls : public QObject
{
    Q_OBJECT

    QString m_dir;
    QString m_porta;
    // Made of base 36 digits and letters, so it needs no quoting in a conninfo string.
    QString m_senha;

    // Runs shell commands with the project's functions loaded and tells whether they all
    // succeeded. The folder and password reach the script through the environment as D and SENHA,
    // so both members must be set before a command that reads them. In the setup run D is still
    // empty, and the script assigns it itself.
    bool rodar(const QString& comandos, QString* saida = nullptr, QString* erro = nullptr)
    {
        const QString lib = qEnvironmentVariable("ZUNDA_SOURCE_DIR") + QStringLiteral("/scripts/lib.sh");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("D"), m_dir);
        env.insert(QStringLiteral("SENHA"), m_senha);
        QProcess p;
        p.setProcessEnvironment(env);
        // With bash -c, the word after the commands becomes $0 and the next one $1, which is the
        // library path that source reads. The set options make a failing command or an unset
        // variable end the script with an error code.
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("set -euo pipefail; source \"$1\"; ") + comandos,
                 QStringLiteral("bash"), lib});
        // After three minutes the shell is killed; the second wait lets QProcess collect its end
        // before the output and exit status are read.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
        }
        if (saida)
            *saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (erro)
            *erro = QString::fromLocal8Bit(p.readAllStandardError());
        // A killed shell reports CrashExit, so the exit code alone would not be enough.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The workstation's conninfo: host name as the certificate names it, the address to reach it.
    QString conninfo(const QString& extra, const QString& host = QStringLiteral("localhost"),
                     const QString& base = QStringLiteral("zunda")) const
    {
        // With hostaddr given, libpq does not look the host name up and uses it for the
        // certificate check. That lets a name that resolves nowhere, such as zunda-outro.invalid,
        // still reach this server and fail on the certificate. The trailing space separates the
        // options in extra, which are added after arg() has run.
        return QStringLiteral("host=%1 hostaddr=127.0.0.1 port=%2 dbname=%3 user=OPERADOR_TLS password=%4 "
                              "connect_timeout=10 ")
                   .arg(host, m_porta, base, m_senha) +
               extra;
    }
    QString ca(const QString& nome = QStringLiteral("ca.crt")) const { return QDir(m_dir).filePath(nome); }

private slots:
    void initTestCase()
    {
        // A password made for this test only.
        m_senha = QString::number(quint64(QDateTime::currentMSecsSinceEpoch()) * 2654435761u, 36) +
                  QStringLiteral("Tls9");
        QString saida, erro;
        const bool ok = rodar(QString::fromUtf8(kCriar), &saida, &erro);
        // The script prints these two lines before it starts building, and they are stored before
        // the result is checked, so cleanupTestCase can still remove a cluster whose setup failed
        // half-way.
        m_dir = saida.section(u'\n', 0, 0).trimmed();
        m_porta = saida.section(u'\n', 1, 1).trimmed();
        QVERIFY2(ok && !m_dir.isEmpty() && !m_porta.isEmpty(), qPrintable(erro));
    }

    // Qt calls this even when initTestCase failed. An empty folder name means nothing was created,
    // and going on would point removeRecursively at the current directory.
    void cleanupTestCase()
    {
        if (m_dir.isEmpty())
            return;
        // The server stops before its files are deleted; the result is ignored so that the folder
        // goes either way.
        rodar(QStringLiteral("pg_stop \"$D\""));
        QDir(m_dir).removeRecursively();
    }

    void verifyFullComChannelBinding()
    {
        Database db(QStringLiteral("tls"));
        db.Open(
            conninfo(QStringLiteral("sslmode=verify-full sslrootcert=%1 channel_binding=require").arg(ca())));
        QVERIFY(db.Connected());
        // The query carries the same name as the Database above, which ties it to that connection.
        Query q(QStringLiteral("tls"));
        // The server's own view of this session, for example true/TLSv1.3; the check accepts any
        // 1.x version.
        q.SQL().Add(QStringLiteral(
            "select ssl::text || '/' || version from pg_stat_ssl where pid = pg_backend_pid()"));
        q.Open();
        QVERIFY2(q.Fields(0).AsString().startsWith(QLatin1String("true/TLSv1.")),
                 qPrintable(q.Fields(0).AsString()));
        // The options the password confirmation copies from this session include the TLS ones.
        bool verifyFull = false, binding = false;
        for (const auto& [k, v] : db.ConnectionOptions()) {
            verifyFull = verifyFull || (k == "sslmode" && v == "verify-full");
            binding = binding || (k == "channel_binding" && v == "require");
        }
        QVERIFY(verifyFull && binding);
        db.Close();
    }

    // The reasons are fragments of the messages from the server or the client library, one for
    // each barrier: the access rules, the host name check, the certificate chain and the
    // database's CONNECT right. Matching the text shows that the intended barrier refused, not
    // some other failure. The words CA and OUTRA become file paths in recusas.
    void recusas_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("plain connection") << "sslmode=disable"
                                          << "localhost"
                                          << "zunda"
                                          << "no pg_hba.conf entry";
        QTest::newRow("a name the certificate does not carry")
            << "sslmode=verify-full sslrootcert=CA channel_binding=require"
            << "zunda-outro.invalid"
            << "zunda"
            << "does not match host name";
        QTest::newRow("a server signed by another CA")
            << "sslmode=verify-full sslrootcert=OUTRA channel_binding=require"
            << "localhost"
            << "zunda"
            << "certificate verify failed";
        // The certificate and password are good here. The refusal comes later, because the script
        // revoked CONNECT on postgres from PUBLIC and granted the operator's group zunda alone.
        QTest::newRow("an operator on another database of the cluster")
            << "sslmode=verify-full sslrootcert=CA channel_binding=require"
            << "localhost"
            << "postgres"
            << "permission denied for database";
    }

    void recusas()
    {
        QFETCH(QString, extra);
        QFETCH(QString, host);
        QFETCH(QString, base);
        QFETCH(QString, motivo);
        // The match is case sensitive, so the lower-case ca.crt in a path already put in is left
        // alone. The sslmode=disable row has neither word and passes unchanged.
        extra.replace(QStringLiteral("sslrootcert=CA"), QStringLiteral("sslrootcert=") + ca());
        extra.replace(QStringLiteral("sslrootcert=OUTRA"),
                      QStringLiteral("sslrootcert=") + ca("outra-ca.crt"));
        Database db(QStringLiteral("tls_recusa"));
        QString erro;
        // If Open succeeds, erro stays empty and the Connected() check fails first. An exception
        // of another type is not caught, so it fails the test too.
        try {
            db.Open(conninfo(extra, host, base));
        } catch (const DatabaseError& e) {
            erro = e.message();
        }
        QVERIFY(!db.Connected());
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }
};

// Gives the test a main() with a QCoreApplication, so it needs no display.
QTEST_GUILESS_MAIN(TstTls)
#include "tst_tls.moc"
