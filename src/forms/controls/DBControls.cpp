/*
 * Keeps Qt input widgets and the fields of a data source's record in step, in both directions.
 * Binding stores the source and field name, and from then on each dataChanged signal makes the
 * control reload itself through refreshFromField. The other way, updateRecord looks the field up
 * by name, puts the source into edit state and only then sets the value. The line edit holds typed
 * text until focus leaves it, while the check box, combo and date edit write as soon as the
 * operator changes them. Those three raise m_loading while code sets their value, so that a reload
 * is not taken for operator input.
 */
#include "forms/controls/DBControls.h"
#include "db/ShortDateFormat.h"

#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataSource.h"

namespace zunda {

// Passing self as the connection's context ends the connection when the control is destroyed, so
// the captured this is not used afterwards. The direct refresh at the end shows the current value
// without waiting for a signal, and blanks the control when source is null.
void DataAware::bindTo(QObject* self, DataSource* source, const QString& field)
{
    m_source = source;
    m_field = field;
    if (source)
        QObject::connect(source, &DataSource::dataChanged, self,
                         [this, self] { runGuarded(self, [this] { refreshFromField(); }); });
    refreshFromField();
}

// ---- DBEdit -----------------------------------------------------------------------------------------

DBEdit::DBEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    // textEdited fires for typing but not for setText, so a refresh never marks the control dirty.
    // The edit call comes first: if it throws, m_dirty is not set by this keystroke.
    connect(this, &QLineEdit::textEdited, this, guarded(this, [this] {
                if (m_source)
                    m_source->edit();
                m_dirty = true;
            }));
}

void DBEdit::setDataBinding(DataSource* source, const QString& field)
{
    bindTo(this, source, field);
}

void DBEdit::updateRecord()
{
    if (!m_dirty || !m_source)
        return;
    db::Field* f = m_source->field(m_field);
    if (!f)
        return;
    m_source->edit();
    f->SetAsString(text());
    // Cleared last, so that if edit or SetAsString throws, the text still counts as unwritten and
    // the next call tries again.
    m_dirty = false;
}

void DBEdit::refreshFromField()
{
    if (m_dirty && hasFocus())
        return; // keep what the operator is typing
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    // Reached with unwritten text only when the control has no focus; that text is then dropped in
    // favour of the field's value.
    m_dirty = false;
    setText(f ? f->AsString() : QString());
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving writes the field first; then the screen's exit handling sees the new value.
    if (!runGuarded(this, [this] { updateRecord(); }))
        return;
    if (OnExit)
        runGuarded(this, [this] { OnExit(this); });
}

// ---- DBText -----------------------------------------------------------------------------------------

DBText::DBText(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
}

void DBText::setDataBinding(DataSource* source, const QString& field)
{
    bindTo(this, source, field);
}

void DBText::refreshFromField()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    setText(f ? f->DisplayText() : QString());
}

// ---- DBCheckBox -------------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(const QString& objectName, QWidget* parent) : QCheckBox(parent)
{
    setObjectName(objectName);
    // toggled also fires when code calls setChecked, hence the m_loading test; without it, showing
    // a record could write to it.
    connect(this, &QCheckBox::toggled, this, guarded(this, [this] {
                if (!m_loading)
                    updateRecord();
            }));
}

void DBCheckBox::setDataBinding(DataSource* source, const QString& field)
{
    bindTo(this, source, field);
}

void DBCheckBox::updateRecord()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    if (!f)
        return;
    // Written only when the box differs from what the field shows: leaving it must not change a record.
    const bool shown = !f->IsNull() && f->AsString().trimmed() == ValueChecked.toString().trimmed();
    // A Null or unknown value counts as unticked. With ValueChecked 1 and a field holding 2, shown
    // is false, so an unticked box leaves the 2 in place instead of replacing it with
    // ValueUnchecked.
    if (shown == isChecked())
        return;
    m_source->edit();
    f->SetValue(db::Variant::fromQVariant(isChecked() ? ValueChecked : ValueUnchecked));
}

void DBCheckBox::refreshFromField()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    m_loading = true;
    setChecked(f && !f->IsNull() && f->AsString().trimmed() == ValueChecked.toString().trimmed());
    m_loading = false;
}

// ---- DBLookupComboBox -------------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(const QString& objectName, QWidget* parent) : QComboBox(parent)
{
    setObjectName(objectName);
    connect(this, &QComboBox::activated, this, guarded(this, [this] {
                if (!m_loading)
                    updateRecord();
            }));
}

void DBLookupComboBox::setDataBinding(DataSource* source, const QString& field)
{
    bindTo(this, source, field);
}

void DBLookupComboBox::setListSource(db::Query* list, const QString& keyField, const QString& listField)
{
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    reloadList();
}

void DBLookupComboBox::reloadList()
{
    m_loading = true;
    clear();
    if (m_list && m_list->Active()) {
        const int key = m_list->fieldIndex(m_keyField);
        const int text = m_list->fieldIndex(m_listField);
        // The index tests sit in the loop condition, so a negative index for either column leaves
        // the list empty.
        for (int r = 0; key >= 0 && text >= 0 && r < m_list->RecordCount(); ++r)
            addItem(m_list->valueAt(r, text).toString(), m_list->valueAt(r, key).toQVariant());
    }
    m_loading = false;
    // Clearing and refilling loses the selection, and Qt selects the first row added to an empty
    // combo, so the field's own row has to be chosen again.
    refreshFromField();
}

void DBLookupComboBox::updateRecord()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    // With no row selected nothing is written, so a field value that is absent from the list
    // survives.
    if (!f || currentIndex() < 0)
        return;
    if (!f->IsNull() && f->AsString().trimmed() == currentData().toString().trimmed())
        return; // the chosen row is the field's already
    m_source->edit();
    f->SetValue(db::Variant::fromQVariant(currentData()));
}

void DBLookupComboBox::refreshFromField()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    m_loading = true;
    // Keys are compared as trimmed text and the first match wins. Without a match the index stays
    // -1 and the combo shows no selection.
    int found = -1;
    if (f && !f->IsNull())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString().trimmed() == f->AsString().trimmed())
                found = i;
    setCurrentIndex(found);
    m_loading = false;
}

// ---- DBDateEdit -------------------------------------------------------------------------------------

DBDateEdit::DBDateEdit(const QString& objectName, bool withTime, QWidget* parent)
    : QWidget(parent), m_withTime(withTime)
{
    setObjectName(objectName);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    m_edit = new QDateTimeEdit(this);
    m_edit->setObjectName(objectName + QStringLiteral("_edit"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(withTime ? zunda::shortDateFormatQt() + QStringLiteral(" HH:mm:ss")
                                      : zunda::shortDateFormatQt());
    // The minimum shows as blank: that is the Null value.
    m_edit->setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // A single space rather than an empty text, because Qt treats an empty special value text as
    // none and would display the minimum date.
    m_edit->setSpecialValueText(QStringLiteral(" "));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(objectName + QStringLiteral("_clear"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_now = new QToolButton(this);
    m_now->setObjectName(objectName + QStringLiteral("_now"));
    m_now->setText(QStringLiteral("…"));
    m_now->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_now->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_clear);
    lay->addWidget(m_now);
    setFocusProxy(m_edit);
    Now = [] { return QDateTime::currentDateTime(); };
    showValue();

    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, guarded(this, [this] {
                if (m_loading)
                    return;
                // Reaching the minimum by typing or stepping therefore makes the value Null, just
                // as the clear button does.
                m_null = m_edit->dateTime() == m_edit->minimumDateTime();
                updateRecord();
            }));
    connect(m_clear, &QToolButton::clicked, this, guarded(this, [this] {
                // setDateTime raises m_loading, which silences the dateTimeChanged handler, so the
                // record must be updated explicitly here and in the now button's handler.
                setDateTime({});
                updateRecord();
            }));
    connect(m_now, &QToolButton::clicked, this, guarded(this, [this] {
                QDateTime now = Now();
                if (!m_withTime)
                    now = QDateTime(now.date(), QTime(0, 0));
                setDateTime(now);
                updateRecord();
            }));
}

void DBDateEdit::setDataBinding(DataSource* source, const QString& field)
{
    bindTo(this, source, field);
}

QDateTime DBDateEdit::dateTime() const
{
    return m_null ? QDateTime() : m_edit->dateTime();
}

// m_null carries the Null state and the editor is merely parked at its minimum, so the two must be
// set together.
void DBDateEdit::setDateTime(const QDateTime& dt)
{
    m_null = !dt.isValid();
    m_loading = true;
    m_edit->setDateTime(m_null ? m_edit->minimumDateTime() : dt);
    m_loading = false;
}

void DBDateEdit::showValue()
{
    setDateTime(QDateTime());
}

void DBDateEdit::updateRecord()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    if (!f)
        return;
    // Differing Null states always lead to a write; two Nulls never do. When both hold values,
    // date-times are compared in whole seconds, so 10:15:30.250 and 10:15:30.900 count as equal,
    // and without time only the dates are compared.
    if (f->IsNull() == m_null) {
        if (m_null)
            return;
        const QDateTime held = f->Value().toQDateTime();
        if (m_withTime ? held.toSecsSinceEpoch() == m_edit->dateTime().toSecsSinceEpoch()
                       : held.date() == m_edit->date())
            return; // the field holds this value already
    }
    m_source->edit();
    if (m_null)
        f->Clear();
    else
        f->SetValue(m_withTime ? db::Variant::fromDateTime(m_edit->dateTime())
                               : db::Variant::fromDate(m_edit->date()));
}

void DBDateEdit::refreshFromField()
{
    db::Field* f = m_source ? m_source->field(m_field) : nullptr;
    // A missing source or field looks the same as a Null one: the editor goes blank.
    if (!f || f->IsNull())
        setDateTime({});
    else
        setDateTime(f->Value().toQDateTime());
}

} // namespace zunda
