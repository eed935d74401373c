/*
 * Computes how much weight a side lost between slaughter and chilling, judges it against the
 * company's band and words the result for the operator. faixaDaEmpresa() supplies the band,
 * resumir() applies percentual() and foraDaFaixa() to the item rows, and textoResumo() prints the
 * resulting figures. Apart from the band query the functions work on their arguments alone and
 * keep no state.
 */
#include "ph/pesagem/QuebraResfriamento.h"

#include "db/FormatFloat.h"
#include "db/Query.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace zunda::db;

namespace QuebraResfriamento {

std::optional<double> percentual(double resfriado, double abate)
{
    // Written as negated comparisons so that NaN is refused as well, along with zero and negative
    // weights.
    if (!(resfriado > 0) || !(abate > 0))
        return std::nullopt;
    // 97.65 kg chilled from 100 kg gives 2.35. A side heavier than at slaughter gives a negative
    // shrink: 101.2 kg from 100 kg is -1.2.
    return (1.0 - resfriado / abate) * 100.0;
}

bool foraDaFaixa(double p, const Faixa& f)
{
    // Compared at the two decimals shown, so a side shown on the band's edge is inside it.
    const double r = std::round(p * 100.0) / 100.0;
    // With a maximum of 4.0, a shrink of 4.004 rounds to 4.00 and is inside, while 4.006 rounds to
    // 4.01 and is outside.
    return r < f.minima || r > f.maxima;
}

Resumo resumir(const Query& itens, const Faixa& faixa)
{
    Resumo r;
    // A closed query or a missing column gives the same zero figures as a chamber with no side
    // weighed.
    if (!itens.Active())
        return r;
    const int cPeso = itens.fieldIndex(QStringLiteral("PESO_LIQUIDO"));
    const int cAbate = itens.fieldIndex(QStringLiteral("PESO_ABATE"));
    if (cPeso < 0 || cAbate < 0)
        return r;
    double soma = 0, somaQuad = 0;
    for (int rec = 0; rec < itens.RecordCount(); ++rec) {
        const Variant peso = itens.valueAt(rec, cPeso);
        const Variant abate = itens.valueAt(rec, cAbate);
        if (peso.isNull() || abate.isNull())
            continue;
        const std::optional<double> p = percentual(peso.toDouble(), abate.toDouble());
        if (!p)
            continue;
        // The first counted side sets both extremes; starting from 0 would leave the lowest at 0
        // when every shrink is positive. The count must therefore rise only after these two lines.
        r.menor = r.pesadas == 0 ? *p : std::min(r.menor, *p);
        r.maior = r.pesadas == 0 ? *p : std::max(r.maior, *p);
        soma += *p;
        somaQuad += *p * *p;
        ++r.pesadas;
        if (foraDaFaixa(*p, faixa))
            ++r.foraDaFaixa;
    }
    if (r.pesadas > 0) {
        r.media = soma / r.pesadas;
        // Mean of the squares less the square of the mean: shrinks of 2 and 4 give 10 - 9 = 1, so
        // a deviation of 1. Rounding can push near-equal values slightly below zero, where the
        // root would be NaN, hence the floor at 0.
        r.desvio = std::sqrt(std::max(0.0, somaQuad / r.pesadas - r.media * r.media));
    }
    return r;
}

Faixa faixaDaEmpresa(double codigoEmpresa)
{
    Faixa f;
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(
        QStringLiteral("SELECT /*PRG# 8011*/ quebra_resfriamento_minima, quebra_resfriamento_maxima"));
    q.SQL().Add(QStringLiteral("  FROM zunda_pec.parametros WHERE codigo_empresa = :codigo_empresa"));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(codigoEmpresa);
    q.Open();
    if (!q.IsEmpty()) {
        // Each limit is taken on its own, so a null one keeps its default while the other comes
        // from the table.
        if (!q.Fields(0).IsNull())
            f.minima = q.Fields(0).AsFloat();
        if (!q.Fields(1).IsNull())
            f.maxima = q.Fields(1).AsFloat();
    }
    return f;
}

QString formatar(double p)
{
    return formatFloat(QStringLiteral("0.00"), p);
}

QString aviso(double p, const Faixa& f)
{
    return QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Quebra %1 % fora da faixa (%2 % a %3 %)!")
        .arg(formatar(p), formatar(f.minima), formatar(f.maxima));
}

QString textoResumo(const Resumo& r, const Faixa& f, const QString& avisoUltima)
{
    if (r.pesadas == 0)
        return QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Quebra %: nenhuma meia carcaça pesada");
    // The first arg call fills %1 to %5 and the second fills %6, so a translation has to keep all
    // six markers.
    QString texto =
        QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                    "Quebra %: média %1  menor %2  maior %3  fora da faixa (%4 a %5): %6")
            .arg(formatar(r.media), formatar(r.menor), formatar(r.maior), formatar(f.minima),
                 formatar(f.maxima))
            .arg(r.foraDaFaixa);
    if (!avisoUltima.isEmpty())
        texto += QStringLiteral("  ") + avisoUltima;
    return texto;
}

QColor corForaDaFaixa()
{
    return QColor(255, 190, 190);
}

} // namespace QuebraResfriamento
