#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include <libpq-fe.h>

// The host's database session: the connection it opens (asking for the operator's login when the
// server wants a password) and the session rows it leaves for the library.
class HostSession
{
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Asks the operator for a login. user comes pre-filled; error holds why the last try failed (empty
    // on the first ask). Returns false when the operator gives up.
    using AskLogin = std::function<bool(QString& user, QString& password, const QString& error)>;

    // Opens the connection. The password typed is handed to libpq only: never written anywhere.
    // Returns false with error set when it cannot connect or the operator gives up.
    bool connect(const QString& conninfo, const AskLogin& askLogin, QString* error);
    PGconn* handle() const { return m_conn; }

    // The "*BDE*" rows the library reads in DBSync, in order (n_value 1, 2, ...): SERVER NAME, USER
    // NAME, LANGUAGE, DEFAULT COMPANY. No password among them. Then the session's company is set, as
    // the plant's host keeps it for its own work.
    static QList<QPair<QString, QString>> sessionParameters(PGconn* conn, int language, int company);
    bool writeSessionRows(int language, int company, QString* error);
    // After DBSync: the library read (and so deleted) the session rows and the connection is still
    // usable. A DBSync that failed leaves its rows, or a connection that no longer answers.
    bool librarySynchronised(QString* error) const;

private:
    PGconn* m_conn = nullptr;
};
