/*
 * Builds and runs a modal message box with large centred text and an optional error sound.
 * MostrarMensagem() fills a fresh TF_MensagemPadrao, shows just the Ok button and blocks in
 * exec(). The show event then calls FormShow(), which reads DisparaSomErro, so that flag has to be
 * set before the box is shown. The sound path comes from a process-wide setting, then the
 * environment, then a default folder.
 */
#include "forms/U_MensagemPadrao.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "forms/ExceptionGuard.h"
#include "forms/controls/Sound.h"

namespace {

// One value for the whole process, shared by all boxes; an empty string means that nothing was
// set.
QString& soundFileSetting()
{
    static QString file;
    return file;
}

} // namespace

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    // Dialog border without border icons, always above the screens of the floor.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken); // lowered
    auto* pl = new QVBoxLayout(Panel1);
    lblMsg = new QLabel(Panel1);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Plain text keeps characters such as < in a message from being read as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    pl->addWidget(lblMsg);
    layout->addWidget(Panel1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnSim = new QPushButton(this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton* b : {btnOk, btnSim, btnNao}) {
        b->setMinimumSize(100, 36);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Yes and No as the message-box results 6 and 7.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(6); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(7); });
    resize(640, 300);
    // Sets the button captions, so it has to follow the creation of the buttons.
    retranslateUi();
}

QString TF_MensagemPadrao::errorSoundFile()
{
    if (!soundFileSetting().isEmpty())
        return soundFileSetting();
    const QString env = qEnvironmentVariable("ZUNDA_ERROR_SOUND");
    if (!env.isEmpty())
        return env;
    QString data = qEnvironmentVariable("ZUNDA_DATA");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/zunda-ph");
    return data + QStringLiteral("/Erro.wav");
}

// An empty name drops the setting and gives the environment its turn again.
void TF_MensagemPadrao::setErrorSoundFile(const QString& file)
{
    soundFileSetting() = file;
}

void TF_MensagemPadrao::FormShow()
{
    if (DisparaSomErro) {
        // A missing file or a failing player only turns the sound into a beep.
        const QString file = errorSoundFile();
        if (QFileInfo(file).isFile()) {
            try {
                zunda::soundOutput().playWave(file);
            } catch (...) {
                // the player's own failure is of no interest on the floor
            }
        } else {
            zunda::beep();
        }
    }
    // Paint the box at once, before the caller's work goes on.
    QCoreApplication::processEvents();
}

void TF_MensagemPadrao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not play the sound again.
    if (!event->spontaneous())
        zunda::runGuarded(this, [this] { FormShow(); });
}

void TF_MensagemPadrao::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_MensagemPadrao::retranslateUi()
{
    setWindowTitle(tr("Mensagem"));
    btnOk->setText(tr("Ok"));
    btnSim->setText(tr("&Sim"));
    btnNao->setText(tr("&Não"));
}

void MostrarMensagem(const QString& texto, int tamanhoFonte, bool somErro)
{
    // Owned here and released when the box closes, also on error.
    auto form = std::make_unique<TF_MensagemPadrao>(QApplication::activeWindow());
    QFont f = form->lblMsg->font();
    f.setPointSize(tamanhoFonte);
    form->lblMsg->setFont(f);
    form->lblMsg->setText(texto.trimmed());
    form->DisparaSomErro = somErro;
    form->btnOk->setVisible(true);
    form->btnSim->setVisible(false);
    form->btnNao->setVisible(false);
    form->btnOk->setFocus();
    // The result is ignored, since Ok is the only button offered.
    form->exec();
}
