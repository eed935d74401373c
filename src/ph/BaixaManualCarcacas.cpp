/*
 * Writes off the ticked sides one at a time. executar first collects their keys, then locates each
 * row, stops at a side already weighed on the scale, and otherwise posts the item, runs the
 * quartering call and stores the justification under one commit. After the commit the in-memory
 * row is given the same weights without its post rules; after a failure it is reread and ticked
 * again. The item query is the one owned by the chamber history, so its cursor and its cached
 * updates are shared with whoever else uses it. The typed values are checked by recusa, which
 * executar does not call itself.
 */
#include "ph/BaixaManualCarcacas.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <utility>
#include <vector>

#include "db/Database.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "library/U_ZUNDA.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/Recusa.h"
#include "ph/SqlCorrecoes.h"

using zunda::db::DataSetState;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

// Free functions and static methods have no QObject::tr, so the context is given by hand; a text
// not found under it comes back as written here.
QString tr(const char* texto)
{
    return QCoreApplication::translate("TF_DigitacaoPHDetalheBaixaManual", texto);
}

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

// Writes into the row what the database holds, without the post rules and without storing anything.
template <typename F> void semRegras(Query& q, F&& escrever)
{
    // The handlers are taken out for the duration of escrever and put back on both ways out, so an
    // exception cannot leave the query without its post rules.
    auto antes = std::exchange(q.BeforePost, nullptr);
    auto depois = std::exchange(q.AfterPost, nullptr);
    try {
        escrever();
    } catch (...) {
        q.BeforePost = std::move(antes);
        q.AfterPost = std::move(depois);
        throw;
    }
    q.BeforePost = std::move(antes);
    q.AfterPost = std::move(depois);
}

} // namespace

// Failed and blocked sides are in the list too, so its size is not the number written off.
int BaixaManualCarcacas::Resultado::baixadas() const
{
    int n = 0;
    for (const Lado& l : lados)
        n += l.situacao == Situacao::Baixada;
    return n;
}

// Keeps references only: the chamber history and the quartering query must outlive this object.
BaixaManualCarcacas::BaixaManualCarcacas(ItensHistoricoCamara& itens, Query& gravaPesagem)
    : horaServidor([] { return zunda::DataHoraServidor(); }), m_itens(itens), m_item(itens.query()),
      m_grava(gravaPesagem)
{
}

std::optional<std::pair<BaixaManualCarcacas::Campo, QString>>
BaixaManualCarcacas::recusa(double percentual, const QString& justificativa)
{
    // The justification is checked first, so when both values are wrong only that message is
    // given. Text made of blanks counts as empty.
    if (justificativa.trimmed().isEmpty())
        return std::make_pair(Campo::Justificativa, tr("É Necessário Informar uma Justificativa!"));
    // Written as a negated range so that NaN, which fails every comparison, is refused as well; 0
    // and 90 themselves pass.
    if (!(percentual >= 0 && percentual <= 90))
        return std::make_pair(Campo::Percentual,
                              tr("É Necessário Informar a Quebra entre os percentuais de 0 a 90!"));
    return std::nullopt;
}

double BaixaManualCarcacas::pesoLiquido(double pesoAbate, double percentual)
{
    // In whole grams and hundredths of a percent, so the result is the exact decimal one rounded to the
    // gram (half away from zero), whatever binary fractions the weights have: 155.9 kg less 2.5 % is
    // 152.0025 kg, stored as 152.003 kg.
    const long long gramas = std::llround(pesoAbate * 1000);
    const long long centesimos = std::llround(percentual * 100);
    // For 155.9 kg less 2.5 %: 155900 × (10000 - 250) = 1520025000; adding 5000 and dividing by
    // 10000 gives 152003 g. Integer division truncates towards zero, hence the 5000 takes the sign
    // of n.
    const long long n = gramas * (10000 - centesimos); // grams × 10^-4
    const long long liquido = (n >= 0 ? n + 5000 : n - 5000) / 10000;
    return double(liquido) / 1000;
}

BaixaManualCarcacas::Resultado BaixaManualCarcacas::executar(const Parametros& p)
{
    Resultado r;
    Query& q = m_item;
    if (!q.Active())
        return r;
    // An edit left open is posted under the screen's normal rules. This is outside the try blocks
    // below, so an exception here leaves executar before any side is touched.
    if (editando(q))
        q.Post();
    const Variant volta = q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).Value();
    const int colSel = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int colId = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    // Keys are kept rather than record numbers, because the loop clears SELECIONADO and may reread
    // rows while it runs.
    std::vector<Variant> marcadas;
    for (int rec = 0; rec < q.RecordCount(); ++rec) {
        const Variant v = q.valueAt(rec, colSel);
        if (!v.isNull() && v.toDouble() == 1)
            marcadas.push_back(q.valueAt(rec, colId));
    }
    r.algumSelecionado = !marcadas.empty();
    zunda::db::Database& db = q.database();
    // The server's clock read once, then followed on this workstation's: one round trip less per side.
    const double inicio = r.algumSelecionado ? horaServidor() : 0;
    // Started right after the clock is read, since every DATA_BAIXA is that reading plus the time
    // elapsed here.
    QElapsedTimer relogio;
    relogio.start();
    {
        ItensHistoricoCamara::Lote lote(m_itens);
        int feitos = 0;
        for (const Variant& id : marcadas) {
            // Reports the sides finished before this one: with three ticked the calls give 0, 1
            // and 2, and the call after the loop gives 3.
            if (progresso)
                progresso(feitos, int(marcadas.size()));
            ++feitos;
            // In the item query's order; a side that left the chamber meanwhile is skipped.
            if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), id))
                continue;
            Lado lado;
            lado.idItem = q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat();
            lado.identificacao = q.FieldByName(QStringLiteral("LOTE_SEQ_BANDA")).AsString();
            // Both tests are needed: ConfirmacaoPesagem can leave "B" on a side without weight
            // after a failed weighing, and such a side may still be written off. A side with
            // weight but type "M" passes too.
            if (q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() > 0 &&
                q.FieldByName(QStringLiteral("TIPO_PESAGEM")).AsString() == QLatin1String("B")) {
                lado.situacao = Situacao::Bloqueada;
                lado.motivo = tr("Operação não permitida! Existem registros já baixados selecionados!");
                r.lados << lado;
                if (mensagem)
                    mensagem(lado.motivo, 27);
                // The later ticked sides are not visited and get no entry in the result.
                break;
            }
            // Read before the try block because the failure path needs it after the edit has been
            // cancelled.
            const double registro = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
            // Sampled before this side's own edit enters the cache. The row corrections below end
            // in CommitUpdates without ApplyUpdates, which is done only when no other change was
            // already waiting there.
            const bool pendentes = q.UpdatesPending();
            const double pesoAbate = q.FieldByName(QStringLiteral("PESO_ABATE")).AsFloat();
            const double liquido = pesoLiquido(pesoAbate, p.percentual);
            try {
                // An exception before the commit destroys this guard before the catch body starts,
                // so the messages and the reread below happen after the rollback.
                zunda::db::TransactionGuard transacao(db);
                if (!editando(q))
                    q.Edit();
                q.FieldByName(QStringLiteral("USUARIO_BAIXA")).SetAsString(p.usuario);
                q.FieldByName(QStringLiteral("TIPO_PESAGEM")).SetAsString(QStringLiteral("M"));
                // Elapsed milliseconds become a fraction of a day: 8640 ms adds 0.0001.
                q.FieldByName(QStringLiteral("DATA_BAIXA"))
                    .SetAsDateTime(inicio + double(relogio.elapsed()) / 86400000.0);
                q.FieldByName(QStringLiteral("QUEBRA_MANUAL")).SetAsFloat(p.percentual);
                q.FieldByName(QStringLiteral("ID_TABELA_PCP_TENDAL")).SetAsFloat(p.idTabelaPcp);
                q.FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(0);
                q.FieldByName(QStringLiteral("NOME_TERMINAL")).SetAsString(p.terminal);
                q.Post();
                // The query's own after-post may have stored the row already; then nothing is
                // pending.
                if (q.UpdatesPending()) {
                    q.ApplyUpdates();
                    q.CommitUpdates();
                }
                m_grava.Close();
                m_grava.ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetAsFloat(lado.idItem);
                m_grava.ParamByName(QStringLiteral("peso_liquido")).SetAsFloat(liquido);
                // Gross weight is derived, not measured: a tare of 3.5 kg and a net weight of
                // 152.003 kg give 155.503 kg.
                m_grava.ParamByName(QStringLiteral("peso_bruto")).SetAsFloat(p.tara + liquido);
                m_grava.ParamByName(QStringLiteral("tara")).SetAsFloat(p.tara);
                m_grava.ParamByName(QStringLiteral("id_registro_abate"))
                    .SetAsFloat(q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
                m_grava.ParamByName(QStringLiteral("banda"))
                    .SetAsFloat(q.FieldByName(QStringLiteral("BANDA")).AsFloat());
                m_grava.ExecSQL();
                Query just(QStringLiteral("Data_Base"));
                for (const QString& l : SqlCorrecoes::gravaJustificativa())
                    just.SQL().Add(l);
                just.ParamByName(QStringLiteral("JUSTIFIACATIVA")).SetAsString(p.justificativa);
                just.ParamByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).SetAsFloat(lado.idItem);
                just.ExecSQL();
                transacao.commit();
                // What the quartering and the justification stored; the row never writes them.
                if (!pendentes)
                    semRegras(q, [&] {
                        q.Edit();
                        q.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(liquido);
                        q.FieldByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(p.tara + liquido);
                        q.FieldByName(QStringLiteral("TARA")).SetAsFloat(p.tara);
                        // The column is optional in the item query. Only the row's copy is cut to
                        // 500 characters; the statement above received the whole text.
                        if (zunda::db::Field* f = q.FindField(QStringLiteral("JUSTIFICATIVA")))
                            f->SetAsString(p.justificativa.left(500));
                        q.Post();
                        q.CommitUpdates();
                    });
                lado.situacao = Situacao::Baixada;
            } catch (const zunda::Abort&) {
                // Refused by the screen's post rules, which told the operator already.
                lado.situacao = Situacao::Falhou;
                lado.motivo = tr("Recusada pelas regras da tela.");
            } catch (const Recusa& e) {
                lado.situacao = Situacao::Falhou;
                lado.motivo = e.texto();
                if (mensagem)
                    mensagem(lado.motivo, 27);
            } catch (const std::exception& e) {
                lado.situacao = Situacao::Falhou;
                lado.motivo = QString::fromUtf8(e.what());
                // The prefix goes only into the message; motivo stays bare for resumo.
                if (mensagem)
                    mensagem(tr("Erro: ") + lado.motivo, 16);
            }
            if (lado.situacao == Situacao::Falhou) {
                // Nothing of this side was stored: its rows show what the database holds, and it stays
                // ticked.
                try {
                    // An exception raised before Post leaves the row in edit, which has to end
                    // before the reread.
                    if (editando(q))
                        q.Cancel();
                    m_itens.relerRegistro(registro);
                    // The reread goes by slaughter record, not by item, so the row is located
                    // again by its own key before it is ticked.
                    if (q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"),
                                 Variant::fromDouble(lado.idItem)))
                        semRegras(q, [&] {
                            q.Edit();
                            q.FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(1);
                            q.Post();
                            if (!pendentes)
                                q.CommitUpdates();
                        });
                } catch (const std::exception&) {
                }
            }
            r.lados << lado;
        }
        if (progresso)
            progresso(int(marcadas.size()), int(marcadas.size()));
    }
    // What the database holds now: the stored weights as the quartering rounded them, and whatever other
    // workstations changed meanwhile.
    try {
        // A failure of this refresh is dropped: the outcome of each side is already settled in r.
        m_itens.atualizarAlterados();
    } catch (const std::exception&) {
    }
    // Back to the row that was current at the start, as the loop moved the shared cursor.
    q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), volta);
    if (!r.algumSelecionado && mensagem)
        mensagem(tr("É Necessário Selecionar os Registros para a Baixa!"), 27);
    return r;
}

// At most ten reasons are listed while the counter goes on: twelve sides not written off give ten
// lines and "... e mais 2.". Their total is known only after the loop, so it is inserted at index
// 1, under the first line.
QString BaixaManualCarcacas::resumo(const Resultado& r)
{
    QStringList linhas;
    linhas << tr("Meias carcaças baixadas: %1.").arg(r.baixadas());
    int naoBaixadas = 0;
    for (const Lado& l : r.lados)
        if (l.situacao != Situacao::Baixada && ++naoBaixadas <= 10)
            linhas << QStringLiteral("%1: %2").arg(l.identificacao, l.motivo);
    if (naoBaixadas > 0)
        linhas.insert(1, tr("Não baixadas: %1.").arg(naoBaixadas));
    if (naoBaixadas > 10)
        linhas << tr("... e mais %1.").arg(naoBaixadas - 10);
    return linhas.join(QLatin1Char('\n'));
}
