#pragma once

#include "db/DataTypes.h"
#include "db/Database.h"
#include "db/Variant.h"

#include <QString>

namespace zunda::db {

// A named value for a statement. The data type decides how the value is written for the server.
class Param
{
public:
    explicit Param(const QString& name = {}) : m_name(name) {}
    QString Name() const { return m_name; }
    FieldType DataType() const { return m_type; }
    void SetDataType(FieldType t) { m_type = t; }
    const Variant& Value() const { return m_value; }
    void SetValue(const Variant& v); // an untyped parameter takes the type the value's kind implies
    bool IsNull() const { return m_value.isNull(); }

    void SetAsString(const QString& v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsDate(double days);
    void SetAsDateTime(double days);
    void SetAsBoolean(bool v);
    void Clear(); // Null, keeping the data type

    QString AsString() const { return m_value.toString(); }
    double AsFloat() const { return m_value.toDouble(); }
    qint64 AsInteger() const { return m_value.toInt64(); }

    BoundValue bind() const;

private:
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    Variant m_value;
};

} // namespace zunda::db
