#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The rail ("tendal") production line of a weighing and its active production order: an order of origin
// "T" whose hours history has a started row ("A") without an end. Weighings and reversals belong to it.
namespace LinhaTendal {

// The active rail order of the line, or nothing.
std::optional<qint64> ordemAtiva(double idLinhaProducao);

// The operator's message when the line has no active rail order.
QString mensagemSemOrdem(const QVariant& codigoEmpresa);

} // namespace LinhaTendal
