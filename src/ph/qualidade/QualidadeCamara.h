#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "ph/pesagem/QuebraResfriamento.h"

namespace zunda::db {
class Query;
} // namespace zunda::db

// The chamber at a glance for quality staff, without any window: over the item query of a chamber
// history (the rows the collection screen already holds), how many half carcasses have a pH and are
// weighed, the mean pH, how many are outside the pH limits as the classification applies them, the pH
// distribution in 0.05 steps, the counts per class ("EX", "NR", "NE") and, in weighing mode, the shrink
// figures. The figures follow the rows incrementally: the query tells which records changed, and
// atualizar() takes only those (a reload counts everything again), so a reading costs no extra database
// round trip and no pass over the chamber.
class QualidadeCamara : public QObject
{
    Q_OBJECT
public:
    // The chamber's limits (pkg_historico_abertura_camara.limites_ph): a half carcass is outside when
    // pH < phMinimo or pH > (its destination's limit when the destination disqualifies, else phMaximo)
    // + acrescimoNaoMaturado. A missing limit does not apply.
    struct Limites
    {
        std::optional<double> phMinimo;
        std::optional<double> phMaximo;
        double acrescimoNaoMaturado = 0;
        bool maturado = false;
        double horasMinimasLeitura = 24; // h between slaughter and a pH reading
        // The upper limit of a half carcass without a destination limit (what the histogram draws).
        std::optional<double> limiteSuperior() const;
    };
    // The limits of a chamber history (one statement).
    static Limites limitesDoHistorico(double idHistoricoAberturaCamara);

    // The histogram: bin i holds the pH values in [i x 0.05, (i + 1) x 0.05); 14.00 falls in the last.
    static constexpr double LarguraClasse = 0.05;
    static constexpr int Classes = 281;
    static int classeDoPH(double ph);

    explicit QualidadeCamara(QObject* parent = nullptr);

    // Follows the item query's rows (fields VALOR_PH, RESULTADO_CLASSIFICACAO, DESCLASSIFICA_PH,
    // LIMITE_PH, PESO_LIQUIDO, PESO_ABATE). The figures count everything at the next atualizar().
    void acompanhar(const zunda::db::Query* itens);
    void setLimites(const Limites& limites);
    const Limites& limites() const { return m_limites; }
    // The company's shrink band (the same band again counts nothing again).
    void setFaixaQuebra(const QuebraResfriamento::Faixa& faixa);
    // Where the limits come from after a reload of the rows (a master save may have changed the
    // maturation); none: they stay as set.
    void setIdHistorico(double id) { m_idHistorico = id; }

    // Takes the rows changed since the last call (all of them after a reload). True when a figure
    // changed. Rows in edit wait for the next call.
    bool atualizar();

    int total() const { return static_cast<int>(m_linhas.size()); }
    int lidas() const { return m_lidas; }
    int pesadas() const { return m_pesadas; }
    std::optional<double> mediaPH() const;
    int foraDoLimite() const { return m_fora; }
    // "EX", "NR", "NE".
    int porClasse(const QString& classe) const;
    const std::array<int, Classes>& histograma() const { return m_histograma; }

    // The shrink figures over the weighed sides with a slaughter weight (outliers against the company's
    // band), with their standard deviation (%).
    using Quebra = QuebraResfriamento::Resumo;
    Quebra quebra() const;

    // The upper limits of the half carcasses whose destination has a pH limit of its own and disqualifies
    // by pH (the classification then takes that limit instead of phMaximo, plus acrescimoNaoMaturado),
    // for every half carcass of the chamber, read or not; ascending, without the company's own
    // limiteSuperior().
    std::vector<double> limitesDestino() const;

    // Outside the limits for that pH and the row's destination (desclassifica = 1 lets limiteDestino
    // replace phMaximo).
    bool foraDoLimite(double ph, bool desclassifica, std::optional<double> limiteDestino) const;
    // A pH stored that many hours after slaughter is too early for the ultimate pH.
    bool leituraCedo(double horasDesdeAbate) const { return horasDesdeAbate < m_limites.horasMinimasLeitura; }
    // Message line text for such a reading.
    QString avisoLeituraCedo(double horasDesdeAbate) const;
    // "2 h 05 min" (negative: "0 min").
    static QString duracao(double horas);

private:
    struct Linha
    {
        int centesimos = -1; // pH x 100, -1 without a pH
        signed char classe = -1;
        bool fora = false;
        bool pesada = false;
        double quebra = 0; // %, when temQuebra
        bool temQuebra = false;
        bool quebraFora = false;
        int limiteDestino = -1; // x 100: the destination's own upper limit, -1 without one

        bool operator==(const Linha&) const = default;
    };
    Linha ler(int rec) const;
    void somar(const Linha& l, int sinal);
    void recontar();

    const zunda::db::Query* m_itens = nullptr;
    Limites m_limites;
    QuebraResfriamento::Faixa m_faixa;
    double m_idHistorico = 0;
    std::vector<Linha> m_linhas;
    std::unordered_set<int> m_alteradas;
    bool m_recontar = true;
    bool m_relerLimites = false;
    int m_colPH = -1, m_colClasse = -1, m_colDesclassifica = -1, m_colLimite = -1, m_colPeso = -1,
        m_colAbate = -1;

    int m_lidas = 0, m_pesadas = 0, m_fora = 0;
    long long m_somaCentesimos = 0;
    std::array<int, 3> m_classes{};
    std::array<int, Classes> m_histograma{};
    std::map<int, int> m_limitesDestino; // destination upper limit x 100 -> half carcasses
    int m_quebras = 0, m_quebrasFora = 0;
    double m_somaQuebra = 0, m_somaQuadQuebra = 0;
    std::multiset<double> m_valoresQuebra; // for the lowest and highest without reading the rows again
};
