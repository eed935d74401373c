#pragma once

#include "db/Database.h"

#include <QString>

#include <vector>

namespace zunda::db {

// Several statements sent to the server at once and answered at once: one round trip instead of one
// each (libpq's pipeline mode, one synchronisation point at the end). Outside an explicit transaction the
// statements of one run form one implicit transaction: all of them are committed at the end, or, at the
// first that fails, that one and every later one are skipped and all of them are undone. Inside an
// explicit transaction they run as part of it, without the per-statement savepoint Database::Exec adds:
// a failure leaves that transaction failed, to be rolled back by its owner.
//
// The connection's lock is held from construction to destruction, so no other thread's statement comes
// between. A statement whose parameter types the server cannot infer (42P18) makes the run go again with
// every value's type given, as Database::Exec does.
class Pipeline
{
public:
    explicit Pipeline(Database& db);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Queues a statement with positional parameters ($1..$n); tagSource is the statement as written
    // (for an error's tag). Returns its index in the run. A kept statement is prepared on the connection
    // the first time it runs there and executed by name after: the server plans it once per connection.
    int add(const QByteArray& sql, std::vector<BoundValue> values, const QString& tagSource,
            bool kept = false);
    // Sends the queued statements and reads every answer. Throws DatabaseError only when the connection
    // failed (nothing is known of the statements then); a statement's own failure is told by result().
    void run();
    // The result of statement i: its rows or command status; throws the DatabaseError of its failure
    // (for a statement skipped after an earlier failure, that earlier failure).
    PgResult result(int i);

private:
    struct Statement
    {
        QByteArray sql;
        std::vector<BoundValue> values;
        QString tag;
        bool kept = false;
        QByteArray name;       // a kept statement's name on the server
        bool prepare = false;  // prepared in this run, before it runs
        bool giveBack = false; // the session's plan choice set again after it
        PgResult result;
    };
    // Whether the run must go again, its failure having undone all of it: saying what each value is, or
    // preparing again the kept statements the session no longer holds.
    enum class Again { No, GivingTypes, Preparing };
    Again send(bool forceTypes);
    [[noreturn]] void connectionFailed();

    Database& m_db;
    Database::Lock m_lock;
    std::vector<Statement> m_statements;
    int m_failed = -1; // the statement that failed in the run, -1 none
};

// Database::Exec with its savepoint, in one round trip instead of three: inside an open transaction the
// savepoint, the statement and the savepoint's release travel together; a failure undoes the statement
// alone, leaving the transaction as it was before it. Outside a transaction it is Database::Exec.
// kept: as Pipeline::add's.
PgResult execGuarded(Database& db, const QString& sql, const std::vector<BoundValue>& values,
                     const QString& tagSource, bool kept = false);

} // namespace zunda::db
