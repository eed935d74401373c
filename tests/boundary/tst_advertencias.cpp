// The device warnings as the operator sees them, through the loaded library: the library installs the
// message box at start-up, and the device routines of a screen (here a stand-in list that drives real
// pseudo-terminals and a loopback socket) reach it. This test installs nothing of its own.

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "BoundaryHelpers.h"
#include "ParPty.h"

namespace {

using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
using LibExitFn = void (*)();

struct Caixa
{
    QString titulo;
    QString texto;
    int icone = -1;
};

// Reads the next modal message box and answers OK.
void lerProximaCaixa(std::shared_ptr<QList<Caixa>> vistas, int esperaDentroMs = 0)
{
    onNextModal([vistas, esperaDentroMs](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        vistas->append({box->windowTitle(), box->text(), int(box->icon())});
        if (esperaDentroMs > 0)
            QTest::qWait(esperaDentroMs); // what else arrives while this one is open
        box->button(QMessageBox::Ok)->click();
    });
}

int caixasAbertas()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            ++n;
    return n;
}

} // namespace

class TestAdvertencias : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void warningsReachTheOperator_data();
    void warningsReachTheOperator();
    void oneWarningAtATime();

private:
    QString link(const QString& nome) const { return m_dir.path() + QLatin1Char('/') + nome; }
    void abrirLista(QLibrary& lib, const QString& caso);

    QTemporaryDir m_dir;
    quint16 m_portaLivre = 0;
};

void TestAdvertencias::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("ZUNDA_DATA", m_dir.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    // COM12, COM13 and COM15 are pseudo-terminals made per case; every other port is missing.
    QFile mapa(m_dir.path() + QStringLiteral("/ports.ini"));
    QVERIFY(mapa.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 20; ++i) {
        const bool pty = i == 12 || i == 13 || i == 15;
        mapa.write(
            QStringLiteral("COM%1=%2\n").arg(i).arg(link((pty ? "com%1" : "ausente%1")).arg(i)).toUtf8());
    }
    mapa.close();
    // A TCP port where nothing listens, above 32767 (the scale's port is a SmallInt column).
    for (int tentativa = 0; tentativa < 50 && m_portaLivre <= 32767; ++tentativa) {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        m_portaLivre = s.serverPort();
    }
    QVERIFY(m_portaLivre > 32767);
    qputenv("ZUNDA_TESTE_PORTA_TCP", QByteArray::number(m_portaLivre));
}

void TestAdvertencias::abrirLista(QLibrary& lib, const QString& caso)
{
    qputenv("ZUNDA_TESTE_ADVERTENCIA", caso.toUtf8());
    auto ex = reinterpret_cast<ExDigitacaoFn>(lib.resolve("Ex_F_DigitacaoPH"));
    QVERIFY(ex);
    ex(0, 0); // modeless: the list stays open while its devices run
}

void TestAdvertencias::warningsReachTheOperator_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("desligar");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");

    const QString adv = QStringLiteral(".:: Advertência ::.");
    const QString porta =
        QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.");
    QTest::newRow("port missing") << "porta inexistente" << false << adv << porta.arg("COM11");
    QTest::newRow("port busy") << "porta ocupada" << false << adv << porta.arg("COM12");
    QTest::newRow("device unplugged") << "dispositivo removido" << true << adv << porta.arg("COM13");
    QTest::newRow("unknown device, CR shown as a line break")
        << "dispositivo desconhecido" << false << adv
        << "Dispositivo desconhecido.\nEntre em contato com o suporte técnico!";
    QTest::newRow("scale not found") << "balanca nao localizada" << false << "Advertência"
                                     << "Atenção! Balança não localizada! Verifique se a Balança está ligada "
                                        "e conectada na Estação de Trabalho!!";
    QTest::newRow("TCP scale, port number unsigned")
        << "balanca tcp" << false << adv << porta.arg("127.0.0.1:" + QString::number(m_portaLivre));
}

void TestAdvertencias::warningsReachTheOperator()
{
    QFETCH(QString, caso);
    QFETCH(bool, desligar);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);

    ParPty p12(link("com12"), link("d12")), p13(link("com13"), link("d13")), p15(link("com15"), link("d15"));
    QVERIFY(p12.iniciar() && p13.iniciar() && p15.iniciar());
    QLibrary lib(QStringLiteral(ZUNDA_PH_ADVERTENCIAS_LIBRARY));
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    auto vistas = std::make_shared<QList<Caixa>>();
    lerProximaCaixa(vistas);
    abrirLista(lib, caso);
    if (desligar) {
        QTest::qWait(200);
        QVERIFY(vistas->isEmpty()); // the reader opened without a word
        p13.parar();                // unplugged
    }
    QTRY_COMPARE_WITH_TIMEOUT(vistas->size(), 1, 10000);
    QCOMPARE(vistas->at(0).titulo, titulo);
    QCOMPARE(vistas->at(0).texto, texto);
    QCOMPARE(vistas->at(0).icone, int(QMessageBox::Warning));
    QTest::qWait(300);
    QCOMPARE(vistas->size(), 1); // one warning, not a storm
    reinterpret_cast<LibExitFn>(lib.resolve("LibExit"))();
    lib.unload();
}

void TestAdvertencias::oneWarningAtATime()
{
    ParPty p12(link("com12"), link("d12")), p13(link("com13"), link("d13")), p15(link("com15"), link("d15"));
    QVERIFY(p12.iniciar() && p13.iniciar() && p15.iniciar());
    QLibrary lib(QStringLiteral(ZUNDA_PH_ADVERTENCIAS_LIBRARY));
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    auto vistas = std::make_shared<QList<Caixa>>();
    int abertasJuntas = 0;
    onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        vistas->append({box->windowTitle(), box->text(), int(box->icon())});
        QTest::qWait(800); // the second reader fails while this box is open
        abertasJuntas = caixasAbertas();
        box->button(QMessageBox::Ok)->click();
    });
    abrirLista(lib, QStringLiteral("dispositivo removido"));
    QTest::qWait(200);
    p13.parar();
    p15.parar();
    QTRY_COMPARE_WITH_TIMEOUT(vistas->size(), 1, 10000);
    QTRY_VERIFY(abertasJuntas > 0);
    QCOMPARE(abertasJuntas, 1);
    QTest::qWait(500);
    QCOMPARE(caixasAbertas(), 0);
    QCOMPARE(vistas->size(), 1);
    reinterpret_cast<LibExitFn>(lib.resolve("LibExit"))();
    lib.unload();
}

QTEST_MAIN(TestAdvertencias)
#include "tst_advertencias.moc"
