#pragma once

#include <optional>

#include <QString>

#include "db/Variant.h"

namespace zunda::db {
class Query;
}

namespace zunda::reports {

// The rows a report or a sub-report walks: a current record, its fields by name, and a look at the next
// record's fields (a group ends when the next record's key differs).
class DataPipeline
{
public:
    virtual ~DataPipeline() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current record's field; past the last record, the last record's (Null without records).
    virtual db::Variant value(const QString& field) const = 0;
    // The field of the record after the current one; empty at the last record.
    virtual std::optional<db::Variant> peek(const QString& field) const = 0;
};

// A pipeline over an open query of the data layer (closed or missing queries have no rows).
class QueryPipeline : public DataPipeline
{
public:
    explicit QueryPipeline(db::Query* query) : m_query(query) {}
    db::Query* query() const { return m_query; }

    void first() override;
    void next() override;
    bool eof() const override;
    db::Variant value(const QString& field) const override;
    std::optional<db::Variant> peek(const QString& field) const override;

private:
    db::Query* m_query;
};

} // namespace zunda::reports
