#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

namespace zunda {

// The plant's keyboard conventions, written once for every base form.

// The data grid that holds the focus (the grid itself or its open cell editor), or nullptr.
QAbstractItemView* focusedDataGrid(QWidget* focus);

// A multi-line memo: Enter starts a new line there on single-screen forms.
bool isMemo(QWidget* w);

// Moves the focus to the next control in tab order, as Tab does.
void focusNextControl(QWidget* form);

// Moves the grid's current cell one column to the right, from the last column back to the first of the
// same row. The row never changes.
void selectNextColumn(QAbstractItemView* grid);

enum class MemoEnter {
    NewLine, // the memo keeps Enter (single-screen forms, detail forms)
    MovesOn  // Enter leaves the memo too (dialogs, list forms)
};

// Enter as Tab. Returns true when the key was consumed (the caller must drop it). In a data grid the
// column moves and the key goes on (an open cell editor commits on it first).
bool handleEnterKey(QWidget* form, QKeyEvent* event, MemoEnter memo);

// Key preview: sees every key pressed on any control of one form before the control does. The form's
// callback returns true to drop the key.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<bool(QWidget* target, QKeyEvent* event)>;
    KeyPreview(QWidget* form, Callback callback);
    ~KeyPreview() override;

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    Callback m_callback;
    bool m_enabled = true;
    const QEvent* m_previewed = nullptr; // the key now travelling up to the parents ...
    QPointer<QWidget> m_previewedTarget; // ... from this receiver
};

} // namespace zunda
