#pragma once

#include <QString>
#include <QStringList>

namespace zunda::db {

// A statement with named parameters (":name") turned into PostgreSQL's positional form ("$1").
// A name used several times becomes one position. Never parameters: "::" casts, ":=" assignments,
// anything inside string literals ('..', E'..' with backslash escapes), quoted identifiers ("..."),
// comments (-- and nested /* */) and dollar-quoted bodies ($$..$$, $tag$..$tag$).
// Names are letters, digits and '_' (a name may start with a digit: ":1") and match ignoring case.
struct ParsedSql
{
    QString text;      // the statement with $n in place of each parameter
    QStringList names; // one entry per position, spelled as first written
};

ParsedSql parseSql(const QString& sql);

// The first tag comment of a statement ("/*PRG# 8011*/"), or an empty text.
QString statementTag(const QString& sql);

} // namespace zunda::db
