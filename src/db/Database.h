#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
};

// The connection every query reaches through an alias ("Data_Base", matched in any letter case).
//
// It either borrows a handle the host opened (Adopt; Detach hands it back without closing it) or owns a
// connection it opened itself (Open; closed with the object). One recursive lock serialises every use
// of the connection across threads: each statement, and each transaction a caller brackets with Lock.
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

    // Connection.
    void Adopt(PGconn* handle);         // borrows: never closed by this object
    PGconn* Detach();                   // stops using the handle and returns it, open
    void Open(const QString& conninfo); // opens and owns a connection, then runs AfterConnect
    void Close();                       // closes an owned connection, forgets a borrowed one
    bool Connected() const;
    // After the server dropped the connection (a terminated backend, a restart): connects again with the
    // parameters the connection was opened with, a borrowed handle included, and runs AfterConnect so
    // the session is set up as at the start. False while the server cannot be reached.
    bool Reconnect();
    PGconn* Handle() const { return m_conn; }
    std::function<void(Database&)> AfterConnect;

    // Parameter list: "name=value" lines, replaced whole by the host's session parameters.
    QStringList Params() const;
    void SetParams(const QStringList& lines);
    void SetParamsText(const QString& text);       // one line per parameter
    QString ParamValue(const QString& name) const; // name matched ignoring case; empty when absent

    // Transactions (the server's own state decides: a block that commits inside ends it too).
    bool InTransaction() const;
    void StartTransaction(); // error when one is already open
    void Commit();           // nothing when none is open
    void Rollback();         // nothing when none is open

    using Lock = std::unique_lock<std::recursive_mutex>;
    Lock lock() const { return Lock(m_mutex); }
    std::recursive_mutex& Mutex() const { return m_mutex; }

    // Runs one statement with positional parameters ($1..$n, text format). Throws DatabaseError.
    // tagSource is the statement as written (for the error's tag); savepoint false runs it bare.
    PgResult Exec(const QString& sql, const std::vector<BoundValue>& values = {},
                  const QString& tagSource = {}, bool savepoint = true);
    // Runs a statement without parameters outside any savepoint logic (transaction control and the like).
    PgResult ExecRaw(const QByteArray& sql, const QString& tagSource = {});

private:
    void ensureConnected(const QString& tagSource) const;
    [[noreturn]] void fail(PGresult* res, const QString& tagSource) const;
    PgResult run(const QByteArray& sql, const std::vector<BoundValue>& values, bool forceTypes,
                 const QString& tagSource, bool throwOnError);
    void prepareSession();

    QString m_name;
    PGconn* m_conn = nullptr;
    bool m_owned = false;
    QStringList m_params;
    mutable std::recursive_mutex m_mutex;
};

// Brackets a save: starts a transaction only when none is open; commit() commits whatever transaction
// is open; leaving the scope without commit() rolls back whatever transaction is still open.
class TransactionGuard
{
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();
    bool startedHere() const { return m_started; }

private:
    Database& m_db;
    Database::Lock m_lock;
    bool m_started = false;
    bool m_done = false;
};

} // namespace zunda::db
