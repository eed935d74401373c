/*
 * Shows the standard message dialog through MostrarMensagem and checks its text, font, buttons and
 * requested sound before clicking OK. The sound output is swapped for a recorder around each data
 * row, so nothing is played and the requests can be read from m_sounds. The call blocks until the
 * dialog is answered, so the checks are registered with onNextModal first and run while it is
 * open.
 */
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ModalHelper.h"
#include "RecordingSound.h"
#include "forms/U_MensagemPadrao.h"

class TestMensagemPadrao : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_sounds.clear();
        // The recorder writes into m_sounds through a pointer. The output it replaces is kept, as
        // setSoundOutput hands over ownership of it.
        m_previous = zunda::setSoundOutput(std::make_unique<RecordingSound>(&m_sounds));
    }
    void cleanup()
    {
        // Puts the real output back, which ends the use of m_sounds before this object goes away.
        zunda::setSoundOutput(std::move(m_previous));
        // The file name is static and would otherwise carry over into the next row.
        TF_MensagemPadrao::setErrorSoundFile({});
    }
    void showsTextAndWaitsForOk_data();
    void showsTextAndWaitsForOk();

private:
    QStringList m_sounds;
    std::unique_ptr<zunda::SoundOutput> m_previous;
};

void TestMensagemPadrao::showsTextAndWaitsForOk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("errorSound");
    QTest::addColumn<bool>("waveExists");
    QTest::addColumn<QString>("expectedSound");

    QTest::newRow("error sound from the wave file")
        << "  Banda não encontrada na câmara!  " << 27 << true << true << "wave";
    QTest::newRow("missing wave file beeps") << "Leitura inválida" << 27 << true << false << "beep";
    // The wave file exists here, so the silence comes from the errorSound argument alone.
    QTest::newRow("no sound asked") << "Pesagem concluída" << 16 << false << true << "";
    QTest::newRow("empty text still waits") << "" << 27 << true << false << "beep";
}

void TestMensagemPadrao::showsTextAndWaitsForOk()
{
    QFETCH(QString, text);
    QFETCH(int, fontSize);
    QFETCH(bool, errorSound);
    QFETCH(bool, waveExists);
    QFETCH(QString, expectedSound);

    QTemporaryDir dir;
    // The name is passed on even if no file is made, which is how the "beep" rows get a configured
    // but missing file.
    const QString wav = dir.filePath("Erro.wav");
    if (waveExists) {
        // A real (short, silent) PCM wave file.
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray data(800, '\0');
        QByteArray h("RIFF");
        // Copies the bytes in host order, which matches the little-endian wave format on the usual
        // desktop processors.
        auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        // The first size counts what follows it: 36 header bytes plus 800 of data, so 836 in a
        // file of 844. At 8000 one-byte samples a second the sound lasts a tenth of a second.
        h += le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) +
             le16(1) + le16(8) + "data" + le32(data.size());
        f.write(h + data);
    }
    TF_MensagemPadrao::setErrorSoundFile(wav);

    // Shows after the call that the dialog did appear; without it a call that returned at once
    // would pass.
    bool seen = false;
    onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<TF_MensagemPadrao*>(w);
        QVERIFY(box);
        seen = true;
        // Blanks around the text are removed for display, so the first row loses its two on either
        // side.
        QCOMPARE(box->lblMsg->text(), text.trimmed());
        QCOMPARE(box->lblMsg->font().pointSize(), fontSize);
        QVERIFY(box->btnOk->isVisible());
        QVERIFY(!box->btnSim->isVisible());
        QVERIFY(!box->btnNao->isVisible());
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(box->windowTitle(), QString("Mensagem"));
        // The sound was requested as the box appeared, before any answer.
        if (expectedSound == "wave")
            QCOMPARE(m_sounds, QStringList{"wave:" + wav});
        else if (expectedSound == "beep")
            QCOMPARE(m_sounds, QStringList{"beep"});
        else
            QVERIFY(m_sounds.isEmpty());
        QTest::mouseClick(box->btnOk, Qt::LeftButton);
    });
    MostrarMensagem(text, fontSize, errorSound);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QApplication::topLevelWidgets().size() <= 1 ||
            !std::any_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                         [](QWidget* w) { return qobject_cast<TF_MensagemPadrao*>(w); }));
}

QTEST_MAIN(TestMensagemPadrao)
#include "tst_mensagempadrao.moc"
