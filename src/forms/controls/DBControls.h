#pragma once

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include "forms/controls/DataSource.h"

class QDateTimeEdit;
class QToolButton;

namespace zunda::db {
class Query;
}

namespace zunda {

// What every data-aware control shares: its data source and field, and an exit handler that the detail
// form can take off and run itself (ExecutaOnExit).
class DataAware
{
public:
    virtual ~DataAware() = default;
    DataSource* dataSource() const { return m_source; }
    QString dataField() const { return m_field; }
    // Writes what the operator typed into the field (the control's part of leaving it).
    virtual void updateRecord() = 0;
    // Shows the current record's value.
    virtual void refreshFromField() = 0;

    std::function<void(QObject* sender)> OnExit;

protected:
    void bindTo(QObject* self, DataSource* source, const QString& field);
    QPointer<DataSource> m_source;
    QString m_field;
};

// Data-aware edit: the field as text; typing starts an edit of the record; leaving writes the field.
class DBEdit : public QLineEdit, public DataAware
{
    Q_OBJECT
public:
    DBEdit(const QString& objectName, QWidget* parent = nullptr);
    void setDataBinding(DataSource* source, const QString& field);
    void updateRecord() override;
    void refreshFromField() override;
    bool isDirty() const { return m_dirty; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_dirty = false;
};

// Data-aware text: the field's display text, read-only.
class DBText : public QLabel, public DataAware
{
    Q_OBJECT
public:
    DBText(const QString& objectName, QWidget* parent = nullptr);
    void setDataBinding(DataSource* source, const QString& field);
    void updateRecord() override {}
    void refreshFromField() override;
};

// Data-aware check box: checked when the field holds ValueChecked; ticking writes ValueChecked or
// ValueUnchecked at once.
class DBCheckBox : public QCheckBox, public DataAware
{
    Q_OBJECT
public:
    DBCheckBox(const QString& objectName, QWidget* parent = nullptr);
    void setDataBinding(DataSource* source, const QString& field);
    QVariant ValueChecked = 1;
    QVariant ValueUnchecked = 0;
    void updateRecord() override;
    void refreshFromField() override;

private:
    bool m_loading = false;
};

// Data-aware lookup combo: lists ListField of a list query; the field takes the chosen row's KeyField.
class DBLookupComboBox : public QComboBox, public DataAware
{
    Q_OBJECT
public:
    DBLookupComboBox(const QString& objectName, QWidget* parent = nullptr);
    void setDataBinding(DataSource* source, const QString& field);
    void setListSource(db::Query* list, const QString& keyField, const QString& listField);
    // Reads the list query's rows again (it must be open).
    void reloadList();
    QVariant keyValue() const { return currentData(); }
    void updateRecord() override;
    void refreshFromField() override;

private:
    QPointer<db::Query> m_list;
    QString m_keyField, m_listField;
    bool m_loading = false;
};

// Data-aware date or date-time edit with a clear button (the field becomes Null) and a now button.
class DBDateEdit : public QWidget, public DataAware
{
    Q_OBJECT
public:
    DBDateEdit(const QString& objectName, bool withTime, QWidget* parent = nullptr);
    void setDataBinding(DataSource* source, const QString& field);
    QDateTimeEdit* editor() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* nowButton() const { return m_now; }
    bool isNull() const { return m_null; }
    QDateTime dateTime() const;
    void setDateTime(const QDateTime& dt); // invalid = Null
    void updateRecord() override;
    void refreshFromField() override;
    // The clock "now" uses; tests and screens with a server clock set it.
    std::function<QDateTime()> Now;

private:
    void showValue();
    QDateTimeEdit* m_edit;
    QToolButton* m_clear;
    QToolButton* m_now;
    bool m_withTime;
    bool m_null = true;
    bool m_loading = false;
};

} // namespace zunda
