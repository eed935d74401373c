#include "forms/controls/SpeedButton.h"

namespace zunda {

SpeedButton::SpeedButton(const QString& objectName, QWidget* parent, int width, int height)
    : QToolButton(parent), m_width(width), m_height(height)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(16, 16));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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

QSize SpeedButton::sizeHint() const
{
    // Changing the caption or the font asks the tool bar's layout again, so a translated caption widens
    // its button instead of running under the next one.
    const QFontMetrics fm = fontMetrics();
    const int caption = fm.horizontalAdvance(QString(text()).remove(QLatin1Char('&'))) + 16;
    const int glyph = toolButtonStyle() == Qt::ToolButtonTextOnly ? 0 : iconSize().height();
    return {qMax(m_width, caption), qMax(m_height, glyph + fm.height() + 10)};
}

} // namespace zunda
