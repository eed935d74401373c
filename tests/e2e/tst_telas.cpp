// The pH list and the collection screen (in weighing mode, with its quality panel and its reversal dialog)
// on the floor's usual displays, 1366x768 and 1280x1024, in the three languages: the picture program
// opens them through the loaded library as the operator, on an off-screen display of that size, and
// checks that every control lies within the screen, that every caption fits its control and that the
// list's columns fit its window.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestDatabase.h"

class TstTelas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void telaDoChao_data();
    void telaDoChao();

private:
    TestDatabase m_db;
};

void TstTelas::initTestCase()
{
    REQUIRE_TEST_DATABASE(m_db);
    // The plant weighs its chilled half carcasses on the collection screen.
    m_db.exec(QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A'"));
}

void TstTelas::telaDoChao_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("idioma");
    for (const char* tela : {"1366x768", "1280x1024"})
        for (const char* idioma : {"1", "2", "3"})
            QTest::addRow("%s language %s", tela, idioma) << tela << idioma;
}

void TstTelas::telaDoChao()
{
    QFETCH(QString, tela);
    QFETCH(QString, idioma);
    QTemporaryDir saida;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"),
               TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")));
    p.setProcessEnvironment(env);
    // The operator's login; the password goes through the environment, never on the command line.
    QString conninfo =
        m_db.conninfoAs(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")), QStringLiteral("-"));
    conninfo.truncate(conninfo.lastIndexOf(QStringLiteral(" password=")));
    p.start(QStringLiteral(ZUNDA_PH_SCREENSHOTS),
            {QStringLiteral("--conninfo"), conninfo, QStringLiteral("--language"), idioma,
             QStringLiteral("--out"), saida.path(), QStringLiteral("--workstation"),
             TestDatabase::credential(QStringLiteral("ZUNDA_WORKSTATION")), QStringLiteral("--screen"), tela,
             QStringLiteral("--check")});
    QVERIFY(p.waitForFinished(240000));
    // What the program reported, without the offscreen platform's notices (the check's own lines would
    // be cut off behind them).
    QStringList linhas = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n');
    linhas.removeIf(
        [](const QString& l) { return l.startsWith(QLatin1String("This plugin does not support")); });
    const QString relato = linhas.join(u'\n');
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(relato));
    // The list, the collection screen and the reversal dialog were taken.
    const QString sufixo = tela + QLatin1Char('_') + (idioma == u"2" ? "es" : idioma == u"3" ? "en" : "pt");
    for (const char* janela : {"F_DigitacaoPH", "F_DigitacaoPHDetalhe", "F_DigitacaoPHDetalheEstorno"})
        QVERIFY2(
            QFile::exists(saida.filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(janela), sufixo))),
            janela);
}

QTEST_GUILESS_MAIN(TstTelas)
#include "tst_telas.moc"
