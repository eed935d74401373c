#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace zunda::db {
class Query;
} // namespace zunda::db

// Shrink of a chilled half carcass against its slaughter weight: "Quebra %" = (1 - chilled / slaughter)
// x 100. Chill shrink normally runs 1.3 % to 2.5 %; a side far outside the company's band is usually the
// wrong carcass on the scale or a scale fault. It informs only: nothing is blocked or stored.
namespace QuebraResfriamento {

struct Faixa
{
    double minima = 0.5; // %
    double maxima = 4.0; // %

    bool operator==(const Faixa&) const = default;
};

// Shrink in %, or nothing when a weight is missing or not above zero (a side not weighed yet).
std::optional<double> percentual(double resfriado, double abate);
bool foraDaFaixa(double percentual, const Faixa& faixa);

struct Resumo
{
    int pesadas = 0; // sides with a shrink
    double media = 0, menor = 0, maior = 0;
    double desvio = 0; // population standard deviation
    int foraDaFaixa = 0;
};

// Over the rows of the item query (fields PESO_LIQUIDO and PESO_ABATE), without moving it.
Resumo resumir(const zunda::db::Query& itens, const Faixa& faixa);

// The company's band (zunda_pec.parametros); the defaults when the company has no row.
Faixa faixaDaEmpresa(double codigoEmpresa);

// "2,35" / "-1,20": two decimals with the plant's separators.
QString formatar(double percentual);
// The warning for a side weighed outside the band.
QString aviso(double percentual, const Faixa& faixa);
// The shrink summary under the grid: the chamber's figures, then the warning of the last side confirmed
// when it is outside the band (empty: none).
QString textoResumo(const Resumo& resumo, const Faixa& faixa, const QString& avisoUltima = {});
// Background of the grid's shrink cell of a side outside the band.
QColor corForaDaFaixa();

} // namespace QuebraResfriamento
