#pragma once

#include <QStringList>

// Statements of the corrections on the pH collection screen (disqualification anomalies, weighing check,
// reversal, manual write-off), one line a list entry, built apart from the screens. Values always reach
// the server as parameters.
namespace SqlCorrecoes {

// Active disqualification motives the carcass side does not have yet (:id_registro_abate, :banda = 'A',
// 'B' or 'AB'); camara / ph restrict them to the motives offered at that control point.
QStringList motivosDesclassificacao(bool camara, bool ph);
// Deletes one anomaly (:id_historico_anomalia).
QStringList excluiAnomalia();
// Recomputes the pH classification of a slaughter record and side (:id_registro_abate, :banda 1, 2 or 0
// for the whole carcass).
QStringList classificaPH();
// Inserts one manual anomaly (the update object's insert statement).
QStringList insereAnomalia();
// 1 possui_quarteio when the carcass (:id_registro_abate) has a quarter in force or a weighing check.
QStringList validaCarcacaQuarteada();

// The operator's own last weighing in force in a chamber history (:id_historico_abertura_camara).
QStringList ultimaPesagem();
// The label of a weighed side in a chamber history (:id_registro_abate, :banda,
// :id_historico_abertura_camara).
QStringList etiqueta();
// Reverses the weighing of a side (:id_registro_abate, :banda).
QStringList estorno();

// The manual write-off of a batch of sides (:lados, the JSON list of what the screen read of each;
// :percentual, :tara, :id_tabela_pcp, :nome_terminal, :justificativa): one row a side handled, with its
// outcome (ID_HIST_ABERTURA_CAMARA_ITEM, SITUACAO, MOTIVO).
QStringList baixaManual();

} // namespace SqlCorrecoes
