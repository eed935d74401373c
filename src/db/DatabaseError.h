#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

struct pg_result;

namespace zunda::db {

// A failure reported by the database server or the connection. what() is the server's primary message
// followed by its detail line, in UTF-8; the SQLSTATE and the statement's tag comment ("/*PRG# 8011*/")
// say where it came from. A lost connection has SQLSTATE "08006" unless the server named another.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const QString& message, const QString& sqlState = {}, const QString& detail = {},
                  const QString& hint = {}, const QString& tag = {});

    // Built from a failed result (or from the connection's message when there is no result).
    static DatabaseError fromResult(const pg_result* res, const QString& connectionMessage,
                                    const QString& sql);

    QString message() const { return m_message; } // primary message only
    QString sqlState() const { return m_sqlState; }
    QString detail() const { return m_detail; }
    QString hint() const { return m_hint; }
    QString tag() const { return m_tag; }
    QString text() const { return QString::fromUtf8(what()); } // message and detail, as shown

    bool isConnectionLost() const
    {
        return m_sqlState.startsWith(QLatin1String("08")) || m_sqlState == QLatin1String("57P01");
    }

private:
    QString m_message;
    QString m_sqlState;
    QString m_detail;
    QString m_hint;
    QString m_tag;
};

// The text of any error for the technical information and the error log: what() followed by a
// "SQLSTATE: ..." line and an "Instrução: ..." line (the statement's tag) when the error carries them.
QString technicalText(const std::exception& error);

} // namespace zunda::db
