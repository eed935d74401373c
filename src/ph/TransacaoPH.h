#pragma once

#include "db/Database.h"

// Runs one save of the pH entry as a single transaction: all of it is stored or none of it. Inside a
// transaction the caller already holds (a save that brackets several of these), the work joins it under
// a savepoint: a failure undoes only this part, and the caller alone commits or rolls back; otherwise
// the work gets a transaction of its own, committed at its end and rolled back when it fails.
template <typename F> void numaTransacao(zunda::db::Database& db, F&& trabalho)
{
    zunda::db::SavepointGuard t(db);
    trabalho();
    t.commit();
}
