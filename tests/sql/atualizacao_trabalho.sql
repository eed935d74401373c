-- A day's work on the demo database of an older install, done as the operators do it from the screens
-- (their own logins, the statements and stored routines the screens use): chamber histories and their
-- items, pH readings, a weighing, a weighing reversed, a manual write-off, a manual anomaly, a hock label
-- second copy and a lot movement. Run by tst_install_atualizacao.sh before the upgrade; the psql
-- variables operador and supervisor are the logins' conninfos, dia the slaughter day.
\set ON_ERROR_STOP 1
\connect :operador
CALL zunda.set_nls_parameters();
CALL pkg_zunda.set_empresa(1);
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
SELECT min(id_historico_abertura_camara) AS hist FROM zunda_pec.historico_abertura_camara
 WHERE id_linha_producao = 1 \gset
CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:hist);
UPDATE zunda_pec.historico_abertura_camara
   SET data_inicio_coleta = LOCALTIMESTAMP, id_entidade_funcionario = 3
 WHERE id_historico_abertura_camara = :hist;

-- pH readings of the first twelve sides, as the collection screen's item statement stores them.
UPDATE zunda_pec.historico_abertura_camara_item i SET valor_ph = 5.40 + (k.n % 9) * 0.07
  FROM (SELECT id_hist_abertura_camara_item AS id, row_number() OVER (ORDER BY id_registro_abate, banda) AS n
          FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist) k
 WHERE i.id_hist_abertura_camara_item = k.id AND k.n <= 12;

-- Sides in key order: 1 weighed, 2 weighed and reversed, 3 written off, 4 a second copy of its label.
SELECT id_hist_abertura_camara_item AS item1, id_registro_abate AS reg1, banda AS banda1
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate, banda OFFSET 0 LIMIT 1 \gset
SELECT id_hist_abertura_camara_item AS item2, id_registro_abate AS reg2, banda AS banda2
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate, banda OFFSET 2 LIMIT 1 \gset
SELECT id_hist_abertura_camara_item AS item3
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate, banda OFFSET 4 LIMIT 1 \gset

-- The weighing: the screen stamps the side, then calls the quartering routine.
UPDATE zunda_pec.historico_abertura_camara_item
   SET id_tabela_pcp_tendal = 1, usuario_pesagem = current_user, tipo_pesagem = 'B', nome_terminal = 'TESTE'
 WHERE id_hist_abertura_camara_item = :item1;
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:item1, 131.7, 128.5, 3.2, :reg1, :banda1);
UPDATE zunda_pec.historico_abertura_camara_item
   SET id_tabela_pcp_tendal = 1, usuario_pesagem = current_user, tipo_pesagem = 'B', nome_terminal = 'TESTE'
 WHERE id_hist_abertura_camara_item = :item2;
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:item2, 140.2, 137.0, 3.2, :reg2, :banda2);
-- The reversal of the second one.
CALL pkg_quarteio.estorna_quart_aut_abert_camara(:reg2, :banda2);

-- A manual anomaly with its sequence, and the carcass reclassified.
INSERT INTO zunda_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, motivo_desclassificacao,
    resultado_classificacao, ponto_controle, banda, manual)
VALUES (nextval('zunda_pec.sq_historico_anomalia'), :reg1, 'HEMA', 'NE', 'CAM', 'A', 1);
CALL pkg_registro_abate.classifica_ph(:reg1, 1);

-- The hock label's second copy of the weighed side: its mark on the record, the copy row of its lot, and
-- the layout's use; a movement on the lot's current account.
SELECT min(id_lote_entrada) AS lote FROM zunda_pcp.quarteio WHERE id_registro_abate = :reg1 \gset
UPDATE zunda_pec.registro_abate SET imprimiu = 1, segunda_via = 1, usuario_segunda_via = current_user
 WHERE id_registro_abate = :reg1;
INSERT INTO zunda_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao) VALUES (:lote, 1, 'TESTE');
CALL pkg_layout_exp.setar_data_utilizacao(1);
CALL pkg_conta_corrente_lote.incluir(:lote, NULL, 3, 10, 'x', NULL, 20.0, :lote, 7, 'REP', 'S', 0);

-- The manual write-off, by the supervisor (who may write off).
\connect :supervisor
CALL zunda.set_nls_parameters();
SELECT 1 / (situacao = 'B')::int AS baixa_ok
  FROM pkg_historico_abertura_camara.baixa_manual(jsonb_build_array(jsonb_build_object('id', :item3, 'peso_liquido', 0)),
       2.5, 3, 1, 'TESTE', 'Balança parada');
-- The chamber released.
UPDATE zunda_pec.historico_abertura_camara SET liberada = 1, data_liberacao = LOCALTIMESTAMP,
       usuario_liberacao = current_user
 WHERE id_historico_abertura_camara = :hist;
