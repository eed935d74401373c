// The simulator's rail scale on TCP driven by commands: a carcass hung, swinging, settling and taken
// off; a scale that goes silent; raw and flooding strings; the chilled weight of the side just read.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Runs the simulator as a child process and checks what its scale sends to a TCP client. Commands
// go in through the process's standard input, scale bytes come back over the socket into one
// shared buffer, and complaints are read from standard error. Each test sends a command and then
// polls the frames cut from that buffer until the expected one shows up. The process and the
// connection are opened once and shared, so a test that silences the scale has to switch it back
// on for the next one.
class TstDevsimBalanca : public QObject
{
    Q_OBJECT

    QTemporaryDir pasta;
    QProcess sim;
    QTcpSocket balanca;
    // Raw bytes in arrival order. The readyRead handler appends to it and the tests clear it, so
    // it grows only while an event loop runs, as it does inside QTRY_* and qWait.
    QByteArray recebido;

    void comando(const QByteArray& c)
    {
        recebido.clear();
        sim.write(c + '\n');
    }

    // The frames received since the last command.
    QList<QByteArray> quadros() const
    {
        QList<QByteArray> r;
        // Splitting at the carriage return leaves the start byte at the head of each piece. A
        // piece without it, such as the tail of a frame cut by clearing the buffer, is dropped.
        for (const QByteArray& q : recebido.split('\r'))
            if (q.startsWith('\x02'))
                r << q.mid(1);
        return r;
    }

private slots:
    void initTestCase()
    {
        // Must precede sim.start(), since the child takes its environment from this process at
        // launch.
        qputenv("TMPDIR", pasta.path().toLocal8Bit());
        // Chilled gross weights of two sides of record 1 (bar codes R + 13 digits + side).
        QFile pesos(pasta.path() + QStringLiteral("/resfriados.txt"));
        QVERIFY(pesos.open(QIODevice::WriteOnly));
        pesos.write("R00000000000011 131.4\nR00000000000012 129.9\n");
        pesos.close();
        // Listening without a port number lets the system pick a free one. The listener is closed
        // again so that the simulator can bind that port.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();
        sim.start(QStringLiteral(ZUNDA_DEVSIM),
                  {QStringLiteral("--dir"), pasta.path() + QStringLiteral("/tty"),
                   QStringLiteral("--interval"), QStringLiteral("20"), QStringLiteral("--scale-tcp"),
                   QString::number(porta), QStringLiteral("--chilled-weights"), pesos.fileName()});
        QVERIFY(sim.waitForStarted());
        QByteArray saida;
        // Output is accumulated because "ready" may arrive in pieces. Connecting waits for it.
        QTRY_VERIFY_WITH_TIMEOUT((saida += sim.readAllStandardOutput()).contains("ready\n"), 5000);
        balanca.connectToHost(QHostAddress::LocalHost, porta);
        QVERIFY(balanca.waitForConnected(3000));
        connect(&balanca, &QTcpSocket::readyRead, this, [this] { recebido += balanca.readAll(); });
    }

    void cleanupTestCase()
    {
        sim.write("quit\n");
        if (!sim.waitForFinished(3000))
            sim.kill();
    }

    void penduraBalancaEAcomoda()
    {
        comando("hang 150.25");
        // The weight travels as six digits in thousandths: 150.25 becomes 150250, and 98.5 becomes
        // 098500.
        QTRY_VERIFY_WITH_TIMEOUT(quadros().contains("E150250"), 3000);
        const QList<QByteArray> q = quadros();
        // It swung (in motion, other weights) before it settled.
        const auto emMovimento = [](const QList<QByteArray>& l) {
            return std::count_if(l.begin(), l.end(), [](const QByteArray& f) { return f.startsWith('O'); });
        };
        // Takes just the frames ahead of the first settled one, so later frames cannot count
        // towards the three.
        QVERIFY(emMovimento(q.mid(0, q.indexOf("E150250"))) >= 3);

        comando("swing 4");
        QTRY_VERIFY_WITH_TIMEOUT(emMovimento(quadros()) >= 3, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(quadros().last(), QByteArray("E150250"), 3000);

        comando("off");
        QTRY_VERIFY_WITH_TIMEOUT(quadros().contains("E000000"), 3000);
        // A long swing cut short: settled at once.
        comando("hang 98.5");
        comando("swing 500");
        QTRY_VERIFY_WITH_TIMEOUT(emMovimento(quadros()) >= 2, 3000);
        comando("settle");
        // The buffer was just cleared and may hold no frame yet; value() then yields an empty
        // array, where last() would assert.
        QTRY_COMPARE_WITH_TIMEOUT(quadros().value(quadros().size() - 1), QByteArray("E098500"), 500);
        // Motion frames sent before the command took effect may still be in the buffer, and the
        // loop below accepts settled ones only.
        recebido.clear();
        QTest::qWait(100);
        QVERIFY(!quadros().isEmpty());
        for (const QByteArray& q : quadros())
            QCOMPARE(q, QByteArray("E098500"));
    }

    void silenciosa()
    {
        comando("silent on");
        // Lets frames already on their way arrive before the buffer is cleared and the silence is
        // measured.
        QTest::qWait(150);
        recebido.clear();
        QTest::qWait(300);
        QVERIFY(recebido.isEmpty());
        // Silence must not be a dropped connection.
        QCOMPARE(balanca.state(), QAbstractSocket::ConnectedState);
        comando("silent off");
        QTRY_VERIFY_WITH_TIMEOUT(!quadros().isEmpty(), 3000);
    }

    void brutaEEnxurrada()
    {
        comando("silent on");
        QTest::qWait(100);
        // The doubled backslashes send the escapes as text; the simulator turns them into bytes.
        comando("raw \\x02E15\\r\\x02EXYZ???\\r");
        // The literal is split after \x02 because E, 1 and 5 are hex digits and would be read as
        // part of the escape. The exact match needs the scale silent, with no regular frames in
        // between.
        QTRY_COMPARE_WITH_TIMEOUT(recebido,
                                  QByteArray("\x02"
                                             "E15\r\x02"
                                             "EXYZ???\r"),
                                  3000);
        comando("flood 64");
        QTRY_VERIFY_WITH_TIMEOUT(recebido.size() >= 64 * 1024, 5000);
        // The flood is one unbroken run of at least 65536 bytes with no frame end in it.
        QVERIFY(!recebido.contains('\r'));
        comando("silent off");
    }

    void comandoErrado()
    {
        sim.readAllStandardError();
        sim.write("swing -3\nflood 0\nraw\nbogus\n");
        QByteArray erros;
        // One error line is expected for each of the four bad commands, and they may come in
        // several reads.
        QTRY_VERIFY_WITH_TIMEOUT((erros += sim.readAllStandardError()).count('\n') >= 4, 3000);
        QVERIFY(erros.contains("swing [STRINGS]"));
        QVERIFY(erros.contains("flood KB"));
        QVERIFY(erros.contains("raw TEXT"));
        QVERIFY(erros.contains("unknown command"));
    }

    void resfriadoDoLadoLido()
    {
        sim.readAllStandardError();
        comando("chilled");
        QByteArray erros;
        // Holds only while no reader command has been sent, so this step has to stay ahead of
        // those below.
        QTRY_VERIFY_WITH_TIMEOUT((erros += sim.readAllStandardError()).contains("no side was read yet"),
                                 3000);
        // The side the reader sent last is hung at its chilled weight, whichever side was read before.
        comando("reader 1 1 1");
        comando("reader 1 2 1");
        comando("chilled");
        // Record 1, side 2 gives R00000000000012, listed at 129.9, hence E129900.
        QTRY_COMPARE_WITH_TIMEOUT(quadros().value(quadros().size() - 1), QByteArray("E129900"), 3000);
        comando("reader 1 1 1");
        comando("chilled");
        QTRY_COMPARE_WITH_TIMEOUT(quadros().value(quadros().size() - 1), QByteArray("E131400"), 3000);
        // A side without a chilled weight leaves the scale as it is.
        comando("reader 7 1 1");
        comando("chilled");
        QTRY_VERIFY_WITH_TIMEOUT(
            (erros += sim.readAllStandardError()).contains("no chilled weight for R00000000000071"), 3000);
        // Gives the scale time to send frames after the refusal, so the last one shows the weight
        // was kept.
        QTest::qWait(100);
        QCOMPARE(quadros().value(quadros().size() - 1), QByteArray("E131400"));
    }
};

QTEST_GUILESS_MAIN(TstDevsimBalanca)
#include "tst_devsim_balanca.moc"
