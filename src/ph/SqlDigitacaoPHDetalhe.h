#pragma once

#include <QStringList>

// Statements of the pH collection screen, one line a list entry, built apart from the screen so their
// shape is checked without a display. Every statement carries the screen's tag "/*PRG# 8011*/".
namespace SqlDigitacaoPHDetalhe {

// Items of one chamber history: one selection per side joined with UNION ALL, ordered by lot/sequence/
// side and destination. Parameter :id_historico_abertura_camara. Each row carries its version (changed by
// every write) and the transaction that wrote it; with alterados only the rows of the slaughter records
// with an item written by a transaction from :transacao on (an xid8 as text) are read (a record's
// classification shows on both its sides), unordered, with the same columns computed as the full
// statement computes them, and the oldest transaction still running then (horizonte_transacao), where
// the next read of changed rows starts.
QStringList itens(bool alterados = false);
// The oldest transaction running now (an xid8 as text): taken before a full read, the first read of
// changed rows starts there.
QStringList horizonteTransacao();
// The rows of one slaughter record of the history (:id_historico_abertura_camara, :id_registro_abate),
// as itens() reads them.
QStringList itensDoRegistro();
// Modify statement of the items (there is no insert and no delete) for the columns named: each is
// written only where the database still holds the value the screen read (:OLD_<column>) or already
// holds the value written.
QStringList modificaItem(const QStringList& colunas);
// Company cattle parameters (:codigo_empresa).
QStringList parametroGado();
// Tare of the carcass's species group in its company (:p_id_registro_abate).
QStringList taraGrupoEspecie();
// Shipped and boned/cancelled entry lots of a half carcass's quarters (:id_hist_abertura_camara_item,
// 0 = every item; :id_historico_abertura_camara).
QStringList validaRegistroExpedidos();
// pH stored for a slaughter record and side in any chamber history (:id_registro_abate, :banda).
QStringList phArmazenado();
// Weighing-check flag copied to the other side of the carcass.
QStringList conferirOutraBanda();
// Manual anomalies of a carcass side (:id_registro_abate, :banda = 'A', 'B' or 'AB').
QStringList historicoAnomalia();
// Inspector lookup: employees with code and name.
QStringList pesquisaInspetor();
// Chamber lookup.
QStringList pesquisaCamara();

// Company and weighing-check setting of the history's production line (:id_linha_producao).
QStringList linhaProducao();

} // namespace SqlDigitacaoPHDetalhe
