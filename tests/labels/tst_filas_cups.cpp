// Label printing through the print spooler: a print server of this test's own (configuration, spool,
// logs and its local socket in the test's folder, run as the test's user), queues whose device is a raw
// socket this test listens on, and the product pointed at it as a workstation is, through CUPS_SERVER.
// TSPRN/PRN send plain text to the default queue, GENERIC a raw job to the first queue whose name holds
// the text; a missing queue or a stopped server is the port message.
#include <QTemporaryDir>
#include <QTest>

#include "ServidorCups.h"
#include "devices/MapaPortas.h"
#include "labels/U_EtiquetaZPL.h"

using namespace zunda::labels;

using zunda::test::ImpressoraSocket;

namespace {

QString mensagemPorta(const QString& porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
           QStringLiteral(" da impressora !");
}

} // namespace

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
    bool administrar(const QString& programa, const QStringList& argumentos)
    {
        return m_servidor.administrar(programa, argumentos);
    }
    QString logServidor() const { return m_servidor.log(); }
    int totalTrabalhos() const;
    void verificarFalha(const QString& porta);

    QTemporaryDir m_pasta;
    zunda::test::ServidorCups m_servidor;
    ImpressoraSocket m_escritorio; // the default queue, plain text
    ImpressoraSocket m_camara;     // a label printer with its ZPL driver
    ImpressoraSocket m_expedicao;  // another one
    QHash<QString, ImpressoraSocket*> m_filas;
};

int TstFilasCups::totalTrabalhos() const
{
    return int(m_escritorio.trabalhos.size() + m_camara.trabalhos.size() + m_expedicao.trabalhos.size());
}

void TstFilasCups::initTestCase()
{
    if (const QString falta = zunda::test::programasCupsAusentes(); !falta.isEmpty())
        QSKIP(qPrintable(falta));
    QVERIFY(m_pasta.isValid());
    QString erro;
    QVERIFY2(m_servidor.iniciar(m_pasta.path(), &erro), qPrintable(erro));
    qputenv("ZUNDA_DATA", m_pasta.path().toLocal8Bit());
    MapaPortas::recarregar();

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
    m_servidor.parar();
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
    if (m_servidor.rodando()) {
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
        QVERIFY(m_servidor.parar());
    }
    verificarFalha(porta);
}

QTEST_GUILESS_MAIN(TstFilasCups)
#include "tst_filas_cups.moc"
