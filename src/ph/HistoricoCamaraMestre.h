#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "db/Query.h"

namespace zunda::db {
class UpdateSQL;
} // namespace zunda::db

// The chamber history master: the histories of a production line and slaughter date (the list), or one
// history by its id (the collection screen opened on a history), with the line, chamber and inspector,
// written through the history's modify statement, and the rules of a post:
// - the chamber and inspector ids follow their codes;
// - the maturation flag is frozen once carcasses of the chamber were shipped or boned;
// - a release is stamped with the server's moment and the database user, and cannot be taken back while
//   the chamber stores carcasses slaughtered today or later (the row goes back to released);
// - the row and the re-evaluation of the history's pH declassification by maturation time are stored
//   in one transaction.
// Refusals are shown through the aviso function and end the post silently; regrasAntesDeGravar throws
// them as Recusa.
class HistoricoCamaraMestre : public QObject
{
    Q_OBJECT
public:
    using Aviso = std::function<void(const QString& texto)>;

    // Over a query and update object the caller owns (the list's MainTable); the caller runs
    // depoisDeGravar from its own after-post handler. The query may go before this object (a sibling
    // created earlier under the same form): the rules then have nothing left to unhook.
    HistoricoCamaraMestre(zunda::db::Query* query, zunda::db::UpdateSQL* update, Aviso aviso,
                          QObject* parent = nullptr);
    // With a query of its own, whose posts run both rules.
    explicit HistoricoCamaraMestre(Aviso aviso = {}, QObject* parent = nullptr);
    ~HistoricoCamaraMestre() override;

    void abrirLinhaData(double idLinhaProducao, double dataAbate);
    // Throws when no such history exists.
    void abrir(double idHistoricoAberturaCamara);
    zunda::db::Query* query() const { return m_query.data(); }

    // The post rules; throws Recusa (the row stays in edit, or goes back to its values for the release).
    void regrasAntesDeGravar();
    // Stores the posted row and reclassifies the history's pH, all in one transaction.
    void depoisDeGravar();

private:
    void ligar(bool depoisTambem);

    // The list's query is not ours: it is followed, never assumed alive when this object goes.
    QPointer<zunda::db::Query> m_query;
    std::unique_ptr<zunda::db::UpdateSQL> m_updateProprio;
    zunda::db::UpdateSQL* m_update;
    Aviso m_aviso;
};
