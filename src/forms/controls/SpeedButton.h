#pragma once

#include <QToolButton>

namespace zunda {

// The flat tool-bar button of the base forms: never takes the keyboard focus, glyph above the caption,
// navy bold caption. The read-only mode of the detail form locks exactly the buttons of this class.
//
// Its nominal width and height (pixels) are a floor: the button grows to show its whole caption in the
// fonts of this machine and in every language, and to fit glyph and caption one above the other.
class SpeedButton : public QToolButton
{
    Q_OBJECT
public:
    SpeedButton(const QString& objectName, QWidget* parent, int width = 70, int height = 26);

    // Caption with its mnemonic ("&Sair") and the standard glyph above it.
    void setGlyph(const QIcon& icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_width;
    int m_height;
};

} // namespace zunda
