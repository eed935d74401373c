#pragma once

#include "db/Database.h"

// Runs one save of the pH entry as a single transaction: all of it is stored or none of it. Inside a
// transaction the caller already holds (a save that brackets several of these), the work joins it and
// the caller commits or rolls back; otherwise the work gets a transaction of its own, committed at its
// end and rolled back when it fails.
template <typename F> void numaTransacao(zunda::db::Database& db, F&& trabalho)
{
    auto trava = db.lock();
    if (db.InTransaction()) {
        trabalho();
        return;
    }
    zunda::db::TransactionGuard t(db);
    trabalho();
    t.commit();
}
