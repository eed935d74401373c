// The scale channel over a real pseudo-terminal and a loopback socket, and its fake: one contract.
#include "CanalBalancaFalso.h"
#include "ParPty.h"

#include "devices/Advertencia.h"
#include "devices/CanalBalancaSerial.h"
#include "devices/CanalBalancaTcp.h"
#include "devices/MapaPortas.h"
#include "devices/ParametrizacaoPeriferico.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// One scale behind one channel: the test plays the scale's side.
class Bancada
{
public:
    virtual ~Bancada() = default;
    virtual bool preparar() = 0;
    virtual CanalBalanca* canal() = 0;
    virtual void enviar(const QByteArray& dados) = 0;
    virtual void derrubar() = 0; // the scale goes away
    virtual bool religar() = 0;  // the scale comes back
};

class BancadaSerial : public Bancada
{
public:
    explicit BancadaSerial(const QString& pasta) : m_pasta(pasta) {}
    ~BancadaSerial() override { MapaPortas::definir(QStringLiteral("COM4"), QString()); }
    bool preparar() override
    {
        if (!religar())
            return false;
        MapaPortas::definir(QStringLiteral("COM4"), m_par->a());
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = QStringLiteral("COM4");
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        m_canal = std::make_unique<CanalBalancaSerial>(p);
        return true;
    }
    CanalBalanca* canal() override { return m_canal.get(); }
    void enviar(const QByteArray& dados) override
    {
        Dispositivo balanca(m_par->b());
        balanca.escrever(dados);
    }
    void derrubar() override { m_par.reset(); }
    bool religar() override
    {
        m_par =
            std::make_unique<ParPty>(m_pasta + QStringLiteral("/balA"), m_pasta + QStringLiteral("/balB"));
        return m_par->iniciar();
    }

private:
    QString m_pasta;
    std::unique_ptr<ParPty> m_par;
    std::unique_ptr<CanalBalancaSerial> m_canal;
};

class BancadaTcp : public Bancada
{
public:
    bool preparar() override
    {
        if (!m_servidor.listen(QHostAddress::LocalHost))
            return false;
        m_numero = m_servidor.serverPort();
        m_canal = std::make_unique<CanalBalancaTcp>(QStringLiteral("127.0.0.1"), m_numero);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection())
                m_lado = s;
        });
        return true;
    }
    CanalBalanca* canal() override { return m_canal.get(); }
    void enviar(const QByteArray& dados) override
    {
        QTRY_VERIFY(m_lado);
        m_lado->write(dados);
        m_lado->flush();
    }
    void derrubar() override
    {
        m_servidor.close();
        if (m_lado)
            m_lado->close();
        m_lado = nullptr;
    }
    bool religar() override { return m_servidor.listen(QHostAddress::LocalHost, m_numero); }

private:
    QTcpServer m_servidor;
    QPointer<QTcpSocket> m_lado;
    quint16 m_numero = 0;
    std::unique_ptr<CanalBalancaTcp> m_canal;
};

class BancadaFalsa : public Bancada
{
public:
    bool preparar() override { return true; }
    CanalBalanca* canal() override { return &m_canal; }
    void enviar(const QByteArray& dados) override { m_canal.enviar(dados); }
    void derrubar() override { m_canal.quebrar(); }
    bool religar() override { return true; }

private:
    CanalBalancaFalso m_canal;
};

} // namespace

class TstCanalBalanca : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dados;
    QStringList m_avisos;

    std::unique_ptr<Bancada> bancada(const QString& tipo)
    {
        if (tipo == QLatin1String("serial"))
            return std::make_unique<BancadaSerial>(m_dados.path());
        if (tipo == QLatin1String("tcp"))
            return std::make_unique<BancadaTcp>();
        return std::make_unique<BancadaFalsa>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dados.isValid());
        qputenv("ZUNDA_DATA", m_dados.path().toLocal8Bit());
        qputenv("TMPDIR", m_dados.path().toLocal8Bit());
        MapaPortas::recarregar();
        Advertencia::definir([this](const QString&, const QString& texto) { m_avisos << texto; });
    }
    void init() { m_avisos.clear(); }

    void contract_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("reabre"); // tries again by itself after a failure
        QTest::newRow("serial") << "serial" << true;
        QTest::newRow("tcp") << "tcp" << true;
        QTest::newRow("fake") << "fake" << false;
    }

    // Open, the scale's strings in order, one failure when it goes away, back by itself, closed quiet.
    void contract()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, reabre);
        auto b = bancada(tipo);
        QVERIFY(b->preparar());
        CanalBalanca* c = b->canal();
        c->setIntervaloReabertura(200);
        if (auto* tcp = qobject_cast<CanalBalancaTcp*>(c))
            tcp->setTempoLimiteLeitura(0); // silence is tested on its own
        QSignalSpy aberto(c, &CanalBalanca::aberto);
        QSignalSpy falha(c, &CanalBalanca::falha);
        QByteArray recebido;
        connect(c, &CanalBalanca::dadosRecebidos, this, [&](const QByteArray& d) { recebido += d; });

        c->abrir();
        QTRY_COMPARE(aberto.size(), 1);
        QVERIFY(c->ativo());
        b->enviar("[0245.300]\r\n");
        b->enviar("[0245.350]\r\n");
        QTRY_COMPARE(recebido, QByteArray("[0245.300]\r\n[0245.350]\r\n"));

        b->derrubar();
        QTRY_COMPARE_WITH_TIMEOUT(falha.size(), 1, 5000);
        QVERIFY(!c->ativo());
        QTest::qWait(600); // retries every 200 ms meanwhile: none of them is a new failure
        QCOMPARE(falha.size(), 1);
        QCOMPARE(m_avisos.size(), tipo == QLatin1String("fake") ? 0 : 1); // told once; the fake tells no one
        if (reabre) {
            QVERIFY(b->religar());
            QTRY_COMPARE_WITH_TIMEOUT(aberto.size(), 2, 5000);
            QVERIFY(c->ativo());
            recebido.clear();
            b->enviar("[0100.000]\r\n");
            QTRY_COMPARE(recebido, QByteArray("[0100.000]\r\n"));
        }

        c->fechar();
        QVERIFY(!c->ativo());
        recebido.clear();
        b->enviar("[0999.000]\r\n");
        QTest::qWait(200);
        QCOMPARE(recebido, QByteArray());
        QCOMPARE(falha.size(), 1);
    }

    void nothingThere_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("serial") << "serial";
        QTest::newRow("tcp") << "tcp";
    }

    // No scale at the address: one failure with the port's name, told once, and no retry storm.
    void nothingThere()
    {
        QFETCH(QString, tipo);
        auto b = bancada(tipo);
        QVERIFY(b->preparar());
        b->derrubar();
        CanalBalanca* c = b->canal();
        c->setIntervaloReabertura(100);
        QSignalSpy falha(c, &CanalBalanca::falha);
        c->abrir();
        QTRY_COMPARE(falha.size(), 1);
        QTest::qWait(500);
        QCOMPARE(falha.size(), 1);
        const QString esperado = Advertencia::textoPorta(c->descricao());
        QCOMPARE(falha.at(0).at(0).toString(), esperado);
        QCOMPARE(m_avisos, QStringList{esperado});
        c->fechar();
    }

    // A peer that accepts and then says nothing is a failure within the read deadline.
    void silentTcpPeerFails()
    {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        CanalBalancaTcp c(QStringLiteral("127.0.0.1"), servidor.serverPort());
        QVERIFY(c.tempoLimiteLeitura() > 0 && c.tempoLimiteLeitura() <= 5000); // on by default
        c.setTempoLimiteLeitura(400);
        c.setIntervaloReabertura(0);
        QSignalSpy aberto(&c, &CanalBalanca::aberto);
        QSignalSpy falha(&c, &CanalBalanca::falha);
        c.abrir();
        QTRY_COMPARE(aberto.size(), 1);
        QTRY_VERIFY(servidor.hasPendingConnections());
        QTcpSocket* lado = servidor.nextPendingConnection();
        // Talking keeps it alive past the deadline ...
        for (int i = 0; i < 5; ++i) {
            lado->write("[0245.300]");
            QTest::qWait(150);
        }
        QCOMPARE(falha.size(), 0);
        // ... silence does not.
        QTRY_COMPARE_WITH_TIMEOUT(falha.size(), 1, 3000);
        QVERIFY(!c.ativo());
        QCOMPARE(falha.at(0).at(0).toString(),
                 QStringLiteral("A balança %1 não envia peso há 1 segundos. Verifique a balança e a rede.")
                     .arg(c.descricao()));
        QCOMPARE(m_avisos.size(), 1);
    }

    // The scale's warnings follow the language the library installed: each is looked up in the context
    // "Advertencia" (here a catalogue that marks every text it translates).
    void avisosNoIdiomaInstalado()
    {
        class Catalogo : public QTranslator
        {
        public:
            QString translate(const char* contexto, const char* fonte, const char*, int) const override
            {
                return qstrcmp(contexto, "Advertencia") == 0
                           ? QStringLiteral("ES: ") + QString::fromUtf8(fonte)
                           : QString();
            }
            bool isEmpty() const override { return false; }
        } catalogo;
        QVERIFY(QCoreApplication::installTranslator(&catalogo));
        const auto remover = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogo); });
        QCOMPARE(
            CanalBalancaTcp::textoSilencio(QStringLiteral("10.0.0.9:4001"), 3000),
            QStringLiteral("ES: A balança 10.0.0.9:4001 não envia peso há 3 segundos. Verifique a balança e a"
                           " rede."));
        QCOMPARE(Advertencia::textoPorta(QStringLiteral("COM1")),
                 QStringLiteral(
                     "ES: Porta de Comunicação parametrizada \"COM1\" não existe ou está indisponível."));
        for (const QString& t :
             {Advertencia::textoBalancaNaoLocalizada(), Advertencia::textoDispositivoDesconhecido(),
              Advertencia::titulo(), Advertencia::tituloAviso()})
            QVERIFY2(t.startsWith(QLatin1String("ES: ")), qPrintable(t));
    }

    // A peer that floods: nothing lost, never more than the limit held, the event loop keeps turning.
    void floodingTcpPeerIsBounded()
    {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        CanalBalancaTcp c(QStringLiteral("127.0.0.1"), servidor.serverPort());
        c.setLimiteBuffer(16384);
        c.setTempoLimiteLeitura(0);
        qint64 recebidos = 0;
        qint64 maiorBloco = 0;
        qint64 maiorPendente = 0;
        connect(&c, &CanalBalanca::dadosRecebidos, this, [&](const QByteArray& d) {
            recebidos += d.size();
            maiorBloco = std::max(maiorBloco, qint64(d.size()));
            maiorPendente = std::max(maiorPendente, c.bytesPendentes());
        });
        int voltas = 0;
        QTimer relogio;
        connect(&relogio, &QTimer::timeout, this, [&] { ++voltas; });
        relogio.start(5);
        c.abrir();
        QTRY_VERIFY(servidor.hasPendingConnections());
        QTcpSocket* lado = servidor.nextPendingConnection();
        const QByteArray pedaco(1 << 20, 'x');
        const qint64 total = 8 * pedaco.size();
        for (int i = 0; i < 8; ++i)
            lado->write(pedaco);
        QElapsedTimer t;
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(recebidos, total, 30000);
        QVERIFY(maiorBloco <= CanalBalancaTcp::tamanhoBloco);
        QVERIFY2(maiorPendente <= 16384, qPrintable(QString::number(maiorPendente)));
        QVERIFY2(voltas >= 3, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(voltas).arg(t.elapsed())));
        c.fechar();
    }

    // Detection finds the scale on another port: the channel opens there and tells the owner, who stores it.
    void detectionReportsThePort()
    {
        ParPty balanca(m_dados.path() + QStringLiteral("/detA"), m_dados.path() + QStringLiteral("/detB"));
        QVERIFY(balanca.iniciar());
        for (int i = 1; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i),
                                m_dados.path() + QStringLiteral("/ausente%1").arg(i));
        MapaPortas::definir(QStringLiteral("COM7"), balanca.a());
        Dispositivo escala(balanca.b());
        escala.repetir("[0245.300]\r\n", 20);

        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.detectar_porta_serial = 1;
        p.PortaComunicacao = QStringLiteral("COM3");
        CanalBalancaSerial c(p);
        QSignalSpy detectada(&c, &CanalBalancaSerial::portaDetectada);
        QSignalSpy aberto(&c, &CanalBalanca::aberto);
        c.abrir();
        QCOMPARE(detectada.size(), 1);
        QCOMPARE(detectada.at(0).at(0).toString(), QStringLiteral("COM7"));
        QCOMPARE(aberto.size(), 1); // once, not once for every port tried
        QVERIFY(c.ativo());
        QCOMPARE(c.descricao(), QStringLiteral("COM7"));
        c.fechar();
        escala.pararRepeticao();
        for (int i = 1; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i), QString());
    }

    void channelFromParameters()
    {
        TParametrizacaoPeriferico p;
        p.balancaComunicacao = QStringLiteral("I");
        p.balancaIP = QStringLiteral("10.1.1.20");
        p.balancaIpPorta = qint16(40001); // stored in a SmallInt: read back unsigned
        QObject dono;
        CanalBalanca* tcp = CanalBalanca::criar(p, &dono);
        QVERIFY(qobject_cast<CanalBalancaTcp*>(tcp));
        QCOMPARE(tcp->descricao(), QStringLiteral("10.1.1.20:40001"));
        QCOMPARE(tcp->parent(), &dono);
        p.balancaComunicacao = QStringLiteral("S");
        p.PortaComunicacao = QStringLiteral("COM2");
        CanalBalanca* serial = CanalBalanca::criar(p, &dono);
        QVERIFY(qobject_cast<CanalBalancaSerial*>(serial));
        QCOMPARE(serial->descricao(), QStringLiteral("COM2"));
    }
};

QTEST_GUILESS_MAIN(TstCanalBalanca)
#include "tst_canalbalanca.moc"
