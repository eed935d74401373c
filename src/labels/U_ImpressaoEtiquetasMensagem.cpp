/*
 * Builds a modal, frameless message window and turns the operator's answer into a number in
 * resultado. The constructor stacks a text panel over a row of buttons; the caller sets the text
 * and picks the buttons before showing it, and the show event plays the sound. Clicks and Esc end
 * in one of three handlers, which store resultado first and then close the dialog, so the number
 * is ready when exec returns.
 */
#include "labels/U_ImpressaoEtiquetasMensagem.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

#include "forms/ExceptionGuard.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setModal(true);
    resize(896, 130);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    // One palette serves both the panel and its label, so the text has the same button-coloured
    // ground as the frame around it.
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, QColor(191, 0, 0));
    Panel1->setPalette(pal);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(24);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setPalette(pal);
    auto* lp = new QVBoxLayout(Panel1);
    lp->addWidget(Label1);

    SpeedButton2 = new zunda::SpeedButton(QStringLiteral("SpeedButton2"), this, 90, 30);
    SpeedButton1 = new zunda::SpeedButton(QStringLiteral("SpeedButton1"), this, 90, 30);
    SpeedButton3 = new zunda::SpeedButton(QStringLiteral("SpeedButton3"), this, 90, 30);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    No2 = PopupMenu1->addAction(QString());
    No2->setObjectName(QStringLiteral("No2"));
    No2->setVisible(false);

    auto* botoes = new QHBoxLayout;
    // The stretches on both sides keep the row centred even when somenteOK hides buttons, because
    // a hidden widget takes no room in a Qt layout.
    botoes->addStretch();
    botoes->addWidget(SpeedButton2);
    botoes->addWidget(SpeedButton1);
    botoes->addWidget(SpeedButton3);
    botoes->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Panel1, 1);
    raiz->addLayout(botoes);

    connect(SpeedButton1, &QToolButton::clicked, this, zunda::guarded(this, [this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, zunda::guarded(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, zunda::guarded(this, [this] { SpeedButton3Click(); }));
    connect(No2, &QAction::triggered, this, zunda::guarded(this, [this] { SpeedButton3Click(); }));
    // The buttons are created without text; their captions are set in one place, shared with the
    // language change.
    retranslateUi();
}

void TF_ImpressaoEtiquetasMensagem::retranslateUi()
{
    SpeedButton2->setText(tr("&Sim"));
    SpeedButton1->setText(tr("&OK"));
    SpeedButton3->setText(tr("&Não"));
    No2->setText(tr("&Não"));
}

void TF_ImpressaoEtiquetasMensagem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::setTexto(const QString& texto)
{
    Label1->setText(texto);
}

void TF_ImpressaoEtiquetasMensagem::somenteOK(bool ok)
{
    // Until this is called all three buttons are visible, so a caller has to choose one of the two
    // sets.
    SpeedButton1->setVisible(ok);
    SpeedButton2->setVisible(!ok);
    SpeedButton3->setVisible(!ok);
}

void TF_ImpressaoEtiquetasMensagem::SomErro()
{
    // A missing file or a failing player only turns the sound into a beep.
    const QString arquivo = TF_MensagemPadrao::errorSoundFile();
    if (QFileInfo::exists(arquivo) && zunda::soundOutput().playWave(arquivo))
        return;
    zunda::soundOutput().beep();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example on restoring the window;
    // only a show made by the program sounds.
    if (!event->spontaneous())
        SomErro();
}

void TF_ImpressaoEtiquetasMensagem::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog sees the key, since its own Esc handling would reject the dialog and
    // leave resultado unset. This also holds when only SpeedButton1 is visible: Esc still gives 7.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        zunda::runGuarded(this, [this] { SpeedButton3Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click()
{
    resultado = 1;
    accept();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click()
{
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    // accept() also closes the window for SpeedButton1, so only resultado (6 or 1) tells the two
    // answers apart.
    resultado = 6;
    accept();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click()
{
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    resultado = 7;
    reject();
}
