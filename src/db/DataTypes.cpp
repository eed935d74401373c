/*
 * Maps between server column types, field types and variant kinds by plain switches and tests,
 * with no state. The two directions are not inverses: an Int4 column reads as Integer, yet an
 * Integer is sent as Int8.
 */
#include "db/DataTypes.h"

namespace zunda::db {

FieldType fieldTypeOf(Oid serverType)
{
    switch (serverType) {
    case pgtype::Int2:
        return FieldType::SmallInt;
    case pgtype::Int4:
        return FieldType::Integer;
    case pgtype::Int8:
    case pgtype::ObjectId: // unsigned 32 bits: above 2^31 it does not fit an Integer
        return FieldType::LargeInt;
    case pgtype::Float4:
    case pgtype::Float8:
    case pgtype::Numeric:
    case pgtype::Money:
        return FieldType::Float;
    case pgtype::Bool:
        return FieldType::Boolean;
    case pgtype::Date:
        return FieldType::Date;
    case pgtype::Timestamp:
    case pgtype::TimestampTz:
        return FieldType::DateTime;
    case pgtype::Bytea:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

Oid serverTypeOf(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return pgtype::Int8;
    case FieldType::Float:
        return pgtype::Numeric;
    case FieldType::Boolean:
        return pgtype::Bool;
    case FieldType::Date:
        return pgtype::Date;
    // A TimestampTz column also reads as DateTime, so its value is typed here as Timestamp,
    // without a zone.
    case FieldType::DateTime:
        return pgtype::Timestamp;
    case FieldType::Blob:
        return pgtype::Bytea;
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    // String and Unknown leave the switch by break and end here, as would an enumerator added
    // without a case.
    return pgtype::Text;
}

FieldType fieldTypeFor(const Variant& v)
{
    if (v.kind() == Variant::Kind::Boolean)
        return FieldType::Boolean;
    // Whatever isNumeric accepts becomes Float, never an integer type, so serverTypeOf turns it
    // into Numeric rather than Int8.
    if (v.isNumeric())
        return FieldType::Float;
    if (v.kind() == Variant::Kind::Date)
        return FieldType::Date;
    if (v.kind() == Variant::Kind::DateTime)
        return FieldType::DateTime;
    if (v.kind() == Variant::Kind::Blob)
        return FieldType::Blob;
    if (v.isString())
        return FieldType::String;
    return FieldType::Unknown;
}

} // namespace zunda::db
