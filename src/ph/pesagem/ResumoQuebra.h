#pragma once

#include <QString>

#include "ph/pesagem/QuebraResfriamento.h"

// The chamber's shrink as the operator sees it, without any window: the company's band, the figures of
// the weighed sides and the warning of the last side confirmed outside the band. The summary under the
// item grid and the quality panel's shrink line are both read here, so they always tell the same.
//
// The figures come from whoever counts the rows (they follow every change of them, also the sides another
// workstation weighed); the warning belongs to this workstation's own confirmations.
class ResumoQuebra
{
public:
    const QuebraResfriamento::Faixa& faixa() const { return m_faixa; }
    // The company's band. A warning already shown keeps the band it was told against.
    void setFaixa(const QuebraResfriamento::Faixa& faixa) { m_faixa = faixa; }
    // A cell's shrink (%) is outside the band.
    bool foraDaFaixa(double percentual) const { return QuebraResfriamento::foraDaFaixa(percentual, m_faixa); }

    // The chamber's figures now. With no side weighed there is no last side to warn about.
    void setFiguras(const QuebraResfriamento::Resumo& figuras);
    const QuebraResfriamento::Resumo& figuras() const { return m_figuras; }

    // A side confirmed with that chilled and slaughter weight: its warning when it is outside the band,
    // else none (a side inside the band replaces the warning of the one before).
    void confirmada(double resfriado, double abate);
    // The side confirmed last was reversed: its warning goes with it.
    void estornada() { m_aviso.clear(); }
    const QString& aviso() const { return m_aviso; }

    // The summary under the grid: mean, lowest, highest, how many outside the band, then the warning.
    QString texto() const;
    // The quality panel's line: mean, standard deviation, how many outside the band, the warning on a
    // line of its own.
    QString textoPainel() const;

private:
    QuebraResfriamento::Faixa m_faixa;
    QuebraResfriamento::Resumo m_figuras;
    QString m_aviso;
};
