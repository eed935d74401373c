#pragma once

#include "db/Variant.h"

#include <libpq-fe.h>

namespace zunda::db {

// The kinds of value a field or a parameter holds.
enum class FieldType { Unknown, String, SmallInt, Integer, LargeInt, Float, Boolean, Date, DateTime, Blob };

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

// The server's codes of the built-in types this layer reads or sends (pg_type.oid).
namespace pgtype {
inline constexpr Oid Bool = 16;
inline constexpr Oid Bytea = 17;
inline constexpr Oid Int8 = 20;
inline constexpr Oid Int2 = 21;
inline constexpr Oid Int4 = 23;
inline constexpr Oid Text = 25;
inline constexpr Oid ObjectId = 26; // oid
inline constexpr Oid Float4 = 700;
inline constexpr Oid Float8 = 701;
inline constexpr Oid Money = 790;
inline constexpr Oid Date = 1082;
inline constexpr Oid Timestamp = 1114;
inline constexpr Oid TimestampTz = 1184;
inline constexpr Oid Numeric = 1700;
} // namespace pgtype

// The field type a column of the server's type reads as; any type not listed reads as text.
FieldType fieldTypeOf(Oid serverType);

// The server type a value of the field type is sent as when the statement does not tell the server the
// type itself: integers as int8 and other numbers as numeric, so that no value is narrowed on the way.
Oid serverTypeOf(FieldType t);

// The field type a value's kind implies; Unknown for Null and Empty.
FieldType fieldTypeFor(const Variant& v);

} // namespace zunda::db
