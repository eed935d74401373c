/*
 * Passes the message to std::logic_error as UTF-8, which text() decodes again.
 */
#include "db/UsageError.h"

namespace zunda::db {

UsageError::UsageError(const QString& message, const QString& tag)
    : std::logic_error(message.toStdString()), m_message(message), m_tag(tag)
{
}

} // namespace zunda::db
