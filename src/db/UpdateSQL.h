#pragma once

#include "db/Query.h"

namespace zunda::db {

// The statements that write a query's cached records back: modify, insert and delete. A parameter
// ":NAME" takes the record's new value of field NAME, ":OLD_NAME" the value it had when read (or last
// applied). A field the statements do not name is never written.
class UpdateSQL
{
public:
    SqlLines& ModifySQL() { return m_sql[0]; }
    SqlLines& InsertSQL() { return m_sql[1]; }
    SqlLines& DeleteSQL() { return m_sql[2]; }
    SqlLines& SQL(UpdateKind k) { return m_sql[static_cast<int>(k)]; }

    // Field names the modify statement (or else the delete statement) reads as OLD_...: the record's key.
    QStringList oldFieldNames();

    // Runs the statement for one record of the query; returns the rows it affected (-1: not reported).
    int run(Query& q, const Query::Row& row, UpdateKind kind, bool savepoint = true);

    // The statement for one record as run() sends it.
    BoundStatement bind(Query& q, const Query::Row& row, UpdateKind kind);

private:
    const ParsedSql& parsed(UpdateKind k);
    SqlLines m_sql[3];
    QString m_from[3];
    ParsedSql m_parsed[3];
};

} // namespace zunda::db
