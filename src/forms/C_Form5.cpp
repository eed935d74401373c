/*
 * Adds a close button, an Esc shortcut, a context menu and key handling to the plain form with the
 * tool bar strip. Button and Esc meet in B_SairClick, which closes the window. The form's life
 * runs through hooks called under the exception guard: FormCreate at the end of construction,
 * FormShow when the program shows the form, FormDestroy from the destructor.
 */
#include "forms/C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include "forms/ExceptionGuard.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/SpeedButton.h"

using zunda::guarded;

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable, with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);

    B_Sair = new zunda::SpeedButton(QStringLiteral("B_Sair"), ToolBar1);
    B_Sair->setGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addWidget(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    // The action is added to the form as well as to the menu, so that Esc works while the popup
    // menu is closed.
    addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));
    connect(Sair1, &QAction::triggered, this, guarded(this, [this] { Sair1Click(); }));

    // Key preview on: the form sees every key typed on any of its controls first.
    m_preview = new zunda::KeyPreview(
        this, [this](QWidget* target, QKeyEvent* e) { return controlKeyDown(target, e) || FormKeyPress(e); });

    TF_Single_Form5::retranslateUi();
    // Comes last, so that events processed in FormCreate find the controls and texts in place.
    // During construction the call reaches this class's FormCreate, not a descendant's override.
    zunda::runGuarded(this, [this] { FormCreate(); });
}

TF_Single_Form5::~TF_Single_Form5()
{
    // The descendant's part is already destroyed here, so the call reaches this class's
    // FormDestroy and no override.
    zunda::runGuarded(this, [this] { FormDestroy(); });
}

void TF_Single_Form5::FormCreate()
{
    // Lets the application finish what is pending (painting of the caller) before the form appears.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // click() does nothing on a disabled button, so disabling B_Sair switches off Esc too.
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event)
{
    return zunda::handleEnterKey(this, event, zunda::MemoEnter::NewLine);
}

bool TF_Single_Form5::controlKeyDown(QWidget*, QKeyEvent*)
{
    return false;
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they do not run FormShow again. Hiding and showing the form from code does.
    TF_Global_Form5::showEvent(event);
    if (!event->spontaneous())
        zunda::runGuarded(this, [this] { FormShow(); });
}

void TF_Single_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}
