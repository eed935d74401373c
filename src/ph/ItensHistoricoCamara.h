#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "db/Query.h"

namespace zunda::db {
class UpdateSQL;
} // namespace zunda::db

// The half carcasses of one chamber history and the rules that store them, without any window: the
// item query (cached updates, applied at each post), the post rules (pending master changes saved first,
// collection moments stamped by the first pH, a stored pH kept when only the weight changed, shipped or
// boned carcasses keep their pH, a pH outside the column's range refused, the weighing check copied to
// the other side), the write of only the columns the operator changed with a check that nobody changed
// them meanwhile, and the refresh that shows what the database holds afterwards.
//
// Refusals are thrown as Recusa (nothing stored, the row back as it was); the screen shows them.
class ItensHistoricoCamara
{
public:
    explicit ItensHistoricoCamara(QObject* parent);
    ~ItensHistoricoCamara();
    ItensHistoricoCamara(const ItensHistoricoCamara&) = delete;
    ItensHistoricoCamara& operator=(const ItensHistoricoCamara&) = delete;

    zunda::db::Query& query() const { return *m_itens; }
    zunda::db::UpdateSQL& atualizacao() const { return *m_update; }

    // The master record (chamber history) whose collection moments the first pH stamps, and how its
    // pending changes are saved before an item is stored.
    void setMestre(zunda::db::Query* mestre, std::function<void()> gravarMestre);

    // Saves the master's pending changes now, as a save of their own. A caller that stores an item inside
    // a transaction of its own calls this first: the master's save commits whatever transaction is open,
    // so run from the item's post rules it would commit the caller's transaction half done.
    void gravarMestrePendente();

    // Opens the items of a history, on the first row.
    void abrir(double idHistoricoAberturaCamara);

    // Post rules of the item query (its BeforePost); throws Recusa.
    void antesDeGravar();
    // After an item post: stores the row (and the other side's weighing check) in one transaction and
    // shows what the database holds. Throws Recusa when another workstation changed the same column
    // meanwhile (the row then shows the stored values).
    void depoisDeGravar();

    // Readings that wait in the cache because the connection was lost: stored once the connection is
    // back (reconnecting when needed). True when something was stored now.
    bool gravarPendentes();
    bool pendentes() const { return m_itens->Active() && m_itens->UpdatesPending(); }
    // Drops what waits in the cache (the operator chose to).
    void descartarPendentes();
    // Where a notice for the operator goes (a reading stored after the connection came back).
    void setInformar(std::function<void(const QString&)> informar) { m_informar = std::move(informar); }

    // The tare of the carcass's species group in its company, else padrao (kg).
    static double tara(double idRegistroAbate, double padrao);

    // Position kept around a reload.
    void guardarPosicao();
    void reabrirNaPosicao();
    // Re-reads the rows written since the last read (by this screen, by other workstations, by the
    // database's reclassification) as a full reload would, keeping the position and the ticks.
    void atualizarAlterados();
    // Re-reads the rows of one slaughter record whatever their version (after a save that was rolled
    // back, the rows show what the database holds again).
    void relerRegistro(double idRegistroAbate);

    // Selection ticks: 1 every row, 0 none, -1 the opposite of each. A tick is never written.
    void marcarLinhas(int modo);
    // The operator ticked or unticked one row: its post is no pH change to show.
    void marcouLinha();

    // True while the query moves for the rules' own reasons (no operator choice of a row).
    bool quieto() const { return m_quieto; }

    // A run over many rows (the write-off unticking the sides it wrote off): while it lives the query
    // moves for the rules' own reasons, and each post stores its row without reading the changed rows
    // back; the caller refreshes once at the end (atualizarAlterados).
    class Lote
    {
    public:
        explicit Lote(ItensHistoricoCamara& itens);
        ~Lote();
        Lote(const Lote&) = delete;
        Lote& operator=(const Lote&) = delete;

    private:
        ItensHistoricoCamara& m_itens;
        bool m_quietoAntes;
        bool m_loteAntes;
    };

private:
    class Quieto;
    // A row whose change waits in the cache for the server: the columns the screen writes, each with the
    // value read from the database and the value waiting to be stored.
    struct Pendente
    {
        zunda::db::Variant id;
        std::vector<std::tuple<int, zunda::db::Variant, zunda::db::Variant>> colunas; // column, read, new
    };
    // What waits: the rows posted to the cache, and the row being edited (a reading whose post could not
    // run its rules without the server: it is posted, with them, once the server answers).
    struct Guardados
    {
        std::vector<Pendente> linhas;
        bool emEdicao = false;
        zunda::db::Variant idEdicao;
        std::vector<std::pair<int, zunda::db::Variant>> valoresEdicao;
    };
    // Takes the waiting changes out of the cache (the rows get back the values read; the edit is
    // cancelled), so that what the database holds can be written into the cache and marked as stored
    // without marking them too.
    Guardados tirarPendentes();
    // Puts the rows back over the rows as they are now: the values read become the rows' old values again
    // (the write still finds a change another workstation made meanwhile), the waiting values their new.
    void reporPendentes(const Guardados& g);
    // Then the row being edited, in edit again with its values (the query stands on it).
    void reporEdicao(const Guardados& g);
    void regrasAntesDeGravar();
    // releitura (closed, its statement and parameters set): the changed rows read back with the store.
    bool gravarLinha(zunda::db::Query* releitura = nullptr);
    // The read of the rows written since the last read (atualizarAlterados), and what it read applied.
    void prepararReleitura(zunda::db::Query& lidos) const;
    void aplicarReleitura(zunda::db::Query& lidos);
    QStringList colunasAlteradas() const;
    // The oldest transaction running now (see SqlDigitacaoPHDetalhe::horizonteTransacao).
    QString horizonteAtual() const;
    QList<zunda::db::Variant> linhasMarcadas() const;
    // Writes rows read from the database into the cache; false when a row is not held (then the whole
    // chamber was read again).
    bool aplicarLidos(zunda::db::Query& lidos);
    void remarcar(const QList<zunda::db::Variant>& ids);
    bool mestreAfetaClassificacao() const;

    // The item query is a child of the parent given (the screen's), which may delete it before this
    // object goes: followed, never assumed alive.
    QPointer<zunda::db::Query> m_itens;
    std::unique_ptr<zunda::db::UpdateSQL> m_update;
    zunda::db::Query* m_mestre = nullptr;
    std::function<void()> m_gravarMestre;
    std::function<void(const QString&)> m_informar;
    zunda::db::Bookmark m_posicao;

    bool m_quieto = false;
    bool m_lote = false;                  // a Lote is running: no read-back after each post
    bool m_selecionandoRegistros = false; // batch tick loops: posts stay in the screen
    bool m_atualizandoPH = true;          // a stored pH change shows the database's classification
    bool m_selecionandoRegistro = false;  // the post only ticked a row
    bool m_algumMarcado = false;          // some row's SELECIONADO may be 1
    bool m_recarregarTudo = false;        // the master save may have reclassified every item
    bool m_conferirMudou = false;
    bool m_reconectou = false; // the connection was opened again for this post
    int m_reconexoesAntes = 0; // the connection's reconnections when this post began
    double m_registroDoPost = 0;
    // The oldest transaction that was still running at the last read (an xid8 as text): the next read of
    // changed rows reads what every transaction from it on wrote.
    QString m_horizonte = QStringLiteral("0");
};
