/*
 * Tests two independent pieces: the splitter that cuts a byte stream into packets between optional
 * start and stop strings, and the map that turns port names into devices, TCP addresses or
 * printers. Both main tests are table-driven, with Qt Test filling the rows from the matching
 * _data slot before the test body runs once per row. The splitter hands packets to a callback,
 * which the tests use to collect or count them. The port map depends on process-wide state, so the
 * data directory variable, the map file and the reload must come in that order before a name is
 * resolved.
 */
#include "devices/DivisorPacotes.h"
#include "devices/MapaPortas.h"

#include <QTemporaryDir>
#include <QTest>

class TstDivisorPacotes : public QObject
{
    Q_OBJECT

private slots:
    // Chunks as they arrive from the port ("|" separates reads) → packets delivered.
    void dividir_data()
    {
        // Columns are fetched by name in dividir(), but each row supplies its values in this
        // order. As "|" marks the read boundaries, it cannot occur in the stream itself.
        QTest::addColumn<QByteArray>("inicio");
        QTest::addColumn<QByteArray>("fim");
        QTest::addColumn<bool>("incluir");
        QTest::addColumn<QByteArray>("leituras");
        QTest::addColumn<QByteArrayList>("pacotes");

        // The reads are "R0001", "11\r", "\nR0002" and "22\r\n". The stop string is itself split,
        // and the third read both ends the first packet and begins the second.
        QTest::newRow("stop only, split reads")
            << QByteArray() << QByteArray("\r\n") << true << QByteArray("R0001|11\r|\nR0002|22\r\n")
            << QByteArrayList{"R000111\r\n", "R000222\r\n"};
        QTest::newRow("stop only, without strings")
            << QByteArray() << QByteArray("\r\n") << false << QByteArray("R0001|11\r|\n")
            << QByteArrayList{"R000111"};
        // The literals are broken after \x02 because a hex escape takes every hex digit that
        // follows; "\x020245" would be read as one oversized character.
        QTest::newRow("start and stop, garbage dropped") << QByteArray("\x02") << QByteArray("\x03") << true
                                                         << QByteArray("xx\x02"
                                                                       "0245|300\x03yy\x02"
                                                                       "1\x03")
                                                         << QByteArrayList{"\x02"
                                                                           "0245300\x03",
                                                                           "\x02"
                                                                           "1\x03"};
        // Stop bytes that come before any start string are dropped as garbage and do not yield
        // empty packets.
        QTest::newRow("start and stop, without strings") << QByteArray("[") << QByteArray("]") << false
                                                         << QByteArray("]][12|.5]") << QByteArrayList{"12.5"};
        // The trailing S of the first read may be the first half of the start string, so it has to
        // be kept while the xx before it is discarded.
        QTest::newRow("start string split across reads")
            << QByteArray("ST") << QByteArray("EN") << true << QByteArray("xxS|T12E|N")
            << QByteArrayList{"ST12EN"};
        // The search for the stop string begins after the whole start string. Otherwise the second
        // A would already count as the stop and the packet would end as "AA".
        QTest::newRow("stop right after start is not the start's own bytes")
            << QByteArray("AA") << QByteArray("A") << true << QByteArray("AAxA") << QByteArrayList{"AAxA"};
        // The last R closes R2 but opens a packet that nothing ends, so it stays pending and only
        // two packets are delivered.
        QTest::newRow("start only: packet ends at the next start")
            << QByteArray("R") << QByteArray() << true << QByteArray("R1|R2|R") << QByteArrayList{"R1", "R2"};
        QTest::newRow("neither: every read is a packet")
            << QByteArray() << QByteArray() << true << QByteArray("ab|cd") << QByteArrayList{"ab", "cd"};
        // These bytes are not valid UTF-8, so a detour through decoded text would change them.
        QTest::newRow("accented 8-bit bytes pass untouched")
            << QByteArray() << QByteArray("\r") << true << QByteArray("p\xC9|\xE7\r")
            << QByteArrayList{"p\xC9\xE7\r"};
    }

    void dividir()
    {
        QFETCH(QByteArray, inicio);
        QFETCH(QByteArray, fim);
        QFETCH(bool, incluir);
        QFETCH(QByteArray, leituras);
        QFETCH(QByteArrayList, pacotes);
        DivisorPacotes d;
        d.setStringInicio(inicio);
        d.setStringFim(fim);
        d.setIncluirStrings(incluir);
        QByteArrayList recebidos;
        // One splitter receives all the reads in turn, so an unfinished packet has to survive from
        // one call to the next.
        for (const QByteArray& l : leituras.split('|'))
            d.adicionar(l, [&](const QByteArray& p) { recebidos << p; });
        QCOMPARE(recebidos, pacotes);
    }

    void boundedWithoutStop()
    {
        DivisorPacotes d;
        d.setStringInicio("\x02");
        d.setStringFim("\r\n");
        d.setTamanhoMaximo(64);
        int n = 0;
        // Opens a packet that the 1000 chunks below never finish, so the buffer limit is what has
        // to stop its growth.
        d.adicionar("\x02", [&](const QByteArray&) { ++n; });
        for (int i = 0; i < 1000; ++i) {
            d.adicionar(QByteArray(33, 'x'), [&](const QByteArray&) { ++n; });
            QVERIFY(d.pendentes() <= 64);
        }
        QCOMPARE(n, 0);
        // 33001 bytes went in and at most 64 may still be pending, so at least 32937 must have
        // been counted as discarded; the bound used is one lower.
        QVERIFY(d.bytesDescartados() >= 33000 - 64);
        // The splitter recovers on the next good packet.
        QByteArrayList r;
        d.adicionar("\x02"
                    "ok\r\n",
                    [&](const QByteArray& p) { r << p; });
        QCOMPARE(r, QByteArrayList{"\x02"
                                   "ok\r\n"});
    }

    void clearedPartialPacket()
    {
        DivisorPacotes d;
        d.setStringFim("\r\n");
        QByteArrayList r;
        d.adicionar("lixo", [&](const QByteArray& p) { r << p; });
        // With no start string set, the leftover bytes would otherwise lead the next packet,
        // giving "lixoR1\r\n".
        d.limpar();
        d.adicionar("R1\r\n", [&](const QByteArray& p) { r << p; });
        QCOMPARE(r, QByteArrayList{"R1\r\n"});
    }

    void portMap_data()
    {
        // What alvo holds depends on tipo: a device path, host:port or a queue name. It is not
        // compared for the default printer or for invalid names.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("alvo");
        QTest::newRow("COM1") << "COM1" << int(MapaPortas::Destino::Dispositivo) << "/dev/ttyS0";
        // COM numbers start at 1 and ttyS numbers at 0, so COM12 becomes ttyS11.
        QTest::newRow("com12 lower case, device prefix")
            << "\\\\.\\com12" << int(MapaPortas::Destino::Dispositivo) << "/dev/ttyS11";
        QTest::newRow("LPT2") << "LPT2" << int(MapaPortas::Destino::Dispositivo) << "/dev/usb/lp1";
        QTest::newRow("override from the file")
            << "COM3" << int(MapaPortas::Destino::Dispositivo) << "/tmp/zunda/ttyPH";
        QTest::newRow("override to TCP") << "LPT1" << int(MapaPortas::Destino::Tcp) << "printer.local:9100";
        QTest::newRow("tcp address") << "tcp://127.0.0.1:4001" << int(MapaPortas::Destino::Tcp)
                                     << "127.0.0.1:4001";
        QTest::newRow("absolute path")
            << "/dev/ttyUSB0" << int(MapaPortas::Destino::Dispositivo) << "/dev/ttyUSB0";
        QTest::newRow("PRN") << "PRN" << int(MapaPortas::Destino::ImpressoraPadrao) << "";
        QTest::newRow("TSPRN") << "tsprn" << int(MapaPortas::Destino::ImpressoraPadrao) << "";
        QTest::newRow("GENERIC") << "GENERIC Zebra" << int(MapaPortas::Destino::ImpressoraGenerica)
                                 << "Zebra";
        QTest::newRow("COM0 is no port") << "COM0" << int(MapaPortas::Destino::Invalido) << "";
        QTest::newRow("empty") << "" << int(MapaPortas::Destino::Invalido) << "";
        QTest::newRow("relative path") << "ttyS0" << int(MapaPortas::Destino::Invalido) << "";
    }

    void portMap()
    {
        QFETCH(QString, nome);
        QFETCH(int, tipo);
        QFETCH(QString, alvo);
        QTemporaryDir dados;
        // Must precede arquivoMapa(), whose path is expected to lie in this directory. Each row
        // gets a new one.
        qputenv("ZUNDA_DATA", dados.path().toLocal8Bit());
        QFile f(MapaPortas::arquivoMapa());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content also checks the parser: a comment, a section header, a lower-case name,
        // spacing around "=" that varies, and a line without "=" that must not spoil the rest.
        f.write(
            "# workstation ports\n[ports]\ncom3 = /tmp/zunda/ttyPH\nLPT1=tcp://printer.local\nbroken line\n");
        f.close();
        // Called after close(), when the text is surely written out, so that this row's file
        // replaces what an earlier row loaded.
        MapaPortas::recarregar();
        const MapaPortas::Destino d = MapaPortas::resolver(nome);
        QCOMPARE(int(d.tipo), tipo);
        switch (d.tipo) {
        case MapaPortas::Destino::Dispositivo:
            QCOMPARE(d.caminho, alvo);
            break;
        case MapaPortas::Destino::Tcp:
            QCOMPARE(d.host + ':' + QString::number(d.porta), alvo);
            break;
        case MapaPortas::Destino::ImpressoraGenerica:
            QCOMPARE(d.fila, alvo);
            break;
        default:
            break;
        }
    }
};

QTEST_GUILESS_MAIN(TstDivisorPacotes)
#include "tst_divisorpacotes.moc"
