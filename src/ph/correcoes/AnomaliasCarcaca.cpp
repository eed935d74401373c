/*
 * Adds and removes manual anomalies of a carcass side and has the side classified again when they
 * change. One query, m_anomalias, is shared with the screen: abrir binds it to a record and side,
 * and inserir and excluirMotivo reopen it to look a motive up before they write. The two runs over
 * the ticked rows turn each row into a side code and hand it to those methods, so each row's
 * change is stored in a transaction of its own. classificar opens no transaction and relies on its
 * caller's.
 */
#include "ph/correcoes/AnomaliasCarcaca.h"

#include <QCoreApplication>

#include "db/Database.h"
#include "db/Query.h"
#include "library/U_ZUNDA.h"
#include "ph/Recusa.h"
#include "ph/correcoes/SqlCorrecoes.h"
#include "ph/SqlDigitacaoPHDetalhe.h"

using zunda::db::Query;
using zunda::db::Variant;

// banda is ignored when porBanda is false. With porBanda only 1 gives "A"; every other number, 0
// included, gives "B".
QString AnomaliasCarcaca::codigoBanda(bool porBanda, int banda)
{
    if (!porBanda)
        return QStringLiteral("AB");
    return banda == 1 ? QStringLiteral("A") : QStringLiteral("B");
}

// The comparison is exact, so "a" gives 0 just as "AB" does. For a single side it undoes
// codigoBanda: 2 becomes "B", and "B" becomes 2 again.
int AnomaliasCarcaca::bandaDoCodigo(const QString& codigo)
{
    if (codigo == QLatin1String("A"))
        return 1;
    if (codigo == QLatin1String("B"))
        return 2;
    return 0;
}

void AnomaliasCarcaca::abrir(const QString& codigoBanda, double idRegistroAbate)
{
    // Closed before the parameters change, so that Open runs the statement for the new side. The
    // query stays open there, which the Locate calls after abrir need.
    m_anomalias.Close();
    m_anomalias.ParamByName(QStringLiteral("banda")).SetAsString(codigoBanda);
    m_anomalias.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    m_anomalias.Open();
}

void AnomaliasCarcaca::inserir(const QStringList& motivos, const QString& codigoBanda, double idRegistroAbate,
                               const QString& pontoControle, double idItem, double idHistorico)
{
    // The side's new anomalies and its classification computed again are stored together.
    zunda::db::TransactionGuard t(zunda::db::Database::ByAlias(QStringLiteral("Data_Base")));
    bool inseriu = false;
    for (const QString& motivo : motivos) {
        // Reopened for each motive, so the search also covers what earlier passes inserted: with
        // the list X, X the first pass stores X and the second finds it and skips.
        abrir(codigoBanda, idRegistroAbate);
        if (m_anomalias.Locate(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), zunda::db::Variant(motivo)))
            continue;
        // Shipped, boned or cancelled carcasses get no new anomaly.
        Query v(QStringLiteral("Data_Base"));
        // Reached only for a motive about to be inserted: when the side already has all the
        // motives, the call ends without a refusal, whatever the state of the carcass.
        v.SQL().Add(SqlDigitacaoPHDetalhe::validaRegistroExpedidos());
        v.ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetAsFloat(idItem);
        v.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistorico);
        v.Open();
        // One flagged row is enough to refuse, and no rows means no refusal. The throw leaves
        // before t.commit(), so motives inserted earlier in this call are not committed either.
        for (v.First(); !v.Eof(); v.Next()) {
            if (v.FieldByName(QStringLiteral("EXPEDIDO")).AsInteger() == 1)
                throw Recusa(QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                                         "Operação não permitida! Carcaça já foi Expedida!"));
            if (v.FieldByName(QStringLiteral("CANCELADO")).AsInteger() == 1)
                throw Recusa(QCoreApplication::translate(
                    "TF_DigitacaoPHDetalhe",
                    "Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!"));
        }
        Query ins(QStringLiteral("Data_Base"));
        ins.SQL().Add(SqlCorrecoes::insereAnomalia());
        ins.ParamByName(QStringLiteral("ID_HISTORICO_ANOMALIA"))
            .SetAsFloat(zunda::ProximoValorSequencia(QStringLiteral("ZUNDA_PEC.SQ_HISTORICO_ANOMALIA")));
        ins.ParamByName(QStringLiteral("ID_REGISTRO_ABATE")).SetAsFloat(idRegistroAbate);
        ins.ParamByName(QStringLiteral("MOTIVO_DESCLASSIFICACAO")).SetAsString(motivo);
        ins.ParamByName(QStringLiteral("RESULTADO_CLASSIFICACAO")).SetAsString(QStringLiteral("NE"));
        ins.ParamByName(QStringLiteral("PONTO_CONTROLE")).SetAsString(pontoControle);
        ins.ParamByName(QStringLiteral("BANDA")).SetAsString(codigoBanda);
        ins.ParamByName(QStringLiteral("MANUAL")).SetAsInteger(1);
        ins.ExecSQL();
        inseriu = true;
    }
    // Runs once after the loop, not per motive, and not at all when every motive was skipped,
    // since the anomalies are then unchanged.
    if (inseriu)
        classificar(idRegistroAbate, codigoBanda);
    t.commit();
}

// The side goes to the statement as a number, so "AB" arrives as 0. It must run after the anomaly
// rows are written and before the commit, or the classification would be stored apart from the
// change.
void AnomaliasCarcaca::classificar(double idRegistroAbate, const QString& codigoBanda)
{
    Query c(QStringLiteral("Data_Base"));
    c.SQL().Add(SqlCorrecoes::classificaPH());
    c.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    c.ParamByName(QStringLiteral("banda")).SetAsFloat(bandaDoCodigo(codigoBanda));
    c.ExecSQL();
}

// The row is deleted by its id alone; record and side serve only the new classification, so they
// must be those of that row. m_anomalias is not reopened here.
void AnomaliasCarcaca::excluir(double idHistoricoAnomalia, double idRegistroAbate, const QString& codigoBanda)
{
    zunda::db::TransactionGuard t(zunda::db::Database::ByAlias(QStringLiteral("Data_Base")));
    Query d(QStringLiteral("Data_Base"));
    d.SQL().Add(SqlCorrecoes::excluiAnomalia());
    d.ParamByName(QStringLiteral("id_historico_anomalia")).SetAsFloat(idHistoricoAnomalia);
    d.ExecSQL();
    classificar(idRegistroAbate, codigoBanda);
    t.commit();
}

bool AnomaliasCarcaca::excluirMotivo(const QString& motivo, const QString& codigoBanda,
                                     double idRegistroAbate)
{
    abrir(codigoBanda, idRegistroAbate);
    if (!m_anomalias.Locate(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), zunda::db::Variant(motivo)))
        return false;
    // The id and the side both come from the row Locate stopped on, so the classification is
    // computed for the side stored with the deleted anomaly. One call removes one row.
    excluir(m_anomalias.FieldByName(QStringLiteral("ID_HISTORICO_ANOMALIA")).AsFloat(), idRegistroAbate,
            m_anomalias.FieldByName(QStringLiteral("BANDA")).AsString());
    return true;
}

// The answer is the first column of the first row: 1 means yes, and any other number or an empty
// result means no.
bool AnomaliasCarcaca::quarteadaOuConferida(double idRegistroAbate)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlCorrecoes::validaCarcacaQuarteada());
    q.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

namespace {

// A null tick counts as not ticked.
bool marcada(const zunda::db::Query& itens, int rec, int colSel)
{
    const Variant v = itens.valueAt(rec, colSel);
    return !v.isNull() && v.toDouble() == 1;
}

} // namespace

bool AnomaliasCarcaca::variosSelecionados(const Query& itens)
{
    const int col = itens.fieldIndex(QStringLiteral("SELECIONADO"));
    int n = 0;
    // A negative column index skips the loop and gives false. marcada adds 0 or 1, so with ticks
    // in rows 0 and 3 the loop ends after row 3.
    for (int rec = 0; col >= 0 && rec < itens.RecordCount() && n < 2; ++rec)
        n += marcada(itens, rec, col);
    return n > 1;
}

void AnomaliasCarcaca::inserirNosSelecionados(const Query& itens, const QStringList& motivos, bool porBanda,
                                              const QString& pontoControle, double idHistorico,
                                              const Progresso& progresso)
{
    const int colSel = itens.fieldIndex(QStringLiteral("SELECIONADO"));
    const int colBanda = itens.fieldIndex(QStringLiteral("BANDA"));
    const int colRegistro = itens.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"));
    const int colItem = itens.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    const int total = itens.RecordCount();
    for (int rec = 0; rec < total; ++rec) {
        const int banda = itens.valueAt(rec, colBanda).toInt();
        // With porBanda false both sides of a carcass map to "AB", so the side-1 row stands for
        // the carcass and a ticked side-2 row adds nothing by itself.
        if (marcada(itens, rec, colSel) && (porBanda || banda == 1))
            inserir(motivos, codigoBanda(porBanda, banda), itens.valueAt(rec, colRegistro).toDouble(),
                    pontoControle, itens.valueAt(rec, colItem).toDouble(), idHistorico);
        // Unticked rows are reported too, so a run that completes ends at total of total. The test
        // is needed because calling an empty std::function throws.
        if (progresso)
            progresso(rec + 1, total);
    }
}

void AnomaliasCarcaca::excluirDosSelecionados(const Query& itens, const QString& motivo, bool porBanda,
                                              const Progresso& progresso)
{
    const int colSel = itens.fieldIndex(QStringLiteral("SELECIONADO"));
    const int colBanda = itens.fieldIndex(QStringLiteral("BANDA"));
    const int colRegistro = itens.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"));
    const int total = itens.RecordCount();
    for (int rec = 0; rec < total; ++rec) {
        // No side-1 condition is needed here: with porBanda false the second row of a carcass
        // looks up "AB" again, and if the motive is already gone excluirMotivo just returns false,
        // which is ignored.
        if (marcada(itens, rec, colSel))
            excluirMotivo(motivo, codigoBanda(porBanda, itens.valueAt(rec, colBanda).toInt()),
                          itens.valueAt(rec, colRegistro).toDouble());
        if (progresso)
            progresso(rec + 1, total);
    }
}
