// The scale channel over a real pseudo-terminal and a loopback socket, and its fake: one contract.
#include "CanalBalancaFalso.h"
#include "ParPty.h"

#include "devices/Advertencia.h"
#include "devices/CanalBalancaSerial.h"
#include "devices/CanalBalancaTcp.h"
#include "devices/MapaPortas.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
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

// The ports a scale search goes through: COM1 and COM2 silent terminals, the scale on COM3, COM4 to
// COM20 mapped to paths where nothing is.
class PortasDeteccao
{
public:
    explicit PortasDeteccao(const QString& pasta)
        : m_silencio1(pasta + QStringLiteral("/s1A"), pasta + QStringLiteral("/s1B")),
          m_silencio2(pasta + QStringLiteral("/s2A"), pasta + QStringLiteral("/s2B")),
          m_balanca(pasta + QStringLiteral("/detA"), pasta + QStringLiteral("/detB"))
    {
        for (int i = 4; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i), pasta + QStringLiteral("/ausente%1").arg(i));
    }
    ~PortasDeteccao()
    {
        m_escala.reset();
        for (int i = 1; i <= 20; ++i)
            MapaPortas::definir(QStringLiteral("COM%1").arg(i), QString());
    }
    bool iniciar()
    {
        if (!m_silencio1.iniciar() || !m_silencio2.iniciar() || !m_balanca.iniciar())
            return false;
        MapaPortas::definir(QStringLiteral("COM1"), m_silencio1.a());
        MapaPortas::definir(QStringLiteral("COM2"), m_silencio2.a());
        MapaPortas::definir(QStringLiteral("COM3"), m_balanca.a());
        m_escala = std::make_unique<Dispositivo>(m_balanca.b());
        return m_escala->aberto();
    }
    Dispositivo& balanca() { return *m_escala; }
    // No port of the search is held by this process.
    bool todasLivres() const
    {
        for (int i = 1; i <= 3; ++i)
            if (!PortaSerialExiste(QStringLiteral("COM%1").arg(i)))
                return false;
        return true;
    }

private:
    ParPty m_silencio1;
    ParPty m_silencio2;
    ParPty m_balanca;
    std::unique_ptr<Dispositivo> m_escala;
};

// Ticks every 10 ms, counting its ticks and remembering the longest gap between two: the event loop's
// responsiveness.
class Relogio
{
public:
    Relogio()
    {
        m_total.start();
        m_desdeUltimo.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_maior = std::max(m_maior, m_desdeUltimo.restart());
            ++m_voltas;
        });
        m_timer.start(10);
    }
    qint64 maiorIntervalo() const { return std::max(m_maior, m_desdeUltimo.elapsed()); }
    qint64 decorrido() const { return m_total.elapsed(); }
    int voltas() const { return m_voltas; }

private:
    QTimer m_timer;
    QElapsedTimer m_total;
    QElapsedTimer m_desdeUltimo;
    qint64 m_maior = 0;
    int m_voltas = 0;
};

} // namespace

class TstCanalBalanca : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dados;
    QStringList m_avisos;
    QStringList m_titulos;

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
        qputenv("XDG_CACHE_HOME", m_dados.path().toLocal8Bit()); // the port settings file stays here
        Advertencia::definir([this](const QString& titulo, const QString& texto) {
            m_titulos << titulo;
            m_avisos << texto;
        });
    }
    void init()
    {
        m_avisos.clear();
        m_titulos.clear();
    }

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

    // Detection: COM1 and COM2 are silent terminals, the scale sits on COM3, COM4 to COM20 are missing.
    // The search runs while the event loop turns (a 10 ms timer keeps firing: generous bounds on its
    // longest gap, not a speed goal), finds the first port that talks, and tells of it once.
    void detection_data()
    {
        QTest::addColumn<QString>("parametro"); // the parameters' port
        QTest::addColumn<bool>("balancaFala");
        QTest::addColumn<QString>("detectada"); // portaDetectada, empty: none

        QTest::newRow("scale on the third mapped port") << "COM1" << true << "COM3";
        QTest::newRow("scale on the parameters' port") << "COM3" << true << "";
        QTest::newRow("no port answers") << "COM1" << false << "";
    }

    void detection()
    {
        QFETCH(QString, parametro);
        QFETCH(bool, balancaFala);
        QFETCH(QString, detectada);
        PortasDeteccao portas(m_dados.path());
        QVERIFY(portas.iniciar());
        if (balancaFala)
            portas.balanca().repetir("[0245.300]\r\n", 20);

        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.detectar_porta_serial = 1;
        p.PortaComunicacao = parametro;
        CanalBalancaSerial c(p);
        QSignalSpy achada(&c, &CanalBalancaSerial::portaDetectada);
        QSignalSpy aberto(&c, &CanalBalanca::aberto);
        QSignalSpy falha(&c, &CanalBalanca::falha);
        QByteArray recebido;
        connect(&c, &CanalBalanca::dadosRecebidos, this, [&](const QByteArray& d) { recebido += d; });
        qsizetype antesDeAberto = -1;
        connect(&c, &CanalBalanca::aberto, this, [&] { antesDeAberto = recebido.size(); });
        Relogio relogio;

        c.abrir();
        QCOMPARE(aberto.size() + falha.size(), 0); // the outcome comes later, from the event loop
        QTRY_COMPARE_WITH_TIMEOUT(aberto.size() + falha.size(), 1, 10000);
        // A search that stood the event loop still would show one gap as long as itself, one that stood it
        // still for each port a gap per port and few ticks; the bounds leave room for a loaded machine.
        const qint64 maiorIntervalo = relogio.maiorIntervalo();
        const qint64 decorrido = relogio.decorrido();
        const QByteArray parado = QStringLiteral("%1 ticks, the longest gap %2 ms, in %3 ms of detection")
                                      .arg(relogio.voltas())
                                      .arg(maiorIntervalo)
                                      .arg(decorrido)
                                      .toUtf8();
        QVERIFY2(maiorIntervalo < 2 * CanalBalancaSerial::janelaDeteccao, parado.constData());
        if (decorrido > 2 * CanalBalancaSerial::janelaDeteccao) {
            QVERIFY2(maiorIntervalo < decorrido / 2, parado.constData());
            QVERIFY2(relogio.voltas() >= decorrido / 25, parado.constData());
        }

        if (!balancaFala) {
            QCOMPARE(falha.size(), 1);
            const QString texto = QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança "
                                                 "está ligada e conectada na Estação de Trabalho!!");
            QCOMPARE(falha.at(0).at(0).toString(), texto);
            QCOMPARE(m_avisos, QStringList{texto});
            QCOMPARE(m_titulos, QStringList{Advertencia::tituloAviso()});
            // Four silent ports (the parameters' first) were heard for a window each.
            QVERIFY(decorrido >= 4 * CanalBalancaSerial::janelaDeteccao * 9 / 10);
            QTest::qWait(300); // no retry, no second word
            QCOMPARE(falha.size(), 1);
            QCOMPARE(aberto.size(), 0);
            QCOMPARE(m_avisos.size(), 1);
            QVERIFY(!c.ativo());
            QVERIFY(portas.todasLivres());
            return;
        }
        QCOMPARE(aberto.size(), 1); // once, not once for every port tried
        QCOMPARE(falha.size(), 0);
        QVERIFY(m_avisos.isEmpty());
        QCOMPARE(achada.size(), detectada.isEmpty() ? 0 : 1);
        if (!detectada.isEmpty())
            QCOMPARE(achada.at(0).at(0).toString(), detectada);
        QVERIFY(c.ativo());
        QCOMPARE(c.descricao(), QStringLiteral("COM3"));
        QCOMPARE(antesDeAberto, 0); // what proved the port is not a weight
        QTRY_VERIFY(recebido.contains("[0245.300]\r\n"));
        c.fechar();
        QVERIFY(portas.todasLivres());
    }

    // fechar() or the channel's end half-way through a search: no word afterwards, every port free, and
    // the port being tried is not written down as the scale's.
    void detectionStoppedHalfWay_data()
    {
        QTest::addColumn<bool>("destruir");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }

    void detectionStoppedHalfWay()
    {
        QFETCH(bool, destruir);
        PortasDeteccao portas(m_dados.path());
        QVERIFY(portas.iniciar());
        const QString portIni = PastaTemporaria() + QStringLiteral("PORT.INI");
        QFile::remove(portIni);

        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.detectar_porta_serial = 1;
        p.PortaComunicacao = QStringLiteral("COM1");
        auto c = std::make_unique<CanalBalancaSerial>(p);
        int sinais = 0;
        const auto contar = [&] { ++sinais; };
        connect(c.get(), &CanalBalancaSerial::portaDetectada, this, contar);
        connect(c.get(), &CanalBalanca::aberto, this, contar);
        connect(c.get(), &CanalBalanca::falha, this, contar);
        connect(c.get(), &CanalBalanca::dadosRecebidos, this, contar);
        c->abrir();
        QTest::qWait(2 * CanalBalancaSerial::janelaDeteccao + 40); // on COM2 by now
        QVERIFY(c->detectando());
        QVERIFY(!c->ativo());
        QVERIFY(!c->escrever("P\r\n"));
        if (destruir) {
            c.reset();
        } else {
            c->fechar();
            QVERIFY(!c->detectando());
            QCOMPARE(c->porta()->nome(), QStringLiteral("COM1"));
        }
        portas.balanca().repetir("[0245.300]\r\n", 20);       // it talks now: nobody is listening
        QTest::qWait(8 * CanalBalancaSerial::janelaDeteccao); // longer than the rest of a search
        QCOMPARE(sinais, 0);
        QVERIFY(m_avisos.isEmpty());
        QVERIFY(portas.todasLivres());
        QVERIFY(!QFile::exists(portIni));
        if (c)
            QVERIFY(!c->ativo());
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
