#pragma once

#include "db/DataTypes.h"
#include "db/Variant.h"

#include <QByteArray>
#include <QString>

namespace zunda::db {

class Query;

// One column of a query, read and written on the current record.
class Field
{
public:
    QString FieldName() const { return m_name; }
    QString DisplayLabel() const { return m_name; }
    FieldType DataType() const { return m_type; }
    int Index() const { return m_index; }
    bool IsBlob() const { return m_type == FieldType::Blob; }

    bool IsNull() const { return Value().isNull(); }
    Variant Value() const; // current value (the edit buffer while editing)
    Variant AsVariant() const { return Value(); }
    Variant OldValue() const; // value as last read or applied
    Variant NewValue() const { return Value(); }
    QString AsString() const;
    qint64 AsInteger() const { return Value().toInt64(); }
    double AsFloat() const { return Value().toDouble(); }
    double AsDateTime() const { return IsNull() ? 0 : Value().toDateTime(); }
    bool AsBoolean() const { return Value().toBool(); }
    QByteArray AsBytes() const { return Value().toBytes(); }

    // Writing needs the query in edit or insert state. An empty text is stored as Null.
    void SetValue(const Variant& v);
    void SetAsString(const QString& v) { SetValue(Variant::fromWideString(v)); }
    void SetAsInteger(qint64 v) { SetValue(Variant::fromInt64(v)); }
    void SetAsFloat(double v) { SetValue(Variant::fromDouble(v)); }
    void SetAsDateTime(double days) { SetValue(Variant::fromDateTime(days)); }
    void SetAsBoolean(bool v) { SetValue(Variant::fromBool(v)); }
    void Clear() { SetValue(Variant::null()); }
    bool Modified() const; // written in the current edit

    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }
    QString DisplayText() const; // value through the display format

    // Converts a value to this field's kind (text to number, number to text, ...).
    Variant coerce(const Variant& v) const;

private:
    friend class Query;
    Query* m_query = nullptr;
    int m_index = 0;
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    unsigned m_oid = 0;
    QString m_displayFormat;
};

} // namespace zunda::db
