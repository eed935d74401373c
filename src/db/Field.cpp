/*
 * Reads and writes one column of the query's current record, working directly on the query's rows
 * and edit buffer. Reads take the buffer during an edit or insert and the stored row otherwise.
 * Writes go through coerce, so the buffer holds values of the column's own type, and then mark the
 * change and announce it.
 */
#include "db/Field.h"

#include "db/DatabaseError.h"
#include "db/FormatFloat.h"
#include "db/Query.h"
#include "db/ShortDateFormat.h"

#include <cmath>
#include <stdexcept>

namespace zunda::db {

Variant Field::Value() const
{
    const Query& q = *m_query;
    // The buffer is checked before the row list because an insert into an empty query has values
    // to read but no rows.
    if (q.m_state == DataSetState::Edit || q.m_state == DataSetState::Insert)
        return q.m_buffer.at(m_index);
    if (q.m_rows.empty() || q.m_state == DataSetState::Inactive)
        return Variant::null();
    return q.rowValue(q.m_rows[q.m_cur], m_index);
}

Variant Field::OldValue() const
{
    const Query& q = *m_query;
    if (q.m_rows.empty() || q.m_state == DataSetState::Inactive)
        return Variant::null();
    // A record being inserted has no earlier value, even though the cursor may still point at an
    // existing row.
    if (q.m_state == DataSetState::Insert)
        return Variant::null();
    return q.rowOldValue(q.m_rows[q.m_cur], m_index);
}

QString Field::AsString() const
{
    const Variant v = Value();
    if (v.isNull())
        return {};
    if (m_type == FieldType::Date)
        return doubleToDateTime(v.toDateTime()).date().toString(zunda::shortDateFormatQt());
    return v.toString();
}

bool Field::Modified() const
{
    const Query& q = *m_query;
    return (q.m_state == DataSetState::Edit || q.m_state == DataSetState::Insert) &&
           q.m_bufferModified.at(m_index);
}

Variant Field::coerce(const Variant& v) const
{
    if (v.isNull())
        return Variant::null();
    try {
        switch (m_type) {
        case FieldType::String: {
            const QString s = v.toString();
            return s.isEmpty() ? Variant::null() : Variant::fromString(s);
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt: {
            if (v.isString() && v.toString().trimmed().isEmpty())
                return Variant::null();
            const qint64 i = v.toInt64();
            return m_type == FieldType::SmallInt  ? Variant::fromSmallInt(static_cast<int16_t>(i))
                   : m_type == FieldType::Integer ? Variant::fromInt(static_cast<int32_t>(i))
                                                  : Variant::fromInt64(i);
        }
        case FieldType::Float:
            if (v.isString() && v.toString().trimmed().isEmpty())
                return Variant::null();
            return Variant::fromDouble(v.toDouble());
        case FieldType::Date:
            // The floor drops the time of day: 2.75 is stored as 2.
            return Variant::fromDate(std::floor(v.toDateTime()));
        case FieldType::DateTime:
            return Variant::fromDateTime(v.toDateTime());
        case FieldType::Boolean:
            return Variant::fromBool(v.toBool());
        case FieldType::Blob:
            return Variant::fromBlob(v.toBytes());
        case FieldType::Unknown:
            break;
        }
    } catch (const std::invalid_argument& e) {
        // Conversion failures surface as DatabaseError with SQLSTATE 22018 (invalid character
        // value for cast), naming the field. The two-argument arg() substitutes both texts in one
        // pass, so a percent marker inside the field name is left alone.
        throw DatabaseError(QStringLiteral("Campo '%1': %2").arg(m_name, QString::fromUtf8(e.what())),
                            QStringLiteral("22018"));
    }
    return v;
}

void Field::SetValue(const Variant& v)
{
    Query& q = *m_query;
    q.requireEditing();
    // If coerce throws, the buffer and both modified flags stay as they were and no signal goes
    // out. The signal comes last so that a directly connected listener reads the new value.
    // Writing an equal value still counts as a modification.
    q.m_buffer.at(m_index) = coerce(v);
    q.m_bufferModified.at(m_index) = true;
    q.m_modified = true;
    emit q.recordChanged(q.m_cur);
}

QString Field::DisplayText() const
{
    const Variant v = Value();
    if (v.isNull())
        return {};
    // A format applies to numeric values and date columns; anything else falls through to the
    // plain text. Null has already returned empty, so it never shows as a formatted zero.
    if (!m_displayFormat.isEmpty()) {
        if (v.isNumeric())
            return formatFloat(m_displayFormat, v.toDouble());
        if (m_type == FieldType::Date || m_type == FieldType::DateTime)
            return formatDateTime(m_displayFormat, v.toDateTime());
    }
    return AsString();
}

} // namespace zunda::db
