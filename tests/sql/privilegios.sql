-- Set-up of the privilege matrix (privilegios.tsv), run as the administrator on a fresh copy of the
-- template. Leaves the ids the matrix statements use in psql variables (\gset) for the runner.
\set ON_ERROR_STOP 1
SELECT max(data_abate) AS dia FROM zunda_pec.registro_abate WHERE id_linha_producao = 1 \gset
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(3, :'dia');
SELECT min(id_historico_abertura_camara) AS hist FROM zunda_pec.historico_abertura_camara WHERE id_linha_producao = 1 \gset
SELECT min(id_historico_abertura_camara) AS hist2 FROM zunda_pec.historico_abertura_camara WHERE id_linha_producao = 3 \gset
CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:hist);
CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:hist2);
-- item/reg/banda: a side nobody weighed; pitem/preg/pbanda: a weighed side; item2/reg2: company 2.
SELECT id_hist_abertura_camara_item AS item, id_registro_abate AS reg, banda
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate, banda LIMIT 1 \gset
SELECT id_hist_abertura_camara_item AS pitem, id_registro_abate AS preg, banda AS pbanda
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate DESC, banda LIMIT 1 \gset
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:pitem, 133.5, 130.5, 3.0, :preg, :pbanda);
SELECT min(id_lote_entrada) AS lote FROM zunda_pcp.quarteio WHERE id_registro_abate = :preg \gset
SELECT id_hist_abertura_camara_item AS item2, id_registro_abate AS reg2, banda AS banda2
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist2
 ORDER BY id_registro_abate, banda LIMIT 1 \gset
-- An anomaly the system recorded (not manual) and a manual one of the weighed carcass.
INSERT INTO zunda_pec.historico_anomalia (id_registro_abate, motivo_desclassificacao, resultado_classificacao,
    ponto_controle, banda, manual) VALUES (:reg, 'CONT', 'NE', 'CUR', 'AB', 0) RETURNING id_historico_anomalia AS anom_auto \gset
INSERT INTO zunda_pec.historico_anomalia (id_registro_abate, motivo_desclassificacao, resultado_classificacao,
    ponto_controle, banda, manual) VALUES (:reg, 'HEMA', 'NE', 'CAM', 'A', 1) RETURNING id_historico_anomalia AS anom \gset
-- Scale item 1 detects its port; item 2 does not.
UPDATE zunda_pcp.parametro_balanca_item SET detectar_porta_serial = 1 WHERE id_parametro_balanca_item = 1;
-- A pending accounting inconsistency of the operator.
INSERT INTO zunda_fis.inconsistencia_contabil_log (usuario, codigo_empresa, chave, especie, documento, descricao_erro)
VALUES ('OPERADOR', 1, 'NF 1', 'NFE', '1', 'Conta não parametrizada');
-- A lot of company 2 (its side weighed) and a movement of today of the company-1 lot by another user.
SELECT id_hist_abertura_camara_item AS witem2, id_registro_abate AS wreg2, banda AS wbanda2
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist2
 ORDER BY id_registro_abate DESC, banda LIMIT 1 \gset
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:witem2, 103.0, 100.0, 3.0, :wreg2, :wbanda2);
SELECT min(id_lote_entrada) AS lote2 FROM zunda_pcp.quarteio WHERE id_registro_abate = :wreg2 \gset
INSERT INTO zunda_pcp.conta_corrente_lote (id_lote_entrada, entrada_saida, peso, usuario_criacao)
VALUES (:lote, 'E', 20.0, 'INSPETOR');
-- INSPETOR (company 1 only) may write off by hand.
UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 1 WHERE username = 'INSPETOR';
-- A second copy printed by another user (the administrator) of the weighed side's lot.
INSERT INTO zunda_pcp.segunda_via (id_lote_entrada, estacao) VALUES (:lote, 'OUTRA ESTACAO');
