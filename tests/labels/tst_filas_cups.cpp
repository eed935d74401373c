// Label printing through the print spooler: a print server of this test's own (configuration, spool,
// logs and its local socket in the test's folder, run as the test's user), queues whose device is a raw
// socket this test listens on, and the product pointed at it as a workstation is, through CUPS_SERVER.
// TSPRN/PRN send plain text to the default queue, GENERIC a raw job to the first queue whose name holds
// the text; a missing queue or a stopped server is the port message.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "devices/MapaPortas.h"
#include "labels/U_EtiquetaZPL.h"

#include <unistd.h>

using namespace zunda::labels;

namespace {

QString programaCups(const QString& nome)
{
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(
            nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
    return p;
}

QString mensagemPorta(const QString& porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

} // namespace

// A raw socket printer: each connection is one job, complete when the spooler ends its stream.
class ImpressoraSocket : public QObject
{
    Q_OBJECT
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

class TstFilasCups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void trabalhoNaFila_data();
    void trabalhoNaFila();
    void semFilaPadrao_data();
    void semFilaPadrao();
    void servidorParado_data();
    void servidorParado();

private:
    bool administrar(const QString& programa, const QStringList& argumentos);
    QString logServidor() const;
    int totalTrabalhos() const;
    void verificarFalha(const QString& porta);

    QTemporaryDir m_pasta;
    QProcess m_cupsd;
    ImpressoraSocket m_escritorio; // the default queue, plain text
    ImpressoraSocket m_camara;     // a label printer with its ZPL driver
    ImpressoraSocket m_expedicao;  // another one
    QHash<QString, ImpressoraSocket*> m_filas;
};

bool TstFilasCups::administrar(const QString& programa, const QStringList& argumentos)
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

QString TstFilasCups::logServidor() const
{
    QFile f(m_pasta.filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
}

int TstFilasCups::totalTrabalhos() const
{
    return int(m_escritorio.trabalhos.size() + m_camara.trabalhos.size() + m_expedicao.trabalhos.size());
}

void TstFilasCups::initTestCase()
{
    for (const char* p : {"cupsd", "lp", "lpstat", "lpadmin"})
        if (programaCups(QString::fromLatin1(p)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (Debian packages cups-daemon, cups-client, "
                                            "cups); scripts/test installs them")
                                 .arg(QString::fromLatin1(p))));
    QVERIFY(m_pasta.isValid());
    const QString d = m_pasta.path();
    // Run as root, the server hands jobs to its backends as the spooler's own user, who must reach the
    // spool below this folder.
    if (::geteuid() == 0)
        QVERIFY(QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                             QFileDevice::ExeOther));
    for (const char* sub : {"spool/tmp", "cache", "state", "log"})
        QVERIFY(QDir(d).mkpath(QString::fromLatin1(sub)));
    const auto escrever = [](const QString& caminho, const QString& texto) {
        QFile f(caminho);
        return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) == texto.toUtf8().size();
    };
    QVERIFY(escrever(d + QStringLiteral("/cups-files.conf"),
                     QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                    "CacheDir %1/cache\nStateDir %1/state\nAccessLog %1/log/access_log\n"
                                    "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                    "Printcap %1/printcap\n")
                         .arg(d)));
    // Only the local socket, no sharing or browsing, and this test's user may manage the queues.
    QVERIFY(escrever(d + QStringLiteral("/cupsd.conf"),
                     QStringLiteral("Listen %1/cups.sock\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                    "DefaultAuthType None\n<Policy default>\n  <Limit All>\n"
                                    "    Order deny,allow\n  </Limit>\n</Policy>\n")
                         .arg(d)));
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(programaCups(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    QVERIFY(m_cupsd.waitForStarted(5000));

    // The workstation's view of printing: this server, its default queue, no port map of its own.
    qputenv("CUPS_SERVER", (d + QStringLiteral("/cups.sock")).toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qputenv("HOME", d.toLocal8Bit()); // no printer options of whoever runs the test (~/.cups)
    qputenv("ZUNDA_DATA", d.toLocal8Bit());
    MapaPortas::recarregar();

    QDeadlineTimer prazo(20000);
    while (!QFile::exists(d + QStringLiteral("/cups.sock")) && !prazo.hasExpired() &&
           m_cupsd.state() == QProcess::Running)
        QTest::qWait(50);
    QVERIFY2(QFile::exists(d + QStringLiteral("/cups.sock")),
             qPrintable(QString::fromLocal8Bit(m_cupsd.readAll()) + logServidor()));

    for (ImpressoraSocket* i : {&m_escritorio, &m_camara, &m_expedicao})
        QVERIFY(i->ouvir());
    // Created out of name order: "first" is the server's list order, not the order of creation.
    QVERIFY(administrar(QStringLiteral("lpadmin"),
                        {"-p", "Expedicao_ZEBRA_Generic", "-E", "-v", m_expedicao.uri()}));
    // A ZPL driver: a job that is not raw would reach this printer as a rendered image, not as sent.
    QVERIFY(administrar(QStringLiteral("lpadmin"), {"-p", "Camara_ZEBRA_Generic", "-E", "-v", m_camara.uri(),
                                                    "-m", "drv:///sample.drv/zebra.ppd"}));
    QVERIFY(administrar(QStringLiteral("lpadmin"), {"-p", "Escritorio", "-E", "-v", m_escritorio.uri()}));
    QVERIFY(administrar(QStringLiteral("lpadmin"), {"-d", "Escritorio"}));
    m_filas = {{QStringLiteral("Escritorio"), &m_escritorio},
               {QStringLiteral("Camara_ZEBRA_Generic"), &m_camara},
               {QStringLiteral("Expedicao_ZEBRA_Generic"), &m_expedicao}};
}

void TstFilasCups::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000))
            m_cupsd.kill(), m_cupsd.waitForFinished(3000);
    }
    qunsetenv("CUPS_SERVER");
}

void TstFilasCups::trabalhoNaFila_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("fila");

    const QString zpl = QStringLiteral("^XA^CI28^FO40,40^A0N,40,40^FDMeia carcaça B - Garrão^FS"
                                       "^FO40,100^BCN,80,Y,N,N^FDR0000000070011B1^FS^XZ");
    const QString texto = QStringLiteral("FRIGORIFICO TESTE\r\nPESO     1.234,50 KG\r\nLOTE 03-0117 Ç");
    QTest::newRow("TSPRN: plain text to the default queue") << "TSPRN" << texto << "Escritorio";
    QTest::newRow("PRN: plain text to the default queue") << "PRN" << texto << "Escritorio";
    QTest::newRow("GENERIC: raw to the first queue holding the name")
        << "GENERIC" << zpl << "Camara_ZEBRA_Generic";
    QTest::newRow("generic in lower case") << "generic" << zpl << "Camara_ZEBRA_Generic";
    QTest::newRow("GENERIC naming a queue") << "GENERIC EXPEDICAO" << zpl << "Expedicao_ZEBRA_Generic";
    QTest::newRow("GENERIC without a queue of that name: the default one")
        << "GENERIC CAMARA 9" << zpl << "Escritorio";
}

void TstFilasCups::trabalhoNaFila()
{
    QFETCH(QString, porta);
    QFETCH(QString, texto);
    QFETCH(QString, fila);
    ImpressoraSocket* destino = m_filas.value(fila);
    QVERIFY(destino);
    const qsizetype antes = destino->trabalhos.size();
    const int total = totalTrabalhos();
    try {
        EnviarImpressora(texto, porta);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(QString::fromUtf8(e.what()) + QLatin1Char('\n') + logServidor()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(destino->trabalhos.size(), antes + 1, 15000);
    QTest::qWait(300); // nothing else arrives anywhere
    QCOMPARE(totalTrabalhos(), total + 1);
    // Exactly the text as UTF-8: nothing added, nothing converted by a driver.
    QCOMPARE(destino->trabalhos.last(), texto.toUtf8());
}

void TstFilasCups::verificarFalha(const QString& porta)
{
    const int total = totalTrabalhos();
    QString erro;
    try {
        EnviarImpressora(QStringLiteral("^XA^FDGarrão^FS^XZ"), porta);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    QCOMPARE(erro, mensagemPorta(porta));
    QTest::qWait(500);
    QCOMPARE(totalTrabalhos(), total);
}

void TstFilasCups::semFilaPadrao_data()
{
    QTest::addColumn<QString>("porta");
    QTest::newRow("TSPRN") << "TSPRN";
    QTest::newRow("PRN") << "PRN";
    QTest::newRow("GENERIC without a queue of that name") << "GENERIC CAMARA 9";
}

void TstFilasCups::semFilaPadrao()
{
    QFETCH(QString, porta);
    if (m_filas.contains(QStringLiteral("Escritorio"))) {
        QVERIFY(administrar(QStringLiteral("lpadmin"), {"-x", "Escritorio"}));
        m_filas.remove(QStringLiteral("Escritorio"));
    }
    verificarFalha(porta);
}

void TstFilasCups::servidorParado_data()
{
    QTest::addColumn<QString>("porta");
    QTest::newRow("TSPRN") << "TSPRN";
    QTest::newRow("GENERIC") << "GENERIC";
}

void TstFilasCups::servidorParado()
{
    QFETCH(QString, porta);
    if (m_cupsd.state() != QProcess::NotRunning) {
        // The default queue back, and both kinds of job taken while the server runs: what fails next is
        // the stopped server.
        if (!m_filas.contains(QStringLiteral("Escritorio"))) {
            QVERIFY(
                administrar(QStringLiteral("lpadmin"), {"-p", "Escritorio", "-E", "-v", m_escritorio.uri()}));
            QVERIFY(administrar(QStringLiteral("lpadmin"), {"-d", "Escritorio"}));
            m_filas.insert(QStringLiteral("Escritorio"), &m_escritorio);
        }
        const qsizetype texto = m_escritorio.trabalhos.size();
        const qsizetype bruto = m_camara.trabalhos.size();
        EnviarImpressora(QStringLiteral("TEXTO"), QStringLiteral("TSPRN"));
        EnviarImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("GENERIC"));
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.trabalhos.size(), texto + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_camara.trabalhos.size(), bruto + 1, 15000);
        m_cupsd.terminate();
        QVERIFY(m_cupsd.waitForFinished(10000));
    }
    verificarFalha(porta);
}

QTEST_GUILESS_MAIN(TstFilasCups)
#include "tst_filas_cups.moc"
