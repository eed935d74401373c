#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zunda::db {
class Query;
} // namespace zunda::db

// Manual disqualification anomalies of a carcass side and the weighing-check rule, without widgets. An
// anomaly belongs to a slaughter record and to a side code: "A" (side 1), "B" (side 2), or "AB" (the whole
// carcass) when the company does not disqualify per side.
class AnomaliasCarcaca
{
public:
    // anomalias is the screen's anomaly query (statement SqlDigitacaoPHDetalhe::historicoAnomalia()).
    explicit AnomaliasCarcaca(zunda::db::Query& anomalias) : m_anomalias(anomalias) {}

    // The side code of a side: "AB" when the company does not disqualify per side.
    static QString codigoBanda(bool porBanda, int banda);
    // The side of a side code for the classification: 1 for "A", 2 for "B", 0 for any other.
    static int bandaDoCodigo(const QString& codigo);

    // Shows the anomalies of one carcass side.
    void abrir(const QString& codigoBanda, double idRegistroAbate);

    // Adds the motives the carcass side does not have yet, in order, at the control point "CAM" or "PH",
    // and recomputes the side's classification, all as one change. Before each new anomaly the carcass's item
    // (idItem of chamber history idHistorico) must be neither shipped nor boned or cancelled: otherwise
    // Recusa with the message, and nothing more is added. A motive the side already has is skipped.
    void inserir(const QStringList& motivos, const QString& codigoBanda, double idRegistroAbate,
                 const QString& pontoControle, double idItem, double idHistorico);

    // Removes one anomaly and recomputes the classification of the record and side, as one change.
    static void excluir(double idHistoricoAnomalia, double idRegistroAbate, const QString& codigoBanda);
    // Removes the anomaly of that motive from the carcass side, when it has one; true when removed.
    bool excluirMotivo(const QString& motivo, const QString& codigoBanda, double idRegistroAbate);

    // Runs over the ticked rows (SELECIONADO = 1) of the item query (statement
    // SqlDigitacaoPHDetalhe::itens()); progresso after each row with the rows done and the total.
    using Progresso = std::function<void(int feitos, int total)>;
    // More than one row ticked (counting stops at the second).
    static bool variosSelecionados(const zunda::db::Query& itens);
    // The motives added to every ticked row as inserir does: per side when the company disqualifies per
    // side, else a whole-carcass anomaly through the carcass's side-1 row only. A Recusa ends the run
    // (the rows before it keep their anomalies).
    void inserirNosSelecionados(const zunda::db::Query& itens, const QStringList& motivos, bool porBanda,
                                const QString& pontoControle, double idHistorico, const Progresso& progresso);
    // The anomaly of that motive removed from the side of every ticked row that has one.
    void excluirDosSelecionados(const zunda::db::Query& itens, const QString& motivo, bool porBanda,
                                const Progresso& progresso);

    // The carcass has a quarter in force or a weighing check: its "Conferir" flag may not change.
    static bool quarteadaOuConferida(double idRegistroAbate);

private:
    static void classificar(double idRegistroAbate, const QString& codigoBanda);

    zunda::db::Query& m_anomalias;
};
