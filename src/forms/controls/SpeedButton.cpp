#include "forms/controls/SpeedButton.h"

namespace zunda {

SpeedButton::SpeedButton(const QString& objectName, QWidget* parent, int width, int height)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFixedSize(width, height);
    setIconSize(QSize(16, 16));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(p);
}

void SpeedButton::setGlyph(const QIcon& icon)
{
    setIcon(icon);
    // Without a glyph the caption takes the whole button.
    setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
}

} // namespace zunda
