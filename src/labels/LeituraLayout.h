#pragma once

#include "db/Query.h"

// Layout SQL is stored SQL the plant writes: it runs as the operator and, where the label only reads,
// inside a read-only transaction (a savepoint with the transaction set read-only when one is already
// open, rolled back afterwards), so a layout can never change data through the label path.
namespace zunda::labels {

// Opens the query read-only; the rows stay in the query after the transaction ends.
void AbrirSomenteLeitura(db::Query& query);

// The locale's float-to-text form of a layout id, as the messages show it ("7", "7,5").
QString TextoId(double id);

} // namespace zunda::labels
