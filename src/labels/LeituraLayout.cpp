#include "labels/LeituraLayout.h"

#include "db/Database.h"

namespace zunda::labels {

void AbrirSomenteLeitura(db::Query& query)
{
    db::Database& base = query.database();
    // The connection lock is held for the whole bracket: no other thread's statement may run inside it.
    const db::Database::Lock trava = base.lock();
    if (!base.InTransaction()) {
        base.ExecRaw("BEGIN READ ONLY");
        try {
            query.Open();
        } catch (...) {
            base.ExecRaw("ROLLBACK");
            throw;
        }
        base.ExecRaw("COMMIT");
        return;
    }
    base.ExecRaw("SAVEPOINT zunda_leitura_layout");
    try {
        base.ExecRaw("SET LOCAL transaction_read_only = on");
        query.Open();
    } catch (...) {
        base.ExecRaw("ROLLBACK TO SAVEPOINT zunda_leitura_layout; RELEASE SAVEPOINT zunda_leitura_layout");
        throw;
    }
    // Rolling the savepoint back also gives the caller's transaction its read-write mode back.
    base.ExecRaw("ROLLBACK TO SAVEPOINT zunda_leitura_layout; RELEASE SAVEPOINT zunda_leitura_layout");
}

QString TextoId(double id)
{
    QString t = QString::number(id, 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace zunda::labels
