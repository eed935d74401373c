#include "labels/LeituraLayout.h"

#include "db/Database.h"

namespace zunda::labels {

void AbrirSomenteLeitura(db::Query& query)
{
    // The guard holds the connection for the whole bracket: a savepoint inside the caller's transaction,
    // else a transaction of its own. Either is made read-only and rolled back afterwards, which also
    // gives the caller's transaction its read-write mode back; the rows stay in the query.
    db::SavepointGuard guarda(query.database());
    query.database().ExecRaw("SET LOCAL transaction_read_only = on");
    query.Open();
    guarda.rollback();
}

QString TextoId(double id)
{
    QString t = QString::number(id, 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace zunda::labels
