/*
 * Turns named parameter values into the text and type sent to the server. The setters store a
 * value together with its field type, and bind, the last step, picks the written form by that
 * type. A parameter never given a value is refused there, while an explicit Null goes through.
 */
#include "db/Param.h"

#include "db/DatabaseError.h"
#include "db/UsageError.h"

#include <cmath>
#include <stdexcept>

namespace zunda::db {

namespace {

bool wholeNumber(const Variant& v)
{
    switch (v.kind()) {
    case Variant::Kind::SmallInt:
    case Variant::Kind::Integer:
    case Variant::Kind::Int64:
    case Variant::Kind::Byte:
        return true;
    default:
        return false;
    }
}

// The text the server reads for a value of a given type.
BoundValue bindValue(FieldType t, const Variant& v)
{
    BoundValue b;
    // The type sent may be implied by the value, but the switch below tests t itself, so an
    // untyped parameter is written by the default branch.
    b.type = serverTypeOf(t == FieldType::Unknown ? fieldTypeFor(v) : t);
    // Null leaves the text unset, which Pipeline sends as a null pointer.
    if (v.isNull())
        return b;
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        b.text = QByteArray::number(static_cast<qlonglong>(v.toInt64()));
        break;
    case FieldType::Float:
        // A whole number given as one goes as written: through a double, one beyond 2^53 would be rounded.
        b.text = wholeNumber(v) ? QByteArray::number(static_cast<qlonglong>(v.toInt64()))
                                : formatDouble(v.toDouble()).toUtf8();
        break;
    case FieldType::Date:
        b.text = doubleToDateTime(v.toDateTime()).date().toString(Qt::ISODate).toUtf8();
        break;
    case FieldType::DateTime:
        b.text =
            doubleToDateTime(v.toDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        break;
    case FieldType::Boolean:
        b.text = v.toBool() ? QByteArray("true") : QByteArray("false");
        break;
    case FieldType::Blob:
        // Bytes 01 FF become \x01ff.
        b.text = "\\x" + v.toBytes().toHex();
        break;
    default:
        b.text = v.toSqlText().toUtf8();
        break;
    }
    return b;
}

} // namespace

void Param::SetValue(const Variant& v)
{
    // An empty variant becomes Null, or bind would take the parameter for one never set.
    m_value = v.isEmpty() ? Variant::null() : v;
    if (m_type == FieldType::Unknown)
        m_type = fieldTypeFor(v);
}

void Param::SetAsString(const QString& v)
{
    m_type = FieldType::String;
    m_value = Variant::fromWideString(v);
}

void Param::SetAsInteger(qint64 v)
{
    m_type = FieldType::Integer;
    m_value = Variant::fromInt64(v);
}

void Param::SetAsFloat(double v)
{
    m_type = FieldType::Float;
    m_value = Variant::fromDouble(v);
}

void Param::SetAsDate(double days)
{
    m_type = FieldType::Date;
    // The time of day is cut off: 45000.75 becomes 45000.
    m_value = Variant::fromDate(std::floor(days));
}

void Param::SetAsDateTime(double days)
{
    m_type = FieldType::DateTime;
    m_value = Variant::fromDateTime(days);
}

void Param::SetAsBoolean(bool v)
{
    m_type = FieldType::Boolean;
    m_value = Variant::fromBool(v);
}

void Param::Clear()
{
    m_value = Variant::null();
}

BoundValue Param::bind() const
{
    if (m_value.isEmpty())
        throw UsageError(QStringLiteral("Parâmetro '%1' sem valor").arg(m_name));
    try {
        // A value that does not convert to the declared type is reported with the parameter's
        // name.
        return bindValue(m_type, m_value);
    } catch (const std::invalid_argument& e) {
        throw DatabaseError(QStringLiteral("Parâmetro '%1': %2").arg(m_name, QString::fromUtf8(e.what())),
                            QStringLiteral("22018"));
    }
}

} // namespace zunda::db
