/*
 * Keeps running totals of pH readings, classes and shrink over a query's rows, so one changed row
 * costs one subtraction and one addition. The query's signals only mark work: a reset asks for a
 * full recount, a changed record lands in a set. atualizar() does that work, with ler() turning a
 * row into a Linha and somar() adding it to the totals or taking it out. The getters read those
 * totals and so show the previous figures until atualizar() has run.
 */
#include "ph/qualidade/QualidadeCamara.h"

#include "db/FormatFloat.h"
#include "db/Query.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace zunda::db;

namespace {

// pH and limits are stored with two decimals: compared in hundredths, so a pH on a limit is inside it.
int centesimos(double v)
{
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 in binary floating point, and a plain
    // cast would give 28.
    return static_cast<int>(std::lround(v * 100.0));
}

// The result is the slot in m_classes; -1 (empty or any other text) is counted in no class.
int indiceClasse(const QString& c)
{
    if (c == QLatin1String("EX"))
        return 0;
    if (c == QLatin1String("NR"))
        return 1;
    if (c == QLatin1String("NE"))
        return 2;
    return -1;
}

} // namespace

std::optional<double> QualidadeCamara::Limites::limiteSuperior() const
{
    // Without a maximum there is no upper limit at all, even when an allowance is set.
    if (!phMaximo)
        return std::nullopt;
    return *phMaximo + acrescimoNaoMaturado;
}

QualidadeCamara::Limites QualidadeCamara::limitesDoHistorico(double idHistoricoAberturaCamara)
{
    Limites l;
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("select /*PRG# 8011*/ ph_minimo, ph_maximo, acrescimo_nao_maturado, maturado,"
                               " horas_minimas_leitura_ph"));
    q.SQL().Add(
        QStringLiteral("  from pkg_historico_abertura_camara.limites_ph(:id_historico_abertura_camara)"));
    q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistoricoAberturaCamara);
    q.Open();
    // No row leaves the defaults: neither limit applies and the minimum is 24 h. A null limit
    // below likewise stays unset instead of becoming 0.
    if (q.IsEmpty())
        return l;
    if (!q.Fields(0).IsNull())
        l.phMinimo = q.Fields(0).AsFloat();
    if (!q.Fields(1).IsNull())
        l.phMaximo = q.Fields(1).AsFloat();
    l.acrescimoNaoMaturado = q.Fields(2).AsFloat();
    l.maturado = q.Fields(3).AsInteger() == 1;
    l.horasMinimasLeitura = q.Fields(4).AsFloat();
    return l;
}

int QualidadeCamara::classeDoPH(double ph)
{
    // Integer division picks the bin: 5.83 gives 583 / 5 = 116, the bin from 5.80 up to 5.85.
    // somar() bins the same way from the stored hundredths, so both must change together.
    return std::clamp(centesimos(ph) / 5, 0, Classes - 1);
}

QualidadeCamara::QualidadeCamara(QObject* parent) : QObject(parent) {}

void QualidadeCamara::acompanhar(const Query* itens)
{
    // Drops the connections to the previous query, whose signals would otherwise still mark
    // records here.
    if (m_itens)
        disconnect(m_itens, nullptr, this, nullptr);
    m_itens = itens;
    m_recontar = true;
    if (!itens)
        return;
    connect(itens, &Query::recordsReset, this, [this] {
        m_recontar = true;
        m_relerLimites = m_idHistorico > 0;
    });
    // While a recount is pending single records need no noting, as recontar() reads them all. The
    // set also folds repeated changes of one record into one.
    connect(itens, &Query::recordChanged, this, [this](int rec) {
        if (!m_recontar)
            m_alteradas.insert(rec);
    });
}

void QualidadeCamara::setLimites(const Limites& limites)
{
    // Each stored Linha carries a verdict reached under the old limits, so all rows must be judged
    // again. Clearing m_relerLimites keeps a pending reread from replacing the limits given here.
    m_limites = limites;
    m_relerLimites = false;
    m_recontar = true;
}

void QualidadeCamara::setFaixaQuebra(const QuebraResfriamento::Faixa& faixa)
{
    if (faixa == m_faixa)
        return;
    m_faixa = faixa;
    m_recontar = true;
}

bool QualidadeCamara::foraDoLimite(double ph, bool desclassifica, std::optional<double> limiteDestino) const
{
    const int c = centesimos(ph);
    if (m_limites.phMinimo && c < centesimos(*m_limites.phMinimo))
        return true;
    std::optional<double> maximo = m_limites.phMaximo;
    if (desclassifica && limiteDestino)
        maximo = limiteDestino;
    // The allowance is added before rounding. With a maximum of 5.80 and an allowance of 0.10, a
    // pH of 5.90 is inside (590 > 590 fails) and 5.91 is outside.
    return maximo && c > centesimos(*maximo + m_limites.acrescimoNaoMaturado);
}

QualidadeCamara::Linha QualidadeCamara::ler(int rec) const
{
    Linha l;
    const bool desclassifica =
        m_colDesclassifica >= 0 && m_itens->valueAt(rec, m_colDesclassifica).toDouble() == 1;
    std::optional<double> limite;
    if (m_colLimite >= 0) {
        const Variant v = m_itens->valueAt(rec, m_colLimite);
        if (!v.isNull())
            limite = v.toDouble();
    }
    // Kept without the allowance and also for a row with no pH yet; limitesDestino() adds the
    // allowance.
    if (desclassifica && limite)
        l.limiteDestino = centesimos(*limite);
    const Variant ph = m_itens->valueAt(rec, m_colPH);
    if (!ph.isNull()) {
        l.centesimos = centesimos(ph.toDouble());
        l.fora = foraDoLimite(ph.toDouble(), desclassifica, limite);
    }
    if (m_colClasse >= 0)
        l.classe = static_cast<signed char>(indiceClasse(m_itens->valueAt(rec, m_colClasse).toString()));
    if (m_colPeso >= 0) {
        const Variant peso = m_itens->valueAt(rec, m_colPeso);
        l.pesada = !peso.isNull() && peso.toDouble() > 0;
        // A weighed row without a usable slaughter weight still counts in m_pesadas but not in the
        // shrink figures, so the two counts can differ.
        if (l.pesada && m_colAbate >= 0) {
            const Variant abate = m_itens->valueAt(rec, m_colAbate);
            if (!abate.isNull())
                if (const std::optional<double> p =
                        QuebraResfriamento::percentual(peso.toDouble(), abate.toDouble())) {
                    l.temQuebra = true;
                    l.quebra = *p;
                    l.quebraFora = QuebraResfriamento::foraDaFaixa(*p, m_faixa);
                }
        }
    }
    return l;
}

// sinal is 1 to add a row and -1 to take it out. A removal must get the very Linha that was added,
// or the totals drift.
void QualidadeCamara::somar(const Linha& l, int sinal)
{
    if (l.centesimos >= 0) {
        m_lidas += sinal;
        m_somaCentesimos += sinal * l.centesimos;
        m_histograma[std::clamp(l.centesimos / 5, 0, Classes - 1)] += sinal;
        if (l.fora)
            m_fora += sinal;
    }
    if (l.limiteDestino >= 0) {
        int& n = m_limitesDestino[l.limiteDestino];
        n += sinal;
        // Entries at zero are erased so that limitesDestino() lists only limits some row still
        // has.
        if (n == 0)
            m_limitesDestino.erase(l.limiteDestino);
    }
    if (l.classe >= 0)
        m_classes[l.classe] += sinal;
    if (l.pesada)
        m_pesadas += sinal;
    if (l.temQuebra) {
        m_quebras += sinal;
        m_somaQuebra += sinal * l.quebra;
        m_somaQuadQuebra += sinal * l.quebra * l.quebra;
        if (l.quebraFora)
            m_quebrasFora += sinal;
        // Only one equal value is erased, since several rows can share the same shrink. The exact
        // search works because the stored Linha holds the inserted double itself.
        if (sinal > 0)
            m_valoresQuebra.insert(l.quebra);
        else if (const auto v = m_valoresQuebra.find(l.quebra); v != m_valoresQuebra.end())
            m_valoresQuebra.erase(v);
    }
}

void QualidadeCamara::recontar()
{
    m_linhas.clear();
    m_alteradas.clear();
    m_lidas = m_pesadas = m_fora = m_quebras = m_quebrasFora = 0;
    m_somaCentesimos = 0;
    m_somaQuebra = m_somaQuadQuebra = 0;
    m_valoresQuebra.clear();
    m_classes.fill(0);
    m_histograma.fill(0);
    m_limitesDestino.clear();
    // Cleared before the early returns: a closed query or one without VALOR_PH leaves zero figures
    // and is not counted again until something asks for it.
    m_recontar = false;
    if (!m_itens || !m_itens->Active())
        return;
    m_colPH = m_itens->fieldIndex(QStringLiteral("VALOR_PH"));
    m_colClasse = m_itens->fieldIndex(QStringLiteral("RESULTADO_CLASSIFICACAO"));
    m_colDesclassifica = m_itens->fieldIndex(QStringLiteral("DESCLASSIFICA_PH"));
    m_colLimite = m_itens->fieldIndex(QStringLiteral("LIMITE_PH"));
    m_colPeso = m_itens->fieldIndex(QStringLiteral("PESO_LIQUIDO"));
    m_colAbate = m_itens->fieldIndex(QStringLiteral("PESO_ABATE"));
    if (m_colPH < 0)
        return;
    const int n = m_itens->RecordCount();
    m_linhas.reserve(n);
    for (int rec = 0; rec < n; ++rec) {
        m_linhas.push_back(ler(rec));
        somar(m_linhas.back(), 1);
    }
}

bool QualidadeCamara::atualizar()
{
    if (!m_itens)
        return false;
    // The marks stay in place while a row is being edited, so nothing is lost by returning here.
    if (m_itens->State() != DataSetState::Browse && m_itens->State() != DataSetState::Inactive)
        return false;
    // Must come before the recount, because ler() judges every row by these limits.
    if (m_relerLimites) {
        m_limites = limitesDoHistorico(m_idHistorico);
        m_relerLimites = false;
    }
    if (m_recontar) {
        recontar();
        return true;
    }
    bool mudou = false;
    for (int rec : m_alteradas) {
        // A record number outside the rows last counted has no old Linha to take out.
        if (rec < 0 || rec >= static_cast<int>(m_linhas.size()))
            continue;
        const Linha nova = ler(rec);
        Linha& velha = m_linhas[rec];
        // A change to a field that ler() does not use ends here and does not report changed
        // figures.
        if (nova == velha)
            continue;
        somar(velha, -1);
        somar(nova, 1);
        velha = nova;
        mudou = true;
    }
    m_alteradas.clear();
    return mudou;
}

std::optional<double> QualidadeCamara::mediaPH() const
{
    if (m_lidas == 0)
        return std::nullopt;
    // The sum is whole hundredths, so adding and removing rows leaves no rounding error: 568 and
    // 569 give 1137 / 2 / 100 = 5.685.
    return static_cast<double>(m_somaCentesimos) / m_lidas / 100.0;
}

std::vector<double> QualidadeCamara::limitesDestino() const
{
    const std::optional<double> geral = m_limites.limiteSuperior();
    std::vector<double> r;
    // The map is ordered by its key, which makes the result ascending.
    for (const auto& par : m_limitesDestino) {
        const double v = par.first / 100.0 + m_limites.acrescimoNaoMaturado;
        if (!geral || centesimos(v) != centesimos(*geral))
            r.push_back(v);
    }
    return r;
}

int QualidadeCamara::porClasse(const QString& classe) const
{
    const int i = indiceClasse(classe);
    return i < 0 ? 0 : m_classes[i];
}

QualidadeCamara::Quebra QualidadeCamara::quebra() const
{
    Quebra q;
    q.pesadas = m_quebras;
    q.foraDaFaixa = m_quebrasFora;
    if (m_quebras > 0) {
        q.media = m_somaQuebra / m_quebras;
        // Population standard deviation; never below zero through rounding.
        q.desvio = std::sqrt(std::max(0.0, m_somaQuadQuebra / m_quebras - q.media * q.media));
    }
    if (!m_valoresQuebra.empty()) {
        q.menor = *m_valoresQuebra.begin();
        q.maior = *m_valoresQuebra.rbegin();
    }
    return q;
}

QString QualidadeCamara::duracao(double horas)
{
    // Whole minutes, rounded down: 1.99 h is 119.4 minutes and shows as "1 h 59 min".
    const long long minutos = std::max(0LL, static_cast<long long>(std::floor(horas * 60.0)));
    if (minutos < 60)
        return QStringLiteral("%1 min").arg(minutos);
    return QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString QualidadeCamara::avisoLeituraCedo(double horasDesdeAbate) const
{
    // The context and the source text together are the translation key; changing either loses
    // existing translations.
    return QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                       "pH gravado %1 após o abate: o pH final pede pelo menos %2 h!")
        .arg(duracao(horasDesdeAbate), formatFloat(QStringLiteral("0.##"), m_limites.horasMinimasLeitura));
}
