// The label message window: each answer's result and modal result, Esc as "&Não", the buttons the caller
// chose, and the error sound when it appears (the file when there is one, else a beep).
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "RecordingSound.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/SpeedButton.h"
#include "labels/U_ImpressaoEtiquetasMensagem.h"

class TstImpressaoEtiquetasMensagem : public QObject
{
    Q_OBJECT

    QStringList sons;

private slots:
    // The recorder writes into sons through this pointer, so the list belongs to the test object
    // and outlives each window.
    void initTestCase() { zunda::setSoundOutput(std::make_unique<RecordingSound>(&sons)); }

    void respostas_data()
    {
        QTest::addColumn<QString>("acao"); // button's object name, or "Esc"
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("modal");
        // The modal result alone can't tell Sim from OK, as both give Accepted; resultado does,
        // with 6 against 1. Não and Esc agree in both values.
        QTest::newRow("Sim") << "SpeedButton2" << 6 << int(QDialog::Accepted);
        QTest::newRow("OK") << "SpeedButton1" << 1 << int(QDialog::Accepted);
        QTest::newRow("Não") << "SpeedButton3" << 7 << int(QDialog::Rejected);
        QTest::newRow("Esc") << "Esc" << 7 << int(QDialog::Rejected);
    }
    void respostas()
    {
        QFETCH(QString, acao);
        QFETCH(int, resultado);
        QFETCH(int, modal);
        TF_ImpressaoEtiquetasMensagem m;
        m.setTexto(QStringLiteral("Número de Etiqueta inexistente!"));
        // exec() blocks, so the answer is queued first and fires inside the window's own event
        // loop after 50 ms.
        QTimer::singleShot(50, &m, [&] {
            if (acao == QLatin1String("Esc"))
                QTest::keyClick(&m, Qt::Key_Escape);
            else
                m.findChild<QAbstractButton*>(acao)->click();
        });
        QCOMPARE(m.exec(), modal);
        QCOMPARE(m.resultado, resultado);
        QCOMPARE(m.Label1->text(), QStringLiteral("Número de Etiqueta inexistente!"));
    }

    void somenteOKESom()
    {
        QTemporaryDir dir;
        // The windows of the earlier rows share this list, so their sounds are dropped first.
        sons.clear();
        TF_MensagemPadrao::setErrorSoundFile(dir.filePath(QStringLiteral("nao-existe.wav")));
        TF_ImpressaoEtiquetasMensagem m;
        m.somenteOK(true);
        // The checks run while the window is open, since isVisible() is false for buttons of a
        // window not shown.
        QTimer::singleShot(50, &m, [&] {
            QVERIFY(m.SpeedButton1->isVisible());
            QVERIFY(!m.SpeedButton2->isVisible() && !m.SpeedButton3->isVisible());
            m.SpeedButton1->click();
        });
        m.exec();
        QCOMPARE(sons, QStringList{QStringLiteral("beep")});
        QFile wav(dir.filePath(QStringLiteral("Erro.wav")));
        // Creating the file empty is enough: what gets recorded is its path.
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        TF_MensagemPadrao::setErrorSoundFile(wav.fileName());
        sons.clear();
        // The same window is shown again, which proves the sound is chosen at each appearance and
        // not when the window is built.
        QTimer::singleShot(50, &m, [&] { m.SpeedButton1->click(); });
        m.exec();
        QCOMPARE(sons, QStringList{QStringLiteral("wave:") + wav.fileName()});
    }
};

QTEST_MAIN(TstImpressaoEtiquetasMensagem)
#include "tst_impressaoetiquetasmensagem.moc"
