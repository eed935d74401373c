// The simulator end to end: its terminals opened by the workstation's routines, its strings parsed.
#include "devices/Advertencia.h"
#include "devices/MapaPortas.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"
#include "devices/CanalBalancaSerial.h"
#include "devices/MedicaoPH.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "devices/RotinasPortas.h"
#include "devices/U_RotinaBalanca.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Runs the real simulator as a child process and reads it back through the same connect routines
// and channel the workstation uses. The directory and process are members shared by the slots:
// init() prepares the environment, iniciar() starts the process, and cleanup() ends it.
class TstDevsim : public QObject
{
    Q_OBJECT

    QTemporaryDir pasta;
    QProcess sim;

    // A QVERIFY that fails here returns from this helper only, not from the test that called it,
    // so the caller has to check currentTestFailed() before going on.
    void iniciar(const QStringList& extra, const QByteArray& roteiro)
    {
        QFile s(pasta.path() + "/script.txt");
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(roteiro);
        s.close();
        sim.start(QStringLiteral(ZUNDA_DEVSIM), QStringList{"--dir", pasta.path() + "/tty", "--no-stdin",
                                                            "--interval", "50", "--script", s.fileName()} +
                                                    extra);
        QVERIFY(sim.waitForStarted());
        QByteArray saida;
        // The condition is evaluated repeatedly and appends to saida each time, so "ready\n" is
        // found even when it arrives split over two reads, and the port map line stays available
        // for the next check.
        QTRY_VERIFY_WITH_TIMEOUT((saida += sim.readAllStandardOutput()).contains("ready\n"), 5000);
        QVERIFY(saida.contains("port map: COM2="));
    }

private slots:
    // Set before the process starts, because a QProcess without its own environment inherits this
    // one.
    void init() { qputenv("TMPDIR", pasta.path().toLocal8Bit()); }
    void cleanup()
    {
        sim.terminate();
        sim.waitForFinished(3000);
    }

    void readerPhAndPlainScale()
    {
        Advertencia::definir([](const QString&, const QString& t) { qWarning() << t; });
        iniciar({}, "800 reader 12345 1 2\n100 ph 5.87\n0 carcass 245.3\n");
        if (QTest::currentTestFailed())
            return;
        // The connect routines open ports by COM name, so the names must point at the simulator's
        // terminals before anything connects.
        MapaPortas::definir("COM1", pasta.path() + "/tty/ttyScale");
        MapaPortas::definir("COM2", pasta.path() + "/tty/ttyReader");
        MapaPortas::definir("COM3", pasta.path() + "/tty/ttyPH");

        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = "COM1";
        p.PortaComunicacaoLeitor = "COM2";
        p.PortaComunicacaoLeitorPH = "COM3";
        p.BitsSegundos = p.BitsSegundosLeitor = p.BitsSegundosLeitorPH = 9600;
        p.BitsDados = p.BitsDadosLeitor = p.BitsDadosLeitorPH = 8;
        p.BitsParada = p.BitsParadaLeitor = p.BitsParadaLeitorPH = 1;
        p.StringFimLeitor = p.StringFimLeitorPH = "\r\n";
        p.PosicaoInicioMedicaoPH = 1;
        p.TamanhoMedicaoPH = 4;
        p.NumeroDecimaisMedicaoPH = 2;

        PortaSerial leitor, medidor;
        PacoteDados pLeitor, pPH, pBalanca;
        QVERIFY(ConectarPortaLeitor(&leitor, &pLeitor, p));
        QVERIFY(ConectarPortaLeitorPH(&medidor, &pPH, p));
        // The scale through its channel, as a weighing screen takes it.
        CanalBalancaSerial balanca(p);
        connect(&balanca, &CanalBalanca::dadosRecebidos, &pBalanca, &PacoteDados::receber);
        QSignalSpy aberto(&balanca, &CanalBalanca::aberto);
        // The next line counts the signal without running the event loop, so abrir() has to emit
        // aberto before it returns.
        balanca.abrir();
        QCOMPARE(aberto.size(), 1);
        pBalanca.setStringInicio("\x02");
        pBalanca.setStringFim("\r");

        TBalanca obj;
        // The stability mark at position 2 sits just ahead of the weight, which takes the six
        // positions 3 to 8.
        obj.setPosicaoCaracterEstabilizacao(2);
        obj.setCaracterPesoEstavel("E");
        obj.setPosicaoInicioPeso(3);
        obj.setTamanhoPeso(6);
        obj.setCasasDecimaisPeso(3);
        obj.setUtilizaEstabilizacaoBalanca(1);
        int instaveis = 0;
        connect(&pBalanca, &PacoteDados::pacote, this, [&](const QString& s) {
            obj.processarString(s);
            if (!obj.PesoEstavel())
                ++instaveis;
        });
        QSignalSpy codigos(&pLeitor, &PacoteDados::pacote);
        QSignalSpy ph(&pPH, &PacoteDados::pacote);

        QTRY_COMPARE_WITH_TIMEOUT(codigos.size(), 1, 5000);
        // The scripted "12345 1 2" comes out as R, then 12345 padded to 13 digits, then the digits
        // 1 and 2.
        QCOMPARE(codigos.at(0).at(0).toString().trimmed(), QStringLiteral("R000000001234512"));
        QTRY_COMPARE_WITH_TIMEOUT(ph.size(), 1, 5000);
        QCOMPARE(double(ConverterMedicaoPH(p, ph.at(0).at(0).toString().trimmed())), 5.87);
        // Stability alone is not enough, since another weight can be stable too; both conditions
        // must hold for the same reading.
        QTRY_VERIFY_WITH_TIMEOUT(obj.PesoEstavel() && std::fabs(double(obj.Peso()) - 245.3) < 1e-9, 5000);
        QVERIFY(instaveis > 0); // the carcass swung before it settled
    }
};

QTEST_GUILESS_MAIN(TstDevsim)
#include "tst_devsim.moc"
