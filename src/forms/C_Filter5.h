#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QToolBar;

namespace zunda {
class KeyPreview;
class SpeedButton;
} // namespace zunda

// Dialog base: "&OK" and "&Cancela" in the tool bar strip, Enter as Tab (memos included). Shown modally;
// the caller reads the result, QDialog::Accepted (OK) or QDialog::Rejected (Cancel).
class TFilter5 : public QDialog
{
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;
    zunda::SpeedButton* SpeedButton2; // "&OK"
    zunda::SpeedButton* SpeedButton1; // "&Cancela"

    QWidget* clientArea() const { return m_client; }

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void retranslateUi();
    virtual bool controlKeyDown(QWidget* target, QKeyEvent* event);
    // Takes the focus off the current control so that its exit handling runs now.
    void leaveCurrentControl();

private:
    QWidget* m_client;
    zunda::KeyPreview* m_preview;
};
