#pragma once

#include <QString>
#include <QStringList>

// Statements of the chamber history list, built apart from the screen. Every statement carries the
// list's tag "/*PRG# 8010*/".
namespace SqlDigitacaoPH {

// The chamber histories of a production line and slaughter date (:id_linha_producao, :data_abate), with
// the line's description, the chamber's code and description, the inspector's code and name, the
// print mark (0) and the chamber's figures (LIDAS, TOTAL_BANDAS, FORA_LIMITE in % of those read,
// MEDIA_PH, COLETA_COMPLETA), ordered by chamber code.
QString historicos();
// The figures of one chamber history (:id_historico_abertura_camara), as the list shows them.
QString figuras();
// The same columns for one chamber history (:id_historico_abertura_camara).
QString historico();
// Modify statement of the chamber history (there is no insert and no delete).
QString modificaHistorico();
// The same for the columns named only: each written where the database still holds the value read
// (:OLD_<column>) or already holds the value written; the collection moments are written as they are.
QString modificaHistorico(const QStringList& colunas);
// The columns the modify statement writes.
QStringList colunasHistorico();
// Active slaughter lines of the companies the operator may see, the session's company first.
QString linhasProducao();
// Entry lots of the quarters of a history's sides (:id_historico_abertura_camara;
// :id_hist_abertura_camara_item, 0 = every item of the history).
QString validaRegistroExpedidos();
// Slaughter records stored in a chamber (side A or B) slaughtered on or after a date (:ID_CAMARA,
// :DATA_ABATE).
QString validaRegistrosLiberados();
// Server routines: the day's histories of a line, the items of a history, the pH declassification of a
// history by maturation time.
QString geraHistorico();
QString geraItens();
QString desclassificaMaturacao();
// Report statements: the histories marked for printing (key 0 of the IN-list work rows), and the half
// carcasses of one history (filled sheet) or the chamber's records of the day (collection sheet), with
// the markers the print dialog replaces by the sort order.
QString relatorio();
QString relatorioItem();

} // namespace SqlDigitacaoPH
