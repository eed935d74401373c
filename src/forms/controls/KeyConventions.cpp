#include "forms/controls/KeyConventions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>

#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"

namespace zunda {

QAbstractItemView* focusedDataGrid(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool isMemo(QWidget* w)
{
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

void focusNextControl(QWidget* form)
{
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != form->window())
        start = form;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->window() != form->window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void selectNextColumn(QAbstractItemView* grid)
{
    if (auto* dataGrid = qobject_cast<DataGrid*>(grid)) {
        dataGrid->selectNextColumn();
        return;
    }
    QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (!model || !current.isValid())
        return;
    auto* table = qobject_cast<QTableView*>(grid);
    const int count = model->columnCount(current.parent());
    auto visible = [&](int c) { return !table || !table->isColumnHidden(c); };
    int next = -1;
    for (int c = current.column() + 1; c < count; ++c)
        if (visible(c)) {
            next = c;
            break;
        }
    for (int c = 0; next < 0 && c < count; ++c)
        if (visible(c))
            next = c;
    if (next >= 0)
        grid->setCurrentIndex(model->index(current.row(), next, current.parent()));
}

bool handleEnterKey(QWidget* form, QKeyEvent* event, MemoEnter memo)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false; // Alt+Enter and Ctrl+Enter are shortcuts of the forms' menus
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != form->window())
        return false;
    if (QAbstractItemView* grid = focusedDataGrid(focus)) {
        if (focus != grid && focus != grid->viewport()) {
            // An open cell editor commits on this very key (through a queued call); move afterwards.
            QPointer<QAbstractItemView> guardGrid(grid);
            // The delegate queues its commit while handling this key, after this call: queue twice so
            // the column moves once the value is in the model.
            QMetaObject::invokeMethod(
                grid,
                [guardGrid] {
                    QMetaObject::invokeMethod(
                        guardGrid,
                        [guardGrid] {
                            if (guardGrid)
                                runGuarded(guardGrid, [&] { selectNextColumn(guardGrid); });
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        } else {
            selectNextColumn(grid);
        }
        return false;
    }
    if (memo == MemoEnter::NewLine && isMemo(focus))
        return false;
    focusNextControl(form);
    return true;
}

KeyPreview::KeyPreview(QWidget* form, Callback callback)
    : QObject(form), m_form(form), m_callback(std::move(callback))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != m_form)
        return false;
    // An ignored key travels up to the parents through this filter again: preview it once only. The
    // focus alone cannot tell, since a key that opened a dialog comes back to a form whose focus moved:
    // the key previewed is remembered with its receiver until the event loop turns again.
    if (event == m_previewed && m_previewedTarget && m_previewedTarget != target &&
        target->isAncestorOf(m_previewedTarget))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus ? target != focus : target != m_form)
        return false;
    bool drop = false;
    const QPointer<KeyPreview> vivo(this); // the key may close and free the form
    runGuarded(m_form, [&] { drop = m_callback(target, static_cast<QKeyEvent*>(event)); });
    if (vivo && !drop) {
        m_previewed = event;
        m_previewedTarget = target;
        QTimer::singleShot(0, this, [this] {
            m_previewed = nullptr;
            m_previewedTarget = nullptr;
        });
    }
    return drop;
}

} // namespace zunda
