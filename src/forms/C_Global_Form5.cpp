/*
 * Lays out the white tool bar strip and the plain form that carries it. ToolBarStrip::create
 * builds the nested frames and the tool bar under the given form, puts them in its layout and
 * returns the pointers, which the form's constructor copies into its own members. Below the strip
 * the constructor leaves a client area that takes the remaining height, and a language change sets
 * the texts again.
 */
#include "forms/C_Global_Form5.h"

#include <QEvent>
#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

namespace zunda {

ToolBarStrip ToolBarStrip::create(QWidget* form, QVBoxLayout* layout, int stripHeight, int buttonHeight)
{
    ToolBarStrip s;
    s.Panel_ToolBar = new QFrame(form);
    s.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    s.Panel_ToolBar->setMinimumHeight(stripHeight);
    // With a fixed vertical policy the strip takes the height its contents ask for; stripHeight is
    // only the lower limit, so larger fonts make the strip taller instead of cutting the buttons.
    s.Panel_ToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    s.Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = s.Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    s.Panel_ToolBar->setPalette(white);
    auto* v = new QVBoxLayout(s.Panel_ToolBar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    s.Panel_TopToolBar = new QFrame(s.Panel_ToolBar);
    s.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    s.Panel_TopToolBar->setFixedHeight(5);
    v->addWidget(s.Panel_TopToolBar);

    s.ToolBar1 = new QToolBar(s.Panel_ToolBar);
    s.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    s.ToolBar1->setMovable(false);
    s.ToolBar1->setFloatable(false);
    // The glyphs are 16 pixels, as the buttons' heights assume; a tool bar would otherwise hand its
    // buttons the style's larger icon size, which pushes the captions below the buttons' bottom edge.
    s.ToolBar1->setIconSize(QSize(16, 16));
    QFont bold = form->font();
    bold.setBold(true);
    // Room for the 16 pixel glyph, one line of bold caption and 10 pixels of margin. With a
    // caption line of 13 pixels that is 39, more than a buttonHeight of 26, and the tool bar gets
    // a minimum of 43.
    const int needed = qMax(buttonHeight, 16 + QFontMetrics(bold).height() + 10);
    s.ToolBar1->setMinimumHeight(needed + 4);
    s.ToolBar1->setContentsMargins(0, 0, 0, 0);
    s.ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));
    v->addWidget(s.ToolBar1);
    // Spare height goes in here, which keeps the line at the bottom edge of the strip.
    v->addStretch(1);

    s.Bevel_Panel = new QFrame(s.Panel_ToolBar);
    s.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    s.Bevel_Panel->setFrameShape(QFrame::HLine); // bottom line only
    s.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    s.Bevel_Panel->setFixedHeight(3);
    v->addWidget(s.Bevel_Panel);

    layout->addWidget(s.Panel_ToolBar);
    return s;
}

} // namespace zunda

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setStyleHint(QFont::SansSerif);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form's font must be set before this call, because the strip measures its bold variant to
    // find the tool bar's height.
    const auto strip = zunda::ToolBarStrip::create(this, layout, 37, 26);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    // The stretch factor gives the client area all the height the strip does not need.
    layout->addWidget(m_client, 1);

    resize(398, 210);
    TF_Global_Form5::retranslateUi();
}

void TF_Global_Form5::changeEvent(QEvent* event)
{
    // The call is virtual, so one language change renews the texts of the descendants too.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Global_Form5::retranslateUi()
{
    setWindowTitle(tr("<Inserir um Título>"));
}
