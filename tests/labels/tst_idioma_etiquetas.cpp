// The label texts follow the workstation's language: the library's language dispatcher installs the
// labels' own translation with the others, and a printing failure and the label options window speak
// the chosen language (Portuguese, the system's own, unchanged).
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "labels/U_EtiquetaZPL.h"
#include "labels/U_MensagemEtiqueta.h"
#include "library/LanguageDispatcher.h"

#include <stdexcept>

using namespace zunda;

class TstIdiomaEtiquetas : public QObject
{
    Q_OBJECT
private slots:
    void textosNoIdioma_data();
    void textosNoIdioma();
};

void TstIdiomaEtiquetas::textosNoIdioma_data()
{
    // The language travels as int because the row values are enumerators and SetActiveLanguage is
    // given the fetched number.
    QTest::addColumn<int>("idioma");
    QTest::addColumn<QString>("falhaPorta"); // %1: the port
    QTest::addColumn<QString>("traseiro");
    QTest::addColumn<QString>("banda");

    QTest::newRow("English") << LanguageDispatcher::English
                             << "Problems opening the connection to printer port %1!"
                             << "Hindquarter"
                             << "Half carcass:";
    QTest::newRow("Spanish") << LanguageDispatcher::Spanish
                             << "¡Problemas al abrir la conexión con el puerto %1 de la impresora!"
                             << "Cuarto trasero"
                             << "Media canal:";
    QTest::newRow("Portuguese") << LanguageDispatcher::Portuguese
                                << "Problemas ao abrir conexão com a porta %1 da impressora !"
                                << "Traseiro"
                                << "Banda:";
}

void TstIdiomaEtiquetas::textosNoIdioma()
{
    QFETCH(int, idioma);
    QFETCH(QString, falhaPorta);
    QFETCH(QString, traseiro);
    QFETCH(QString, banda);

    // The order matters: the language is set before the printing call and before the window is
    // built, so the test covers texts chosen at that moment, not a live change in an open window.
    LanguageDispatcher idiomas(QStringLiteral("siLangDispatcher_Main"));
    idiomas.SetActiveLanguage(idioma);
    if (idioma != LanguageDispatcher::Portuguese) {
        const QString codigo =
            idioma == LanguageDispatcher::English ? QStringLiteral("en") : QStringLiteral("es");
        // Exactly one match is asked for, so a labels translation that is absent and one installed
        // twice both fail. Portuguese is left out because its texts need no translation file.
        QVERIFY2(idiomas.installedFiles().filter(QStringLiteral("zunda_labels_") + codigo).size() == 1,
                 qPrintable(idiomas.installedFiles().join(u' ')));
    }

    // A port whose device cannot be opened.
    QTemporaryDir pasta;
    // The folder sem-pasta is not created inside the fresh temporary one, so opening lp0 under it
    // fails without a printer.
    const QString porta = pasta.path() + QStringLiteral("/sem-pasta/lp0");
    // Stays empty if nothing is thrown, and the comparison below then fails.
    QString erro;
    try {
        labels::EnviarImpressora(QStringLiteral("^XA^FDGarrão^FS^XZ"), porta);
    } catch (const std::exception& e) {
        // Read as UTF-8 so that the accents in the Spanish and Portuguese messages survive.
        erro = QString::fromUtf8(e.what());
    }
    QCOMPARE(erro, falhaPorta.arg(porta));

    labels::TF_MensagemEtiqueta janela;
    // The object name is matched exactly as spelled, so a rename in the window must be repeated
    // here.
    QCOMPARE(janela.findChild<QCheckBox*>(QStringLiteral("chkTraserio"))->text(), traseiro);
    QStringList rotulos;
    for (const QLabel* l : janela.findChildren<QLabel*>())
        rotulos << l->text();
    QVERIFY2(rotulos.contains(banda), qPrintable(rotulos.join(u'|')));
}

QTEST_MAIN(TstIdiomaEtiquetas)
#include "tst_idioma_etiquetas.moc"
