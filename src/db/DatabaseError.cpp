/*
 * Turns a libpq failure into one exception that carries the server's message, SQLSTATE, detail,
 * hint and statement tag, and later lays such an exception out as text for technical display. Data
 * goes from the result's diagnostic fields through fromResult into the constructor, which joins
 * message and detail into what(). technicalText then appends the state and tag below that text.
 */
#include "db/DatabaseError.h"

#include "db/SqlParser.h"
#include "db/UsageError.h"

#include <libpq-fe.h>

namespace zunda::db {

namespace {

std::string compose(const QString& message, const QString& detail)
{
    QString all = message;
    if (!detail.isEmpty())
        all += QLatin1Char('\n') + detail;
    return all.toStdString();
}

// The text is copied out, so it outlives the result; a null result or a field the server did not
// send gives an empty string.
QString field(const PGresult* res, int code)
{
    const char* v = res ? PQresultErrorField(res, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

DatabaseError::DatabaseError(const QString& message, const QString& sqlState, const QString& detail,
                             const QString& hint, const QString& tag)
    : std::runtime_error(compose(message, detail)), m_message(message), m_sqlState(sqlState),
      m_detail(detail), m_hint(hint), m_tag(tag)
{
}

DatabaseError DatabaseError::fromResult(const pg_result* res, const QString& connectionMessage,
                                        const QString& sql)
{
    QString message = field(res, PG_DIAG_MESSAGE_PRIMARY);
    QString state = field(res, PG_DIAG_SQLSTATE);
    // The fallbacks run from most to least specific: the result's whole error text, the
    // connection's message, then a fixed sentence, so the message is never left empty.
    if (message.isEmpty()) {
        message = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : QString();
        if (message.isEmpty())
            message = connectionMessage.trimmed();
        if (message.isEmpty())
            message = QStringLiteral("conexão com o banco de dados perdida");
    }
    // Only a missing result implies a lost connection; a result without a SQLSTATE keeps the state
    // empty.
    if (state.isEmpty() && !res)
        state = QStringLiteral("08006");
    return DatabaseError(message, state, field(res, PG_DIAG_MESSAGE_DETAIL), field(res, PG_DIAG_MESSAGE_HINT),
                         statementTag(sql));
}

QString technicalText(const std::exception& error)
{
    QString text = QString::fromUtf8(error.what());
    QString state;
    QString tag;
    if (const auto* db = dynamic_cast<const DatabaseError*>(&error)) {
        state = db->sqlState();
        tag = db->tag();
    } else if (const auto* usage = dynamic_cast<const UsageError*>(&error)) {
        tag = usage->tag();
    }
    if (!state.isEmpty())
        text += QStringLiteral("\nSQLSTATE: ") + state;
    if (!tag.isEmpty())
        text += QStringLiteral("\nInstrução: ") + tag;
    return text;
}

} // namespace zunda::db
