#pragma once

#include <QString>

#include <stdexcept>

namespace zunda::db {

// A mistake of the calling code, found before or without asking the server: a field or parameter
// that does not exist, a parameter left without a value, writing to a closed or read-only query, a
// save started again from inside a save. It says which statement it concerns when there is one
// ("/*PRG# 8011*/"); failures the server or the connection report are DatabaseError instead.
class UsageError : public std::logic_error
{
public:
    explicit UsageError(const QString& message, const QString& tag = {});

    QString message() const { return m_message; }
    QString tag() const { return m_tag; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString m_message;
    QString m_tag;
};

} // namespace zunda::db
