// Ports of the workstation's devices on real pseudo-terminals and loopback sockets.
#include "ParPty.h"

#include "devices/Advertencia.h"
#include "devices/MapaPortas.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <unistd.h>

// Apart from missingAndUnknown, the port tests start a ParPty, give its end a() a COM name in
// MapaPortas and open that name through a Conectar routine; where data matters, a Dispositivo on
// end b() plays the device. The port map, the warning handler and the environment are shared by
// the whole process, so initTestCase sets them up first, init empties the warnings, and a test
// that maps a name sets that name again at its end.
class TstPortas : public QObject
{
    Q_OBJECT

public:
    explicit TstPortas(const QString& binario) : m_binario(binario) {}

private:
    // Path of this same executable, handed over by main. sondarComoOutroUsuario starts it again
    // with --probe, so the second process answers with the very PortaSerialExiste that is under
    // test.
    QString m_binario;
    // Root of whatever the tests put on disk: terminal links, port map, tmp and cache folders. It
    // is removed together with the test object, which is why the tests leave their links behind.
    QTemporaryDir m_dados;
    // Warnings caught since the last init, each as "title|text" in the order raised. The tests
    // count them as well as read them, so a warning repeated by mistake makes a comparison fail.
    QStringList m_avisos;

    QString link(const QString& nome) const { return m_dados.path() + QLatin1Char('/') + nome; }

    // Reader settings shared by several tests: 9600 baud, 8 data bits, one stop bit and a CR LF
    // terminator. Parity and flow control keep the defaults of the struct, so only the port name
    // varies.
    TParametrizacaoPeriferico leitor(const QString& porta) const
    {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacaoLeitor = porta;
        p.TipoLeitor = QStringLiteral("S");
        p.BitsSegundosLeitor = 9600;
        p.BitsDadosLeitor = 8;
        p.BitsParadaLeitor = 1;
        p.StringFimLeitor = QStringLiteral("\r\n");
        return p;
    }

    // PortaSerialExiste run by another process, as "nobody" when we are root (root passes the
    // exclusive lock of a terminal). 0 = exists, 1 = not available.
    int sondarComoOutroUsuario(const QString& porta)
    {
        QProcess p;
        QStringList args;
        QString programa = m_binario;
        // As root the arguments become "-u nobody -- binary --probe port". The "--" ends the
        // options of runuser, otherwise it could take --probe as one of its own.
        if (::geteuid() == 0) {
            programa = QStringLiteral("runuser");
            args << QStringLiteral("-u") << QStringLiteral("nobody") << QStringLiteral("--") << m_binario;
        }
        args << QStringLiteral("--probe") << porta;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZUNDA_DATA"), m_dados.path());
        // The child inherits the TMPDIR set in initTestCase, a folder that "nobody" may read but
        // not write, so it is pointed at /tmp instead.
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        p.setProcessEnvironment(env);
        p.start(programa, args);
        // Also reached when the program could not be started. The -1 matches neither expected
        // answer, so a probe that never ran cannot pass for "exists" or "not available".
        if (!p.waitForFinished(10000))
            return -1;
        return p.exitCode();
    }

private slots:
    void initTestCase()
    {
        // Without the folder none of the paths below would mean anything; a failure here makes Qt
        // Test skip the test functions.
        QVERIFY(m_dados.isValid());
        // The probe of another user must reach the port map and the terminals.
        QFile::setPermissions(m_dados.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup);
        // The environment has to be in place before recarregar, so that the map is read with the
        // test's own data folder and not with that of the user running the tests.
        qputenv("ZUNDA_DATA", m_dados.path().toLocal8Bit());
        QDir().mkpath(m_dados.path() + QStringLiteral("/tmp"));
        qputenv("TMPDIR", (m_dados.path() + QStringLiteral("/tmp")).toLocal8Bit());
        // The work folder (PORT.INI) lives under the user's cache location.
        qputenv("XDG_CACHE_HOME", (m_dados.path() + QStringLiteral("/cache")).toLocal8Bit());
        MapaPortas::recarregar();
        // Takes the place of the normal display of a warning and records it. The handler captures
        // this, so it relies on the test object living as long as warnings can be raised.
        Advertencia::definir([this](const QString& titulo, const QString& texto) {
            m_avisos << titulo + QLatin1Char('|') + texto;
        });
    }

    // Runs before each data row as well as before each test function, so a row starts with no
    // warnings from the row before.
    void init() { m_avisos.clear(); }

    void settingsFromParameters_data()
    {
        QTest::addColumn<bool>("balanca");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("parada");
        QTest::addColumn<int>("baudEsperado");
        QTest::addColumn<int>("bitsEsperados");
        QTest::addColumn<int>("paradaEsperada");

        // The same rate of 115200 is taken for the scale here and refused for the reader in the
        // next row: the two routines accept different sets of rates.
        QTest::newRow("scale 115200") << true << 115200 << 7 << 1.0 << 115200 << 7 << int(PortaSerial::UmBit);
        // Expects 4800, the rate the test gave the port beforehand: a rate that is not accepted
        // leaves the old one standing and does not make the connection fail.
        QTest::newRow("reader ignores 115200")
            << false << 115200 << 8 << 1.0 << 4800 << 8 << int(PortaSerial::UmBit);
        // Stop bits arrive as a number, 1.5 here, and must become the matching enum value. The row
        // also shows that 6 data bits are passed on unchanged.
        QTest::newRow("reader 19200")
            << false << 19200 << 6 << 1.5 << 19200 << 6 << int(PortaSerial::UmEMeioBits);
        // Several odd values at once: 12345 leaves the 4800 in place, 9 data bits end up as 8, and
        // 0.0 stop bits become two. The port must still open without a warning.
        QTest::newRow("scale odd rate ignored")
            << true << 12345 << 9 << 0.0 << 4800 << 8 << int(PortaSerial::DoisBits);
        QTest::newRow("NULL stop bits are two")
            << false << 9600 << 5 << 0.0 << 9600 << 5 << int(PortaSerial::DoisBits);
    }

    void settingsFromParameters()
    {
        QFETCH(bool, balanca);
        QFETCH(int, baud);
        QFETCH(int, bits);
        QFETCH(double, parada);
        QFETCH(int, baudEsperado);
        QFETCH(int, bitsEsperados);
        QFETCH(int, paradaEsperada);

        ParPty par(link("cfgA"), link("cfgB"));
        QVERIFY(par.iniciar());
        MapaPortas::definir(QStringLiteral("COM9"), par.a());
        PortaSerial porta;
        // Gives the port a known rate before connecting. The rows with a refused rate can only be
        // told apart from accepted ones because 4800 differs from the value they ask for.
        porta.setBaudRate(4800);
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        // Scale and reader have separate fields, and both are filled, so the parity and flow
        // checks further down hold whichever branch the row takes. The accent matters: without it
        // the text would not give odd parity.
        p.Paridade = p.ParidadeLeitor = ParidadeDoTexto(QStringLiteral("ímpar"));
        p.ControleFluxo = p.ControleFluxoLeitor = cfSoftware;
        bool ok = false;
        if (balanca) {
            p.PortaComunicacao = QStringLiteral("COM9");
            p.BitsSegundos = baud;
            p.BitsDados = bits;
            p.BitsParada = parada;
            ok = ConectarPortaBalanca(&porta, p);
        } else {
            p.PortaComunicacaoLeitor = QStringLiteral("COM9");
            p.BitsSegundosLeitor = baud;
            p.BitsDadosLeitor = bits;
            p.BitsParadaLeitor = parada;
            // No packet object is passed: the reader port can be opened for its settings alone.
            ok = ConectarPortaLeitor(&porta, nullptr, p);
        }
        // The failure message joins the port's own last error with the warnings raised, since
        // either may hold the reason for a refused connection.
        QVERIFY2(ok, qPrintable(porta.ultimoErro() + m_avisos.join(u'\n')));
        QCOMPARE(porta.baudRate(), baudEsperado);
        QCOMPARE(porta.bitsDados(), bitsEsperados);
        QCOMPARE(int(porta.bitsParada()), paradaEsperada);
        QCOMPARE(porta.paridade(), ppImpar);
        QCOMPARE(porta.controleFluxo(), cfSoftware);
        QVERIFY(m_avisos.isEmpty());
        DesconectarPorta(&porta);
        // The map outlives the test function, so the name is set again with no path once the port
        // is closed.
        MapaPortas::definir(QStringLiteral("COM9"), QString());
    }

    void readerPacketsAcrossPartialReads()
    {
        ParPty par(link("leitorA"), link("leitorB"));
        QVERIFY(par.iniciar());
        MapaPortas::definir(QStringLiteral("COM2"), par.a());
        PortaSerial porta;
        porta.setObjectName(QStringLiteral("ComPortLeitor"));
        PacoteDados pacote;
        // Created before connecting, because the lamp is switched on during the connection and a
        // spy attached later would miss it. Exactly one signal is expected, carrying true.
        QSignalSpy lampada(&porta, &PortaSerial::lampadaMudou);
        QVERIFY(ConectarPortaLeitor(&porta, &pacote, leitor(QStringLiteral("COM2"))));
        QCOMPARE(lampada.size(), 1);
        QCOMPARE(lampada.at(0).at(0).toBool(), true);
        // The terminator of the parameters has to reach the packet object during the connection;
        // without it the packets could not be cut from the stream.
        QCOMPARE(pacote.stringFim(), QStringLiteral("\r\n"));

        Dispositivo leitorFisico(par.b());
        QVERIFY(leitorFisico.aberto());
        QSignalSpy pacotes(&pacote, &PacoteDados::pacote);
        // The first code arrives as "R00000000123", then "4511\r", then the "\n" that opens the
        // next write. The waits between writes let the port read each piece by itself, so the
        // terminator really is split across two reads.
        QVERIFY(leitorFisico.escrever("R00000000123"));
        QTest::qWait(50);
        QVERIFY(leitorFisico.escrever("4511\r"));
        QTest::qWait(50);
        QVERIFY(leitorFisico.escrever("\nR0000000012345"));
        // Finishes the second code, "R0000000012345" plus "23", and starts a third one without a
        // terminator. Only two packets may come out, each still carrying its CR LF.
        QVERIFY(leitorFisico.escrever("23\r\nR0000000000000"));
        QTRY_COMPARE(pacotes.size(), 2);
        QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("R000000001234511\r\n"));
        QCOMPARE(pacotes.at(1).at(0).toString(), QStringLiteral("R000000001234523\r\n"));

        // A partial code left in the buffers is dropped when the reader is made ready again.
        QTest::qWait(100);
        // The wait before this call lets the unfinished "R0000000000000" arrive first. If it came
        // in after the clearing it would stand in front of the next code, and the third packet
        // would not match.
        porta.limparBuffers();
        QVERIFY(leitorFisico.escrever("R000000005432111\r\n"));
        QTRY_COMPARE(pacotes.size(), 3);
        QCOMPARE(pacotes.at(2).at(0).toString(), QStringLiteral("R000000005432111\r\n"));

        // The port answers back (reader feedback) on the same line.
        QVERIFY(porta.escrever("OK\r\n") == 4);
        QCOMPARE(leitorFisico.ler(2000), QByteArray("OK\r\n"));

        DesconectarPorta(&porta);
        QVERIFY(!porta.conectada());
        // Looks at the last lamp signal only: after disconnecting, the lamp must have ended up
        // off, however many signals were sent on the way.
        QCOMPARE(lampada.last().at(0).toBool(), false);
        MapaPortas::definir(QStringLiteral("COM2"), QString());
    }

    void settingsStoredAndReloaded()
    {
        ParPty par(link("iniA"), link("iniB"));
        QVERIFY(par.iniciar());
        MapaPortas::definir(QStringLiteral("COM4"), par.a());
        {
            PortaSerial porta;
            // The object name is the section of PORT.INI under which the settings are stored. The
            // second port below must carry the same name or it would not find them.
            porta.setObjectName(QStringLiteral("ComPortLeitorPH"));
            TParametrizacaoPeriferico p;
            p.Parametrizado = true;
            p.PortaComunicacaoLeitorPH = QStringLiteral("COM4");
            p.BitsSegundosLeitorPH = 19200;
            p.BitsDadosLeitorPH = 7;
            p.BitsParadaLeitorPH = 2;
            p.ParidadeLeitorPH = ppPar;
            QVERIFY(ConectarPortaLeitorPH(&porta, nullptr, p));
            DesconectarPorta(&porta);
        }
        const QString ini = PastaTemporaria() + QStringLiteral("PORT.INI");
        // Guards the real settings of the user: the file must lie under the test folder before
        // anything in it is relied on.
        QVERIFY2(ini.startsWith(m_dados.path()), qPrintable(ini));
        QSettings s(ini, QSettings::IniFormat);
        // The logical name is stored, not the path of the terminal, so the entry still holds when
        // the map points COM4 elsewhere. Parity is written as a word, "Even" for ppPar.
        QCOMPARE(s.value(QStringLiteral("ComPortLeitorPH/Port")).toString(), QStringLiteral("COM4"));
        QCOMPARE(s.value(QStringLiteral("ComPortLeitorPH/BaudRate")).toInt(), 19200);
        QCOMPARE(s.value(QStringLiteral("ComPortLeitorPH/Parity")).toString(), QStringLiteral("Even"));

        // A terminal without parameters opens the port it used last, with the stored settings.
        PortaSerial porta;
        porta.setObjectName(QStringLiteral("ComPortLeitorPH"));
        // The parameters are default-built, so Parametrizado is false and no port is named. Port,
        // 19200 baud, 7 data bits and two stop bits can therefore only come from the file.
        QVERIFY(ConectarPortaLeitorPH(&porta, nullptr, TParametrizacaoPeriferico{}));
        QCOMPARE(porta.nome(), QStringLiteral("COM4"));
        QCOMPARE(porta.baudRate(), 19200);
        QCOMPARE(porta.bitsDados(), 7);
        QCOMPARE(porta.bitsParada(), PortaSerial::DoisBits);
        DesconectarPorta(&porta);
        MapaPortas::definir(QStringLiteral("COM4"), QString());
    }

    void missingAndUnknown()
    {
        // The name is mapped, but the path behind it is never created, so the lookup succeeds and
        // the opening is what fails.
        MapaPortas::definir(QStringLiteral("COM5"), link("naoExiste"));
        PortaSerial porta;
        QVERIFY(!ConectarPortaLeitor(&porta, nullptr, leitor(QStringLiteral("COM5"))));
        // The whole list is compared, which checks three things together: title, text with the
        // port name the operator knows, and that only one warning was raised.
        QCOMPARE(m_avisos,
                 QStringList{QStringLiteral(
                     ".:: Advertência ::.|Porta de Comunicação parametrizada \"COM5\" não existe ou está "
                     "indisponível.")});

        m_avisos.clear();
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        QVERIFY(!ConectarPortaBalanca(&porta, p)); // no scale port: nothing opened, nothing said
        QVERIFY(m_avisos.isEmpty());

        // A null port is answered with false and a warning. It comes before the question of which
        // port is set, as the same parameters gave no warning with a real port object.
        QVERIFY(!ConectarPortaBalanca(nullptr, p));
        QCOMPARE(
            m_avisos,
            QStringList{QStringLiteral(
                ".:: Advertência ::.|Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")});
        MapaPortas::definir(QStringLiteral("COM5"), QString());
    }

    void busyPort()
    {
        ParPty par(link("ocupadaA"), link("ocupadaB"));
        QVERIFY(par.iniciar());
        {
            // The name goes in through the map file because the probe is a separate process that
            // receives only "COM6" and must look it up itself. The inner block closes the file, so
            // its content is written out before recarregar reads it.
            QFile mapa(MapaPortas::arquivoMapa());
            QVERIFY(mapa.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mapa.write(QStringLiteral("[ports]\nCOM6=%1\n").arg(par.a()).toUtf8());
        }
        MapaPortas::recarregar();
        // Looked up as "com6" although the file says COM6: names are found whatever their case.
        QCOMPARE(MapaPortas::caminhoSerial(QStringLiteral("com6")), par.a());

        // Probed from both processes while the port is free. Without this the refusals below could
        // just as well come from a wrong map or missing permissions.
        QVERIFY(PortaSerialExiste(QStringLiteral("COM6")));
        QCOMPARE(sondarComoOutroUsuario(QStringLiteral("COM6")), 0);

        PortaSerial porta;
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = QStringLiteral("COM6");
        QVERIFY(ConectarPortaBalanca(&porta, p));
        QVERIFY(!PortaSerialExiste(QStringLiteral("COM6")));         // this process holds it
        QCOMPARE(sondarComoOutroUsuario(QStringLiteral("COM6")), 1); // another process is refused
        // A second port object in the same process is refused too, and the operator is told once.
        PortaSerial segunda;
        QVERIFY(!ConectarPortaLeitor(&segunda, nullptr, leitor(QStringLiteral("COM6"))));
        QCOMPARE(m_avisos.size(), 1);

        DesconectarPorta(&porta);
        // The refusal must end with the connection: closing the port makes it available again.
        QVERIFY(PortaSerialExiste(QStringLiteral("COM6")));
        QFile::remove(MapaPortas::arquivoMapa());
        MapaPortas::recarregar();
    }

    void deviceDisappearsAndComesBack()
    {
        // Held by pointer so that the pair can be destroyed in the middle of the test and built
        // again while porta lives on.
        auto par = std::make_unique<ParPty>(link("someA"), link("someB"));
        QVERIFY(par->iniciar());
        MapaPortas::definir(QStringLiteral("COM8"), par->a());
        PortaSerial porta;
        // A short interval lets several reopening attempts fall within the 700 ms wait, where they
        // must fail without a word.
        porta.setIntervaloReabertura(200);
        PacoteDados pacote;
        QVERIFY(ConectarPortaLeitor(&porta, &pacote, leitor(QStringLiteral("COM8"))));
        // The spies are attached after the connection, so they count only what follows: the
        // opening seen by aberta is the reopening and not the first one.
        QSignalSpy fechada(&porta, &PortaSerial::fechada);
        QSignalSpy falha(&porta, &PortaSerial::falhaDispositivo);
        QSignalSpy aberta(&porta, &PortaSerial::aberta);
        QSignalSpy pacotes(&pacote, &PacoteDados::pacote);

        par.reset(); // socat killed: both terminals vanish
        QTRY_COMPARE(fechada.size(), 1);
        QVERIFY(!porta.ativa());
        QTest::qWait(700); // a storm would show up here as more closes and warnings
        QCOMPARE(fechada.size(), 1);
        // One loss gives one failure signal and one warning, no matter how many attempts to reopen
        // fail after it.
        QCOMPARE(falha.size(), 1);
        QCOMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.first().contains(QStringLiteral("\"COM8\"")));
        QCOMPARE(aberta.size(), 0);

        // The new pair uses the same two link names. COM8 is not mapped again, so the port has to
        // find the device at its old path by itself.
        par = std::make_unique<ParPty>(link("someA"), link("someB"));
        QVERIFY(par->iniciar());
        QTRY_COMPARE_WITH_TIMEOUT(aberta.size(), 1, 5000);
        QVERIFY(porta.ativa());
        Dispositivo leitorFisico(par->b());
        // A packet after the reopening shows that the port still feeds the same packet object,
        // with no second call to ConectarPortaLeitor.
        QVERIFY(leitorFisico.escrever("R000000000777712\r\n"));
        QTRY_COMPARE(pacotes.size(), 1);
        QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("R000000000777712\r\n"));
        QCOMPARE(m_avisos.size(), 1);
        DesconectarPorta(&porta);
        MapaPortas::definir(QStringLiteral("COM8"), QString());
    }
};

// The executable has two roles. Called as "--probe port" it tells through its exit code whether
// PortaSerialExiste accepts the port, 0 for yes and 1 for no, and runs no test; any other command
// line goes to Qt Test.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0) {
        QCoreApplication app(argc, argv);
        return PortaSerialExiste(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // applicationFilePath needs the application object, so app has to be built before the test
    // object.
    TstPortas t(QCoreApplication::applicationFilePath());
    return QTest::qExec(&t, argc, argv);
}

#include "tst_portas.moc"
