/*
 * Holds the band, the chamber's figures and the last warning, and builds both operator texts from
 * them. The warning is stored as finished text when a side is confirmed, so later figures leave it
 * unchanged unless they count no weighed side.
 */
#include "ph/pesagem/ResumoQuebra.h"

#include <QCoreApplication>

void ResumoQuebra::setFiguras(const QuebraResfriamento::Resumo& figuras)
{
    m_figuras = figuras;
    if (m_figuras.pesadas == 0)
        m_aviso.clear();
}

void ResumoQuebra::confirmada(double resfriado, double abate)
{
    const std::optional<double> p = QuebraResfriamento::percentual(resfriado, abate);
    // A pair of weights that yields no shrink clears the earlier warning too.
    m_aviso = p && foraDaFaixa(*p) ? QuebraResfriamento::aviso(*p, m_faixa) : QString();
}

QString ResumoQuebra::texto() const
{
    return QuebraResfriamento::textoResumo(m_figuras, m_faixa, m_aviso);
}

QString ResumoQuebra::textoPainel() const
{
    if (m_figuras.pesadas == 0)
        return QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Quebra %: nenhuma meia carcaça pesada");
    QString texto = QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                                "Quebra %: média %1  desvio %2  fora da faixa: %3")
                        .arg(QuebraResfriamento::formatar(m_figuras.media),
                             QuebraResfriamento::formatar(m_figuras.desvio))
                        .arg(m_figuras.foraDaFaixa);
    if (!m_aviso.isEmpty())
        texto += u'\n' + m_aviso;
    return texto;
}
