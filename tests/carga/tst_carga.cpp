// Several workstations at once, each a process with an operator login of its own, on chambers they
// share: readings and weighings stored with no error, and every reading and weighing a workstation saw
// confirmed is in the database once, on its own side, with its quarters, nothing else written.
#include "TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstCarga : public QObject
{
    Q_OBJECT

private slots:
    // The workstations' logins are roles of the whole cluster: gone with the test.
    void cleanupTestCase()
    {
        TestDatabase admin;
        if (!admin.isValid())
            return;
        for (const char* r : {"CARGA001", "CARGA002", "CARGA003"})
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(QLatin1String(r)));
    }

    void estacoesSimultaneas()
    {
        TestDatabase tdb;
        REQUIRE_TEST_DATABASE(tdb);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString saida = dir.filePath(QStringLiteral("carga.json"));
        QStringList args{QStringLiteral("--admin"),   tdb.adminConninfo(),       QStringLiteral("--estacoes"),
                         QStringLiteral("3"),         QStringLiteral("--ritmo"), QStringLiteral("0"),
                         QStringLiteral("--duracao"), QStringLiteral("4"),       QStringLiteral("--camaras"),
                         QStringLiteral("1,2"),       QStringLiteral("--saida"), saida};
        const QString pgdata = qEnvironmentVariable("ZUNDA_TEST_DIR");
        if (!pgdata.isEmpty())
            args << QStringLiteral("--pgdata") << pgdata + QStringLiteral("/pg");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZUNDA_BENCH_CARGA), args);
        QVERIFY(p.waitForFinished(180000));
        QFile f(saida);
        QVERIFY2(f.open(QIODevice::ReadOnly), "the run wrote no figures");
        const QJsonObject r = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject erros = r[QStringLiteral("erros")].toObject();
        QVERIFY2(erros[QStringLiteral("total")].toInt() == 0,
                 QJsonDocument(erros).toJson(QJsonDocument::Compact).constData());
        const QJsonObject inv = r[QStringLiteral("invariante")].toObject();
        QVERIFY2(inv[QStringLiteral("ok")].toBool(),
                 QJsonDocument(inv).toJson(QJsonDocument::Compact).constData());
        // Two workstations share chamber 1: both sides of its carcasses were read by different logins.
        QCOMPARE(r[QStringLiteral("estacoes_por_camara")].toArray().first().toInt(), 2);
        QVERIFY(inv[QStringLiteral("leituras_confirmadas")].toInt() >= 3);
        QVERIFY(inv[QStringLiteral("pesagens_confirmadas")].toInt() >= 3);
        QCOMPARE(p.exitCode(), 0);
        // Each workstation wrote as its own login.
        QCOMPARE(tdb.valor(QStringLiteral("select count(distinct usuario_pesagem)"
                                          " from zunda_pec.historico_abertura_camara_item"
                                          " where usuario_pesagem like 'CARGA%'")),
                 QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TstCarga)
#include "tst_carga.moc"
