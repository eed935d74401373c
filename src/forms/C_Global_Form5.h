#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;

namespace zunda {

// The tool bar strip at the top of a form (white, 37 pixels): Panel_ToolBar with Panel_TopToolBar,
// ToolBar1 and Bevel_Panel. Shared by the single-screen family and the dialog base.
struct ToolBarStrip
{
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    // Builds the strip as the first row of layout; buttonHeight is the tool bar's button height (pixels).
    static ToolBarStrip create(QWidget* form, QVBoxLayout* layout, int stripHeight, int buttonHeight);
};

} // namespace zunda

// Root of the single-screen family: the tool bar strip and the form's look. No behaviour of its own.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;

    // The area under the tool bar strip where a screen puts its controls.
    QWidget* clientArea() const { return m_client; }

protected:
    void changeEvent(QEvent* event) override;
    // Sets every text of the form in the current language; descendants call the base first.
    virtual void retranslateUi();

private:
    QWidget* m_client;
};
