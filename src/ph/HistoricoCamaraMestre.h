#pragma once

#include <QObject>

#include <memory>

namespace zunda::db {
class Query;
class UpdateSQL;
} // namespace zunda::db

// One chamber history as the chamber history list hands it to the pH collection screen: the history
// with its line, chamber and inspector, cached updates written through its modify statement, and the
// list's rules for a post (chamber and inspector ids from their codes, the maturation flag refused once
// carcasses were shipped or boned, the pH declassification re-evaluated when maturation or the chamber's
// closing and opening change). Used to open the screen on a history id.
class HistoricoCamaraMestre : public QObject
{
    Q_OBJECT
public:
    explicit HistoricoCamaraMestre(QObject* parent = nullptr);
    ~HistoricoCamaraMestre() override;

    void abrir(double idHistoricoAberturaCamara);
    zunda::db::Query* query() const { return m_query; }

private:
    void antesDeGravar(zunda::db::Query& q);
    void depoisDeGravar(zunda::db::Query& q);

    zunda::db::Query* m_query;
    std::unique_ptr<zunda::db::UpdateSQL> m_update;
    bool m_reclassificar = false;
};
