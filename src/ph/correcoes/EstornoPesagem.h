#pragma once

#include <QString>

#include <optional>

// The reversal of the chilled weighing of one half carcass, without widgets: finding the side (the
// operator's own last weighing in the chamber history, or a label code), the label's details, the
// refusals of labels that belong to other stages of the plant, and the reversal in the database.
namespace EstornoPesagem {

struct Lado
{
    double idRegistroAbate = 0;
    double banda = 0;
};

// The label of a weighed side as the dialog shows it, and what the refusals read.
struct Etiqueta
{
    Lado lado;
    QString produto, lote, dataProducao, quantidade, numeroCaixa, pesoBruto, tara, pesoLiquido, usuario;
    QString origem;
    double etqLidaDesossa = 0;
    double cancelado = 0;
    double idTabelaPcp = 0;
};

// The side of a label code (characters 2 to 14 the slaughter record, 15 the side, after trimming);
// nothing when those are not numbers.
std::optional<Lado> ladoDoCodigo(const QString& codigo);

// The side of the operator's most recent weighing in force, when it belongs to that chamber history.
std::optional<Lado> ultimaPesagem(double idHistoricoAberturaCamara);

// The label of a side weighed in that chamber history that is neither shipped nor on a hook or order.
std::optional<Etiqueta> buscarEtiqueta(const Lado& lado, double idHistoricoAberturaCamara);

// Why this label may not be reversed here (the operator's message), in the order the plant checks it;
// nothing when it may. idTabelaPcp is the screen's current rail order.
std::optional<QString> recusa(const Etiqueta& e, double idTabelaPcp);

// Reverses the weighing of the side and commits it.
void estornar(const Lado& lado);

} // namespace EstornoPesagem
