#pragma once

#include <QToolButton>

namespace zunda {

// The flat tool-bar button of the base forms: never takes the keyboard focus, glyph above the caption,
// navy bold caption. The read-only mode of the detail form locks exactly the buttons of this class.
class SpeedButton : public QToolButton
{
    Q_OBJECT
public:
    SpeedButton(const QString& objectName, QWidget* parent, int width = 70, int height = 26);

    // Caption with its mnemonic ("&Sair") and the standard glyph above it.
    void setGlyph(const QIcon& icon);
};

} // namespace zunda
