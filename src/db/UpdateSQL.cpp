/*
 * Writes one cached record back by binding its values to the modify, insert or delete statement.
 * run() sends what bind() builds; bind() takes the statement from parsed() and passes each value
 * through a Param that has the field's data type. Parsed statements are kept per kind and parsed
 * again when their text differs.
 */
#include "db/UpdateSQL.h"

#include "db/DatabaseError.h"
#include "db/Pipeline.h"
#include "db/UsageError.h"

namespace zunda::db {

const ParsedSql& UpdateSQL::parsed(UpdateKind k)
{
    // The enum value is the array index, so its order must match ModifySQL(), InsertSQL(),
    // DeleteSQL() and the names in bind().
    const int i = static_cast<int>(k);
    const QString text = m_sql[i].Text();
    if (text != m_from[i] || (text.isEmpty() && m_parsed[i].text.isEmpty())) {
        m_parsed[i] = parseSql(text);
        m_from[i] = text;
    }
    return m_parsed[i];
}

QStringList UpdateSQL::oldFieldNames()
{
    for (UpdateKind k : {UpdateKind::Modify, UpdateKind::Delete}) {
        QStringList out;
        for (const QString& n : parsed(k).names)
            if (n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                out.append(n.mid(4));
        // One OLD_ name in the modify statement is enough to settle the answer; the delete
        // statement is read only when there is none.
        if (!out.isEmpty())
            return out;
    }
    return {};
}

int UpdateSQL::run(Query& q, const Query::Row& row, UpdateKind kind, bool savepoint)
{
    const BoundStatement b = bind(q, row, kind);
    PgResult res = savepoint ? execGuarded(q.database(), b.text, b.values, b.tagSource)
                             : q.database().Exec(b.text, b.values, b.tagSource, false);
    const QByteArray tuples = PQcmdTuples(res.get());
    // libpq gives an empty string for a command that reports no row count; -1 keeps that apart
    // from 0 rows affected.
    return tuples.isEmpty() ? -1 : tuples.toInt();
}

BoundStatement UpdateSQL::bind(Query& q, const Query::Row& row, UpdateKind kind)
{
    const ParsedSql& p = parsed(kind);
    if (p.text.trimmed().isEmpty()) {
        static const char* const names[] = {"alteração", "inclusão", "exclusão"};
        throw UsageError(QStringLiteral("Não há instrução de %1 para gravar o registro")
                             .arg(QString::fromUtf8(names[static_cast<int>(kind)])));
    }
    std::vector<BoundValue> values;
    values.reserve(p.names.size());
    for (const QString& name : p.names) {
        int col = q.fieldIndex(name);
        bool old = false;
        // The full name is looked up first, so a field really called OLD_X takes precedence over
        // the old value of X.
        if (col < 0 && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            col = q.fieldIndex(name.mid(4));
            old = true;
        }
        if (col < 0)
            throw UsageError(
                QStringLiteral("Campo '%1' da instrução de atualização não existe na consulta").arg(name),
                statementTag(m_from[static_cast<int>(kind)]));
        const Field& f = q.Fields(col);
        Param prm(name);
        prm.SetDataType(f.DataType());
        prm.SetValue(old ? q.rowOldValue(row, col) : q.rowValue(row, col));
        values.push_back(prm.bind());
    }
    return {p.text, std::move(values), m_from[static_cast<int>(kind)]};
}

} // namespace zunda::db
