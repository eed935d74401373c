/*
 * Walks a database query as a report's rows. Without a query, or with a closed one, moves do
 * nothing, eof() is true and values are Null, so a report meets no records instead of failing.
 * peek() reads ahead by index and does not call next().
 */
#include "reports/DataPipeline.h"

#include "db/Query.h"

namespace zunda::reports {

void QueryPipeline::first()
{
    if (m_query && m_query->Active())
        m_query->First();
}

void QueryPipeline::next()
{
    if (m_query && m_query->Active())
        m_query->Next();
}

bool QueryPipeline::eof() const
{
    return !m_query || !m_query->Active() || m_query->IsEmpty() || m_query->Eof();
}

db::Variant QueryPipeline::value(const QString& field) const
{
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return db::Variant::null();
    if (m_query->Eof()) {
        // Past the end the last record still answers (bands printed after the last detail).
        const int col = m_query->fieldIndex(field);
        return col < 0 ? db::Variant::null() : m_query->valueAt(m_query->RecordCount() - 1, col);
    }
    return m_query->FieldByName(field).Value();
}

std::optional<db::Variant> QueryPipeline::peek(const QString& field) const
{
    if (eof())
        return std::nullopt;
    const int next = m_query->RecNo(); // RecNo counts from 1: the next record's index
    // On the last of 3 records RecNo is 3, so there is no next one.
    if (next >= m_query->RecordCount())
        return std::nullopt;
    const int col = m_query->fieldIndex(field);
    if (col < 0)
        return db::Variant::null();
    return m_query->valueAt(next, col);
}

} // namespace zunda::reports
