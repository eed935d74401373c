#pragma once

#include "db/DataTypes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <libpq-fe.h>

namespace zunda::db {

struct PgResultDeleter
{
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// One bound value of a statement: text in PostgreSQL's input form, or no value for NULL.
struct BoundValue
{
    std::optional<QByteArray> text;
    Oid type = 0; // the type to insist on when the server cannot infer one from the statement

    // Sent when the server cannot infer the parameter's type from the statement alone (a parameter in
    // the select list or under IS NULL): the type given, else text.
    Oid typeToInsist() const { return type ? type : pgtype::Text; }
};

class TransactionGuard;
class SavepointGuard;

// The connection every query reaches through an alias ("Data_Base", matched in any letter case).
//
// It either borrows a handle the host opened (Adopt; Detach hands it back without closing it) or owns a
// connection it opened itself (Open; closed with the object). One recursive lock serialises every use
// of the connection across threads: each statement, and each transaction from its first statement to
// its commit or rollback. Transactions are opened only through TransactionGuard and SavepointGuard,
// which hold the lock for their whole life, so another thread (the label generator) never runs a
// statement inside someone else's transaction: it waits until the transaction ends.
//
// A save is never entered again from inside itself: a guard asked for on the thread that holds one,
// from an event loop run inside it (a message box the save shows, and a device packet handled
// meanwhile), is refused with UsageError and changes nothing; the save under the box goes on intact.
//
// Inside an open transaction every statement runs under a savepoint, so a failed statement leaves the
// transaction as it was before it, as the plant's original database did; a commit that the server turns
// into a rollback (the transaction had already failed) is an error, never a silent success.
class Database
{
public:
    explicit Database(const QString& databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Alias registry. A name registers the object; an empty name unregisters it.
    QString DatabaseName() const { return m_name; }
    void SetDatabaseName(const QString& name);
    static Database* FindDatabase(const QString& alias); // nullptr when unknown
    static Database& ByAlias(const QString& alias);      // throws DatabaseError when unknown

    // Connection. A conninfo may list several servers (host=a,b port=p,q target_session_attrs=read-write):
    // libpq takes the first that suits, and so does every reconnection.
    void Adopt(PGconn* handle);         // borrows: never closed by this object
    PGconn* Detach();                   // stops using the connection and returns the borrowed handle, open
    void Open(const QString& conninfo); // opens and owns a connection, then runs AfterConnect
    void Close();                       // closes an owned connection, forgets a borrowed one
    bool Connected() const;
    // After the server dropped the connection (a terminated backend, a restart, a failover): opens a new
    // connection with the options the lost one had (every server of its list, tried in order) and runs
    // AfterConnect so the session is set up as at the start. A borrowed handle is kept aside, untouched,
    // for Detach to hand back. False while no server of the list can be reached; with several servers
    // listed it keeps trying for a few seconds after the loss, the time a standby takes to be promoted.
    bool Reconnect();
    // How many times the connection was opened again since this object was made.
    int Reconnections() const;
    PGconn* Handle() const { return m_conn; }
    // The options the connection was opened with (keyword, value; unset ones left out), read under the
    // connection's lock. Empty when there is no connection.
    std::vector<std::pair<QByteArray, QByteArray>> ConnectionOptions() const;
    std::function<void(Database&)> AfterConnect;

    // Parameter list: "name=value" lines, replaced whole by the host's session parameters.
    QStringList Params() const;
    void SetParams(const QStringList& lines);
    void SetParamsText(const QString& text);       // one line per parameter
    QString ParamValue(const QString& name) const; // name matched ignoring case; empty when absent

    // Whether a transaction is open (the server's own state decides: a block that commits inside ends
    // it too). Transactions are opened and ended through the guards below.
    bool InTransaction() const;
    // Whether the calling code runs in an event loop started inside a save of this thread (a message box
    // the save shows): a guard asked for now would be refused. A device handler asks this to keep its
    // packet until the box is closed.
    bool InsideSave() const;

    // Runs one statement with positional parameters ($1..$n, text format). Throws DatabaseError.
    // tagSource is the statement as written (for the error's tag); savepoint false runs it bare.
    PgResult Exec(const QString& sql, const std::vector<BoundValue>& values = {},
                  const QString& tagSource = {}, bool savepoint = true);
    // Runs a statement without parameters outside any savepoint logic (transaction control and the like).
    PgResult ExecRaw(const QByteArray& sql, const QString& tagSource = {});

private:
    friend class TransactionGuard;
    friend class SavepointGuard;
    friend class Pipeline;
    using Lock = std::unique_lock<std::recursive_mutex>;
    Lock lock() const { return Lock(m_mutex); }
    void StartTransaction(); // UsageError when one is already open
    void Commit();           // nothing when none is open
    void Rollback();         // nothing when none is open
    // Called by a guard holding the lock: refuses a guard asked for from an event loop that runs inside
    // an open guard of this thread (see above).
    void enterGuard();
    void leaveGuard();

    // Throws when there is no usable connection. With mayReconnect (no transaction can be open), a
    // connection found lost before anything is sent is opened again first.
    void ensureConnected(const QString& tagSource, bool mayReconnect);
    bool mayReconnect() const { return m_guardLoopLevels.empty(); }
    // Reads what waits on an idle connection: a server that ended the session left its last words and the
    // end of the stream there, and the connection shows as lost before a statement goes into it.
    void readPendingInput();
    [[noreturn]] void fail(PGresult* res, const QString& tagSource) const;
    PgResult run(const QByteArray& sql, const std::vector<BoundValue>& values, bool forceTypes,
                 const QString& tagSource, bool throwOnError);
    void prepareSession();
    // Statements kept prepared on the current connection (their text, their name on the server): a
    // statement a screen runs again and again is planned once per connection instead of at each run. A
    // new connection starts with none; on a borrowed handle ours are dropped before it goes back.
    QByteArray keptStatement(const QByteArray& sql) const;
    QByteArray newKeptName();
    void keep(const QByteArray& sql, const QByteArray& name);
    void forgetKept(bool dropOnServer);

    QString m_name;
    PGconn* m_conn = nullptr;
    bool m_owned = false;
    PGconn* m_borrowed = nullptr; // the host's handle while a reconnection of ours stands in for it
    QElapsedTimer m_lostSince;    // since the connection was found lost (invalid while it works)
    QString m_reconnectError;     // why the last reconnection failed
    int m_reconnections = 0;
    QStringList m_params;
    mutable std::recursive_mutex m_mutex;
    std::vector<int> m_guardLoopLevels; // event-loop level each open guard was opened at, innermost last
    std::vector<std::pair<QByteArray, QByteArray>> m_kept; // statement text, name on the server
    QByteArray m_keptPrefix;                               // this object's own names, unlike any other's
    quint64 m_keptCount = 0;
};

// Brackets a save: holds the connection's lock, starts a transaction only when none is open; commit()
// commits whatever transaction is open (a routine that commits its own work commits the caller's too, as
// on the plant's original server); rollback(), or leaving the scope without commit(), rolls back whatever
// transaction is still open. Refused with UsageError when re-entered from inside a save (see Database).
class TransactionGuard
{
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();
    void rollback();
    bool startedHere() const { return m_started; }

private:
    Database& m_db;
    Database::Lock m_lock;
    bool m_started = false;
    bool m_done = false;
};

// Brackets a part of a save that must apply whole or not at all, inside the caller's transaction when
// one is open (a savepoint: rollback() or leaving without commit() undoes only this part and leaves the
// caller's transaction usable), else in a transaction of its own. Refused like TransactionGuard.
class SavepointGuard
{
public:
    explicit SavepointGuard(Database& db);
    ~SavepointGuard();
    SavepointGuard(const SavepointGuard&) = delete;
    SavepointGuard& operator=(const SavepointGuard&) = delete;
    void commit();
    void rollback();
    bool ownTransaction() const { return m_own; }

private:
    Database& m_db;
    Database::Lock m_lock;
    bool m_own = false;
    bool m_done = false;
};

} // namespace zunda::db
