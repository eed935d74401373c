/*
 * Shows a message with an error sound and, when asked, collects the pieces, the sides and the
 * printer port for a reprint. The constructor builds every control with the port list hidden; each
 * show event runs FormShow, which resets the port and shows or hides the piece options; OK checks
 * the choice, writes it out and accepts. The caller sets p_DigitacaoPH and the visibility of the
 * port list before showing the window, and reads PortaEscolhida after it was accepted.
 */
#include "labels/U_MensagemEtiqueta.h"

#include "forms/ExceptionGuard.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/Sound.h"
#include "library/U_ZUNDA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zunda::labels {

TF_MensagemEtiqueta::TF_MensagemEtiqueta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_MensagemEtiqueta"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(685, 220);

    // The message band: the message, and beside it the port list when the window asks for a port (the
    // message then takes the width the list leaves).
    auto* faixa = new QFrame(this);
    faixa->setObjectName(QStringLiteral("pnlMensagem"));
    faixa->setFixedHeight(110);
    faixa->setAutoFillBackground(true);
    QPalette fundo = faixa->palette();
    fundo.setColor(QPalette::Window, palette().color(QPalette::Button));
    faixa->setPalette(fundo);
    auto* linhaMensagem = new QHBoxLayout(faixa);
    linhaMensagem->setContentsMargins(8, 4, 40, 4);
    linhaMensagem->setSpacing(12);

    Panel1 = new QLabel(faixa);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setAutoFillBackground(true);
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPixelSize(27);
    f.setBold(true);
    Panel1->setFont(f);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::WindowText, QColor(191, 0, 0));
    pal.setColor(QPalette::Window, palette().color(QPalette::Button));
    Panel1->setPalette(pal);
    // With the Ignored policy a long message cannot widen the band: the label takes the width that
    // is left and wraps its text inside it.
    Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linhaMensagem->addWidget(Panel1, 1);

    ComboBox1 = new QComboBox(faixa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order matters: FormShow selects index 0, so the first entry is the preselected port.
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                         QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                         QStringLiteral("COM2"), QStringLiteral("COM3")});
    ComboBox1->setFixedSize(145, 30);
    ComboBox1->setVisible(false);
    linhaMensagem->addWidget(ComboBox1, 0, Qt::AlignVCenter);

    edtSeq = new QLineEdit(this);
    edtSeq->setObjectName(QStringLiteral("edtSeq"));
    edtSeq->setVisible(false);

    pnlParametros = new QFrame(this);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    pnlParametros->setFixedHeight(60);
    auto* linha = new QHBoxLayout(pnlParametros);
    auto* lPeca = new QLabel(tr("Peça:"), pnlParametros);
    chkTraserio = new QCheckBox(tr("Traseiro"), pnlParametros);
    chkTraserio->setObjectName(QStringLiteral("chkTraserio"));
    chkPontaAgulha = new QCheckBox(tr("Ponta De Agulha"), pnlParametros);
    chkPontaAgulha->setObjectName(QStringLiteral("chkPontaAgulha"));
    chkDianteiro = new QCheckBox(tr("Dianteiro"), pnlParametros);
    chkDianteiro->setObjectName(QStringLiteral("chkDianteiro"));
    auto* lBanda = new QLabel(tr("Banda:"), pnlParametros);
    chkBandaA = new QCheckBox(QStringLiteral("A"), pnlParametros);
    chkBandaA->setObjectName(QStringLiteral("chkBandaA"));
    chkBandaB = new QCheckBox(QStringLiteral("B"), pnlParametros);
    chkBandaB->setObjectName(QStringLiteral("chkBandaB"));
    for (QWidget* w : std::initializer_list<QWidget*>{lPeca, chkTraserio, chkPontaAgulha, chkDianteiro,
                                                      lBanda, chkBandaA, chkBandaB})
        linha->addWidget(w);
    // Everything starts ticked, so OK without a change selects all three pieces and both sides.
    // FormShow does not reset these boxes, only the port.
    for (QCheckBox* c : {chkTraserio, chkPontaAgulha, chkDianteiro, chkBandaA, chkBandaB})
        c->setChecked(true);

    SpeedButton1 = new QPushButton(tr("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedSize(100, 34);
    SpeedButton1->setDefault(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 8);
    raiz->setSpacing(0);
    raiz->addWidget(faixa);
    raiz->addWidget(pnlParametros);
    raiz->addStretch(1);
    raiz->addWidget(SpeedButton1, 0, Qt::AlignHCenter);
    connect(SpeedButton1, &QPushButton::clicked, this, zunda::guarded(this, [this] { SpeedButton1Click(); }));
}

void TF_MensagemEtiqueta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_MensagemEtiqueta::FormShow()
{
    // Error sound: the workstation's wave file, a beep when there is none.
    try {
        // Whatever the sound throws is swallowed, so the port, the options panel and the position
        // below are still set.
        const QString arquivo = TF_MensagemPadrao::errorSoundFile();
        if (QFileInfo(arquivo).isFile())
            zunda::soundOutput().playWave(arquivo);
        else
            zunda::beep();
    } catch (...) {
    }
    ComboBox1->setCurrentIndex(0);
    // Read only when the window is shown; changing p_DigitacaoPH later does not move the panel.
    pnlParametros->setVisible(p_DigitacaoPH);
    // Centres the window on the part of the screen that is free of task bars. With a free area of
    // 1920 x 1040 at 0,0 the centre is 959,519; the 685 x 220 window has its own at 342,109, so it
    // moves to 617,410.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TF_MensagemEtiqueta::SpeedButton1Click()
{
    // Without p_DigitacaoPH, OK just closes the window. With it, at least one piece and one side
    // are required, because an empty key list would make the IN filters of the reprint match no
    // row. A failed check returns before accept(), so the window stays open with its ticks.
    if (p_DigitacaoPH) {
        auto informar = [](const QString& texto) {
            QMessageBox caixa(QMessageBox::Information, tr("..::Informação::.."), texto, QMessageBox::Ok);
            caixa.exec();
        };
        if (!chkTraserio->isChecked() && !chkPontaAgulha->isChecked() && !chkDianteiro->isChecked()) {
            informar(tr("É necessário informar uma das peças para realizar a impressão!"));
            return;
        }
        if (!chkBandaA->isChecked() && !chkBandaB->isChecked()) {
            informar(tr("É necessário informar uma das bandas para realizar a impressão!"));
            return;
        }
    }
    // isHidden() tells whether the list itself was hidden, as the constructor does, whatever the
    // state of its parents. Both conditions must hold, otherwise neither the keys nor the port are
    // stored.
    if (!ComboBox1->isHidden() && p_DigitacaoPH) {
        using db::Variant;
        // The three keys are cleared first, so that rows of an earlier choice do not add to this
        // one.
        LimpaClausulaIn(1);
        LimpaClausulaIn(2);
        LimpaClausulaIn(3);
        if (chkTraserio->isChecked())
            InsereClausulaIn(1, Variant::fromInt(1));
        if (chkPontaAgulha->isChecked())
            InsereClausulaIn(1, Variant::fromInt(2));
        if (chkDianteiro->isChecked())
            InsereClausulaIn(1, Variant::fromInt(3));
        // Each side is written in two forms, since a layout's BANDA column may hold a letter or a
        // number. With only Traseiro and B ticked, key 1 holds 1, key 2 holds B and key 3 holds 2.
        if (chkBandaA->isChecked()) {
            InsereClausulaIn(2, Variant::fromString(QStringLiteral("A")));
            InsereClausulaIn(3, Variant::fromInt(1));
        }
        if (chkBandaB->isChecked()) {
            InsereClausulaIn(2, Variant::fromString(QStringLiteral("B")));
            InsereClausulaIn(3, Variant::fromInt(2));
        }
        // Stored only on this path, so after a cancelled window PortaEscolhida keeps its earlier
        // value.
        PortaEscolhida = ComboBox1->currentText();
    }
    accept();
}

} // namespace zunda::labels
