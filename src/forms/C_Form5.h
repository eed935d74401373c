#pragma once

#include "forms/C_Global_Form5.h"

class QAction;
class QMenu;
class QKeyEvent;

namespace zunda {
class KeyPreview;
class SpeedButton;
} // namespace zunda

// Base of the single screens: "&Sair" in the tool bar, Esc through a menu item that clicks it, Enter as
// Tab (memos keep Enter; in a data grid Enter goes to the next column).
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    zunda::SpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Handlers (names kept from the screens' history). B_SairClick is what "&Sair" and Esc do; a
    // descendant that overrides it changes both.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    virtual void B_SairClick();
    void Sair1Click();
    // Returns true when the key was consumed.
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void retranslateUi() override;
    // Keys of single controls that a screen handles before the form sees them (the controls' own key-down
    // handlers). Returns true when consumed.
    virtual bool controlKeyDown(QWidget* target, QKeyEvent* event);

private:
    zunda::KeyPreview* m_preview;
};
