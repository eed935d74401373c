#pragma once

// What a login sees, read through the library's own connection of that alias (the workstation's
// "Data_Base" unless said otherwise). Header only: the programs that include it link the data layer.
#include "db/Query.h"

#include <QString>

// The first column of the first row of the query, as text; empty for no row or NULL.
inline QString valorNaConexao(const QString& sql, const QString& alias = QStringLiteral("Data_Base"))
{
    zunda::db::Query q(alias);
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? QString() : q.Fields(0).AsString();
}

// Runs one statement on that connection.
inline void executarNaConexao(const QString& sql, const QString& alias = QStringLiteral("Data_Base"))
{
    zunda::db::Query q(alias);
    q.SQL().Add(sql);
    q.ExecSQL();
}
