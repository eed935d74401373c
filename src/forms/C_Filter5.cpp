/*
 * Builds a modal dialog with a confirm and a cancel button above an empty client area for
 * descendants to fill. Either button first takes the focus off the current control and then ends
 * the dialog with its result. Keys typed on the controls pass through the key preview, first to
 * controlKeyDown and, if that declines, to FormKeyPress, while a plain Esc that reaches the dialog
 * itself is swallowed.
 */
#include "forms/C_Filter5.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/C_Global_Form5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/SpeedButton.h"

using zunda::guarded;

TFilter5::TFilter5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setStyleHint(QFont::SansSerif);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto strip = zunda::ToolBarStrip::create(this, layout, 37, 25);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    SpeedButton2 = new zunda::SpeedButton(QStringLiteral("SpeedButton2"), ToolBar1, 76, 25);
    SpeedButton2->setGlyph(style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton1 = new zunda::SpeedButton(QStringLiteral("SpeedButton1"), ToolBar1, 76, 25);
    SpeedButton1->setGlyph(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // 76 pixels hold the caption beside a glyph only for short captions: these two show the caption,
    // and grow past 76 pixels where a screen's caption ("<F4> &Cancel") or a language needs it.
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(SpeedButton2);
    ToolBar1->addWidget(SpeedButton1);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    layout->addWidget(m_client, 1);
    resize(405, 187);

    connect(SpeedButton2, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, [this] { SpeedButton1Click(); }));

    // The order of the two calls matters: when controlKeyDown returns true, FormKeyPress is not
    // called, so a descendant can claim Enter for one control before it moves the focus.
    m_preview = new zunda::KeyPreview(
        this, [this](QWidget* target, QKeyEvent* e) { return controlKeyDown(target, e) || FormKeyPress(e); });
    // Runs after both buttons exist, because it sets their captions. A descendant's override is
    // not reached during this constructor, so its own texts have to be set from its own
    // constructor.
    TFilter5::retranslateUi();
}

void TFilter5::leaveCurrentControl()
{
    // focusWidget() covers the whole application; the window check keeps a control of another
    // window from losing its focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this)
        focus->clearFocus();
}

void TFilter5::SpeedButton2Click()
{
    // The focus has to go before accept(), so that whatever the control does on losing it is
    // finished when the caller gets the result.
    leaveCurrentControl();
    accept();
}

void TFilter5::SpeedButton1Click()
{
    leaveCurrentControl();
    reject();
}

bool TFilter5::FormKeyPress(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return false; // no focused control: nothing happens
    bool consumed = false;
    // A failure while moving on is of no interest to the operator.
    try {
        consumed = zunda::handleEnterKey(this, event, zunda::MemoEnter::MovesOn);
    } catch (...) {
        // After a failure both Enter keys still count as consumed and go no further; other keys
        // are left to the control.
        consumed = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    }
    return consumed;
}

bool TFilter5::controlKeyDown(QWidget*, QKeyEvent*)
{
    return false;
}

void TFilter5::keyPressEvent(QKeyEvent* event)
{
    // Esc does not end the dialog: only "&OK" and "&Cancela" (or the window's close box) do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog::keyPressEvent rejects the dialog on Esc, so the event ends here instead of
        // reaching it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFilter5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TFilter5::retranslateUi()
{
    setWindowTitle(tr("Filter5"));
    SpeedButton2->setText(tr("&OK"));
    SpeedButton1->setText(tr("&Cancela"));
}
