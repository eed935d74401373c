-- Demo data of a meat plant: two companies, slaughter and rail lines, four chambers, one slaughter day
-- with its carcasses stored in the chambers, employees and operators with their rights, device
-- parameters of the demo workstation and label layouts of both kinds.
--
-- psql variables (sql/install.sh passes them):
--   seed         any integer; the same seed gives the same data
--   carcasses    carcasses of company 1's slaughter line on the day (company 2 gets a sixth of it)
--   big_chamber  0, or N half carcasses stored in an extra chamber (code 9) for load tests
--   workstation  the demo workstation's name (upper case) for the device parameters
--   day          the slaughter day YYYY-MM-DD; empty = the server's current date. The chambers close on
--                its evening and open the next morning (05:30 to 07:00): scripts/db gives the latest day
--                whose chambers have opened, the tests today
--   pw_OPERADOR, pw_SUPERVISOR, pw_INSPETOR   the operators' SCRAM password verifiers
--
-- Devices of the demo workstation (the device simulator plays these formats):
--   scale on COM1 (item 1, default) or TCP 127.0.0.1:9101 (item 2): 9600 8N1, frame STX +
--   stability character at position 2 ('E' stable, 'O' oscillating) + 6 weight digits in grams from
--   position 3 + CR, e.g. STX "E" "130500" CR = 130.5 kg stable;
--   bar-code reader on COM2: 9600 8N1, packets end with CR LF;
--   pH meter on COM3: 9600 8N1, packets end with CR LF, 4 digits from position 1 with 2 decimals
--   ("0562" = pH 5.62).
\set ON_ERROR_STOP 1
\o /dev/null
SET client_min_messages = warning;

SELECT set_config('demo.seed', :'seed', false) AS seed_set \gset
SELECT COALESCE(NULLIF(:'day', ''), current_date::text)::date AS demo_day \gset
SELECT GREATEST(:carcasses::integer, 0) AS n1, (GREATEST(:carcasses::integer, 0) + 5) / 6 AS n2,
       GREATEST(:big_chamber::integer, 0) AS nbig \gset

-- Deterministic "random" number in [0, 1) for (n, k) under the seed.
CREATE FUNCTION pg_temp.rnd(n bigint, k integer) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT ('x' || substr(md5(current_setting('demo.seed') || ':' || n || ':' || k), 1, 8))::bit(32)::bigint
          / 4294967296.0 $$;

-- Operators: login roles (upper case, as database users are), privileges through zunda_user.
SELECT format('CREATE ROLE %I LOGIN', r) FROM unnest(ARRAY['OPERADOR','SUPERVISOR','INSPETOR']) r
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) \gexec
ALTER ROLE "OPERADOR" PASSWORD :'pw_OPERADOR';
ALTER ROLE "SUPERVISOR" PASSWORD :'pw_SUPERVISOR';
ALTER ROLE "INSPETOR" PASSWORD :'pw_INSPETOR';
GRANT zunda_user TO "OPERADOR", "SUPERVISOR", "INSPETOR";
-- Their limits (role settings are per login, not inherited from zunda_user).
CALL zunda.aplica_limites_operadores();

BEGIN;

-- Companies ---------------------------------------------------------------------------------------
INSERT INTO zunda_fis.empresa (codigo_empresa, razao_social, logotipo, sif) VALUES
    (1, 'Frigorífico Vale Verde Ltda', decode('89504e470d0a1a0a0000000d4948445200000030000000180802000000339fe98b000000324944415478da6310c9b319548861d441a30e1a75d0a8836cfed3118c3a68d441a30e1a75d068493deaa051078d3a68c01100eb47de2cd671bdae0000000049454e44ae426082', 'hex'), '4321'),
    (2, 'Frigorífico Vale Verde - Filial Serra', NULL, '4388');

-- Rights: OPERADOR may not delete and sees both companies; SUPERVISOR may do everything and sees all
-- companies (no rows); INSPETOR only changes existing rows, of company 1.
INSERT INTO zunda.permissao_usuario (usuario, no_insert, no_update, no_delete) VALUES
    ('OPERADOR', 0, 0, 1), ('SUPERVISOR', 0, 0, 0), ('INSPETOR', 1, 0, 1);
INSERT INTO zunda.usuario_empresa (usuario, codigo_empresa) VALUES
    ('OPERADOR', 1), ('OPERADOR', 2), ('INSPETOR', 1);

-- pH entry without weighing ('A' puts the pH screen in chilled-weighing mode, where a half carcass is read
-- only once the weighing is opened): the demo plant records pH first.
UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N', utiliza_peso_abate_quarteio = 0;

-- Products, species, pieces -----------------------------------------------------------------------
INSERT INTO zunda_ven.familia_produto VALUES (1, 'CARNE BOVINA RESFRIADA');
INSERT INTO zunda_ven.grupo_produto VALUES (1, 1, 'MEIAS CARCAÇAS'), (2, 1, 'QUARTOS');
INSERT INTO zunda_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida, id_grupo_produto) VALUES
    (1, 1001, 'MEIA CARCAÇA BOVINA MACHO', 'KG', 1),
    (2, 1002, 'MEIA CARCAÇA BOVINA FÊMEA', 'KG', 1),
    (3, 2001, 'TRASEIRO BOVINO', 'KG', 2),
    (4, 2002, 'PONTA DE AGULHA BOVINA', 'KG', 2),
    (5, 2003, 'DIANTEIRO BOVINO', 'KG', 2);
SELECT setval('zunda_ven.sq_produto', 5);
INSERT INTO zunda_ven.produto_pcp (sequencial_produto, id_idioma, descricao)
SELECT p.sequencial_produto, i.id, CASE i.id WHEN 1 THEN p.descricao ELSE p.descricao || CASE i.id WHEN 2 THEN ' (ES)' ELSE ' (EN)' END END
  FROM zunda_ven.produto p CROSS JOIN (VALUES (1), (2), (3)) i(id);
INSERT INTO zunda_mat.parametro_materiais VALUES (10, 1), (20, 2);
INSERT INTO zunda_mat.material (sequencial_produto, codigo_almoxarifado)
SELECT sequencial_produto, 10 FROM zunda_ven.produto;
INSERT INTO zunda_ven.familia_materia_prima (id_familia_produto, id_material, percentual_rendimento)
SELECT 1, id_material, 100 FROM zunda_mat.material WHERE sequencial_produto IN (1, 2);

INSERT INTO zunda_pec.grupo_especie VALUES (1, 'BOVINOS MACHOS'), (2, 'BOVINOS FÊMEAS');
INSERT INTO zunda_pec.especie_gado (id_especie_gado, descricao, sigla, id_grupo_especie, sequencial_produto) VALUES
    (1, 'BOI', 'BOI', 1, 1), (2, 'VACA', 'VACA', 2, 2), (3, 'NOVILHA', 'NOV', 2, 2);
SELECT setval('zunda_pec.sq_especie_gado', 3);
-- Company 2 has no tare for females: its default tare applies.
INSERT INTO zunda_pec.tara_grupo_especie VALUES (1, 1, 3.200), (2, 1, 2.900), (1, 2, 3.100);
INSERT INTO zunda_pcp.peca_quarteio (origem, descricao, percentual_peso, sequencial_produto) VALUES
    (1, 'TRASEIRO', 48, 3), (2, 'PONTA DE AGULHA', 12, 4), (3, 'DIANTEIRO', 40, 5);

INSERT INTO zunda_pec.destino_abate (id_destino_abate, sigla, descricao, desclassifica_ph, limite_ph) VALUES
    (1, 'UE', 'UNIÃO EUROPEIA', 1, 5.80),
    (2, 'CHI', 'CHINA', 1, 6.00),
    (3, 'MI', 'MERCADO INTERNO', 0, NULL),
    (4, 'HIL', 'COTA HILTON', 1, 5.70);
SELECT setval('zunda_pec.sq_destino_abate', 4);

INSERT INTO zunda_pec.motivo_desclassificacao (sigla, descricao, ativo, visib_camara, visib_ph) VALUES
    ('CONT', 'CONTAMINAÇÃO GASTROINTESTINAL', 1, 1, 0),
    ('HEMA', 'HEMATOMA', 1, 1, 0),
    ('ABSC', 'ABSCESSO', NULL, 1, 0),
    ('PHA', 'PH ACIMA DO LIMITE', 1, 0, 1),
    ('PHB', 'PH ABAIXO DO LIMITE', 1, 0, 1),
    ('DFD', 'CARNE DFD (ESCURA, FIRME E SECA)', 1, 1, 1),
    ('FRAT', 'FRATURA', 0, 1, 0);

-- Employees ---------------------------------------------------------------------------------------
INSERT INTO zunda_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
    (1, 101, 'CARLOS EDUARDO MENDES'),
    (2, 102, 'ANA PAULA RODRIGUES'),
    (3, 103, 'MARCOS ANTÔNIO SILVEIRA'),
    (4, 104, 'JULIANA PEREIRA COSTA'),
    (5, 105, 'ROBERTO ALVES NUNES');
SELECT setval('zunda_ven.sq_entidade', 5);
INSERT INTO zunda_rh.funcionario (id_entidade, username, inspetor_qualidade, permite_baixa_carcaca_manual,
                                  permite_impressao_2_via) VALUES
    (1, 'OPERADOR', 0, 0, 1),
    (2, 'SUPERVISOR', 1, 1, 1),
    (3, 'INSPETOR', 1, 0, 0),
    (4, NULL, 1, 0, 0),
    (5, NULL, 0, 0, 0);

-- Lines, chambers, storage ------------------------------------------------------------------------
INSERT INTO zunda_mat.camara (id_camara, codigo_camara, descricao, codigo_empresa, camara_maturacao) VALUES
    (1, 1, 'CÂMARA 01 - RESFRIAMENTO', 1, 0),
    (2, 2, 'CÂMARA 02 - RESFRIAMENTO', 1, 0),
    (3, 3, 'CÂMARA 03 - RESFRIAMENTO', 1, 0),
    (4, 4, 'CÂMARA 04 - MATURAÇÃO', 1, 1);
INSERT INTO zunda_mat.camara (id_camara, codigo_camara, descricao, codigo_empresa)
SELECT 9, 9, 'CÂMARA 09 - TESTE DE CARGA', 1 WHERE :nbig > 0;
SELECT setval('zunda_mat.sq_camara', 9);
-- Ten rails per chamber.
INSERT INTO zunda_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, codigo_almoxarifado, descricao)
SELECT c.id_camara * 100 + t, c.id_camara, 10, 'TRILHO ' || lpad(t::text, 2, '0')
  FROM zunda_mat.camara c CROSS JOIN generate_series(1, 10) t;
SELECT setval('zunda_mat.sq_endereco_almoxarifado', 1000);
-- Closed in the evening of the slaughter day, opened the next morning.
INSERT INTO zunda_mat.camara_evento (id_camara, tipo_evento, data_hora, sequencia)
SELECT c.id_camara, 'F', :'demo_day'::date + time '19:00' + c.id_camara * interval '7 minutes',
       extract(doy FROM :'demo_day'::date)::integer * 10 + c.id_camara
  FROM zunda_mat.camara c
UNION ALL
SELECT c.id_camara, 'A', :'demo_day'::date + 1 + time '05:30' + c.id_camara * interval '9 minutes',
       extract(doy FROM :'demo_day'::date)::integer * 10 + c.id_camara
  FROM zunda_mat.camara c;

INSERT INTO zunda_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
                                      codigo_fabrica, codigo_almoxarifado_producao, id_endereco_almoxarifado) VALUES
    (1, 1, 'ABATE BOVINO', 1, 'M', 7, 10, NULL),
    (2, 1, 'TENDAL RESFRIAMENTO', 1, 'T', 7, 10, 101),
    (3, 2, 'ABATE BOVINO - FILIAL', 1, 'M', 12, 20, NULL),
    (4, 2, 'TENDAL FILIAL', 1, 'T', 12, 20, 401),
    (5, 1, 'ABATE SUÍNO (DESATIVADA)', 0, 'M', 7, 10, NULL);
SELECT setval('zunda_pcp.sq_linha_producao', 5);
INSERT INTO zunda_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
    (1, 'OPERADOR'), (2, 'OPERADOR'), (4, 'OPERADOR'),
    (1, 'SUPERVISOR'), (2, 'SUPERVISOR'), (3, 'SUPERVISOR'), (4, 'SUPERVISOR'),
    (1, 'INSPETOR');

-- Production orders: an active rail order per rail line, a deboning order not started yet and a
-- finished one.
INSERT INTO zunda_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, origem, descricao, data_producao) VALUES
    (1, 1, 2, 'T', 'OP TENDAL RESFRIAMENTO', :'demo_day'::date + 1),
    (2, 2, 4, 'T', 'OP TENDAL FILIAL', :'demo_day'::date + 1),
    (3, 1, 1, 'D', 'OP DESOSSA', :'demo_day'::date + 1),
    (4, 1, 2, 'T', 'OP TENDAL (ENCERRADA)', :'demo_day'::date);
SELECT setval('zunda_pcp.sq_tabela_pcp', 4);
INSERT INTO zunda_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim) VALUES
    (1, 'A', :'demo_day'::date + 1 + time '05:00', NULL),
    (2, 'A', :'demo_day'::date + 1 + time '05:10', NULL),
    (4, 'A', :'demo_day'::date + time '05:00', :'demo_day'::date + time '15:00'),
    (4, 'F', :'demo_day'::date + time '15:00', :'demo_day'::date + time '15:00');
INSERT INTO zunda_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto, quantidade_produzir, percentual_tolerancia)
VALUES (1, 3, 30000, 5), (1, 4, 8000, 5), (1, 5, 25000, 5), (3, 3, 10000, 2);

-- Parameters per company --------------------------------------------------------------------------
INSERT INTO zunda_pec.parametros (codigo_empresa, utiliza_liberacao_camara, observacao_checagem_ph,
    tara_pesagem_carcaca, digita_ph_coletor, utiliza_desclassificacao_banda, layout_etiqueta_classificacao,
    quantidade_etiquetas, local_imp_etq_rastreabilidade, horas_minimas_maturacao, exibir_media_pesagem_carcaca,
    codigo_almoxarifado_padrao, codigo_tipo_movimentacao, aguarda_estabilizacao, quando_imp_etq_carcaca_abate) VALUES
    (1, 1, 'Medição de pH realizada no músculo Longissimus dorsi, entre a 12ª e a 13ª costela, '
           'no mínimo 24 horas após o abate.', 3.000, 1, 1, 1, 2, 1, 10, 0, 10, 1, 1, 'P'),
    (2, 0, 'pH medido no contrafilé após a abertura da câmara.', 3.000, 0, 0, 2, 0, 0, NULL, 0, 20, 1, 1, 'P');
INSERT INTO zunda_pcp.parametros (codigo_empresa, bloqueia_quarteio_pesagem_conf, ph_minimo, ph_maximo,
                                  ph_maximo_nao_maturado) VALUES
    (1, 2, 5.40, 5.80, 0.20),
    (2, 0, 5.40, 5.80, 0.20);
INSERT INTO zunda_pcp.parametro_numero_etiqueta VALUES (1, 1, NULL), (2, 0, '0000000000');

-- Slaughter day -----------------------------------------------------------------------------------
-- Company 1: :carcasses animals on line 1 in lots of 40, stored in chambers 1-4 by order of slaughter
-- (about 2 % with side B in the next chamber). Company 2: a sixth of that on line 3, in chamber 4.
-- The big chamber (code 9) gets :big_chamber more half carcasses of line 1.
CREATE TEMP TABLE demo_animal AS
SELECT n, 1 AS empresa, 1 AS linha, n AS seq, 1 + (n - 1) / 40 AS lote,
       LEAST(4, 1 + ((n - 1) * 4) / GREATEST(:n1, 1)) AS camara_a, false AS grande
  FROM generate_series(1, :n1) n
UNION ALL
SELECT :n1 + n, 2, 3, n, 1 + (n - 1) / 40, 4, false FROM generate_series(1, :n2) n
UNION ALL
SELECT :n1 + :n2 + n, 1, 1, :n1 + n, 1 + (:n1 + n - 1) / 40, 9, true
  FROM generate_series(1, (:nbig + 1) / 2) n;

INSERT INTO zunda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, numero_ordem, data_ordem,
                                         id_entidade_fornecedor, quantidade_cabecas)
SELECT row_number() OVER (ORDER BY empresa, lote), empresa, 5000 + row_number() OVER (ORDER BY empresa, lote),
       :'demo_day'::date - 3, 5, count(*)
  FROM demo_animal GROUP BY empresa, lote;
INSERT INTO zunda_pec.lote_abate (id_lote_abate, codigo_empresa, data_abate, sequencia, id_ordem_compra_gado)
SELECT o.id_ordem_compra_gado, l.empresa, :'demo_day'::date, l.lote, o.id_ordem_compra_gado
  FROM (SELECT DISTINCT empresa, lote FROM demo_animal) l
  JOIN zunda_pec.ordem_compra_gado o
    ON o.codigo_empresa = l.empresa AND o.numero_ordem = 5000 + (SELECT count(*) FROM (SELECT DISTINCT empresa, lote FROM demo_animal) x
                                                                  WHERE (x.empresa, x.lote) <= (l.empresa, l.lote));
SELECT setval('zunda_pec.sq_lote_abate', (SELECT max(id_lote_abate) FROM zunda_pec.lote_abate));
SELECT setval('zunda_pec.sq_ordem_compra_gado', (SELECT max(id_ordem_compra_gado) FROM zunda_pec.ordem_compra_gado));
INSERT INTO zunda_pec.dia (id_dia, numero_dia, data_emissao)
SELECT id_lote_abate, 300000 + (pg_temp.rnd(id_lote_abate, 1) * 600000)::integer, :'demo_day'::date - 2
  FROM zunda_pec.lote_abate;
SELECT setval('zunda_pec.sq_dia', (SELECT max(id_dia) FROM zunda_pec.dia));

INSERT INTO zunda_pec.carcaca_pesagem (id_carcaca_pesagem, peso1, peso2, data_pesagem)
SELECT n, round((105 + 55 * pg_temp.rnd(n, 2))::numeric, 1),
       round(((105 + 55 * pg_temp.rnd(n, 2)) * (0.97 + 0.06 * pg_temp.rnd(n, 3)))::numeric, 1),
       :'demo_day'::date + time '07:00' + n * interval '40 seconds'
  FROM demo_animal;
SELECT setval('zunda_pec.sq_carcaca_pesagem', GREATEST((SELECT max(id_carcaca_pesagem) FROM zunda_pec.carcaca_pesagem), 1));

INSERT INTO zunda_pec.registro_abate (id_registro_abate, codigo_empresa, id_linha_producao, id_lote_abate, id_dia,
    id_carcaca_pesagem, id_especie, id_destino_abate, id_endereco_almoxarifado, id_endereco_almoxarifado_b,
    procedencia_final, procedencia_final_b, sequencia_abate, data_abate, cracha, imprimiu)
SELECT 1000000 + a.n, a.empresa, a.linha, la.id_lote_abate, la.id_lote_abate, a.n,
       CASE WHEN pg_temp.rnd(a.n, 4) < 0.55 THEN 1 WHEN pg_temp.rnd(a.n, 4) < 0.85 THEN 2 ELSE 3 END,
       CASE WHEN pg_temp.rnd(a.n, 5) < 0.40 THEN 1 WHEN pg_temp.rnd(a.n, 5) < 0.65 THEN 2 ELSE 3 END,
       a.camara_a * 100 + 1 + (pg_temp.rnd(a.n, 6) * 10)::integer % 10,
       CASE WHEN NOT a.grande AND a.camara_a < 4 AND pg_temp.rnd(a.n, 7) < 0.02 THEN a.camara_a + 1
            WHEN a.grande AND a.n = :n1 + :n2 + (:nbig + 1) / 2 AND :nbig % 2 = 1 THEN 1
            ELSE a.camara_a END * 100 + 1 + (pg_temp.rnd(a.n, 6) * 10)::integer % 10,
       CASE WHEN pg_temp.rnd(a.n, 8) < 0.10 THEN 4 END,
       NULL,
       a.seq, :'demo_day'::date, lpad(a.seq::text, 4, '0'), 1
  FROM demo_animal a
  JOIN zunda_pec.lote_abate la ON la.codigo_empresa = a.empresa AND la.sequencia = a.lote;
SELECT setval('zunda_pec.sq_registro_abate', (SELECT GREATEST(max(id_registro_abate), 1000000) FROM zunda_pec.registro_abate));

-- A few anomalies found on the slaughter floor, and sanitary slaughter.
INSERT INTO zunda_pec.historico_anomalia (id_registro_abate, motivo_desclassificacao, resultado_classificacao,
                                          ponto_controle, banda, manual)
SELECT 1000000 + n, CASE WHEN n % 2 = 0 THEN 'CONT' ELSE 'HEMA' END, 'NE', 'CAM',
       CASE WHEN n % 3 = 0 THEN 'AB' WHEN n % 3 = 1 THEN 'A' ELSE 'B' END, 1
  FROM demo_animal WHERE n % 97 = 13 AND NOT grande;
INSERT INTO zunda_pec.abate_sanitario (codigo_empresa, id_linha_producao, id_camara, data_abate, id_lote_abate, motivo)
SELECT 1, 1, 2, :'demo_day'::date, 1, m FROM unnest(ARRAY['Lesão sugestiva de tuberculose', 'Cisticercose viva',
                                                          'Contusão generalizada']) m
 WHERE :n1 > 0;

-- Device parameters of the demo workstation ---------------------------------------------------------
INSERT INTO zunda_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso) VALUES
    (1, 'INDICADOR SERIAL STX/ETX', 'F', 0),
    (2, 'INDICADOR ETHERNET', 'G', 0);
SELECT setval('zunda_pcp.sq_balanca', 2);
INSERT INTO zunda_pcp.antena_rfid (id_antena_rfid, descricao) VALUES (1, 'ANTENA TRILHO ENTRADA'), (2, 'ANTENA TRILHO SAÍDA');
SELECT setval('zunda_pcp.sq_antena_rfid', 2);

INSERT INTO zunda_pcp.parametro_balanca (estacao, codigo_empresa, balanca, resolucao_impressora_zebra,
    porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
    inicio_string, fim_string, posicoes_peso, tamanho_string, numero_decimais, posicoes_estab, caracter_estab,
    caracter_zerada, utiliza_estabilizacao_balanca, quantidade_verificacao_peso, variacao_verificacao_peso,
    sleep, intervalo_peso, armazena_buffer,
    utiliza_estabilizacao_balancao,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
    bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
    usa_spool_impressao_etiqueta, terminal_sem_porta_serial,
    porta_leitor_ph, tipo_leitor_ph, bits_segundos_leitor_ph, bits_dados_leitor_ph, bits_parada_leitor_ph,
    paridade_leitor_ph, controle_fluxo_leitor_ph, utiliza_leitor_ph, string_inicio_leitor_ph, string_fim_leitor_ph,
    tamanho_medicao_ph, posicao_inicio_medicao_ph, numero_decimais_medicao_ph, tamanho_string_leitor_ph,
    utiliza_rfid, porta_impressora_1, porta_impressora_2, ativa_leitor_2)
SELECT :'workstation', e.codigo_empresa, 'INDICADOR SERIAL STX/ETX', '1',
       'COM1', 9600, 8, 1, 'NENHUM', 'NENHUM',
       2, 13, 3, 6, 3, 2, 'E', 'O', 1, 3, 0, 0, 0, 0,
       1,
       'COM2', 'S', '', chr(13) || chr(10), 9600, 8, 1, 'NENHUM', 'NENHUM', 0,
       0, 0,
       'COM3', 'S', 9600, 8, 1, 'NENHUM', 'NENHUM', 1, '', chr(13) || chr(10),
       4, 1, 2, 4,
       0, 'LPT1', 'tcp://127.0.0.1:9100', 0
  FROM zunda_fis.empresa e;
INSERT INTO zunda_pcp.parametro_balanca_item (id_parametro_balanca, id_balanca, padrao, comunicacao, ip, ip_porta,
    porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, inicio_string, fim_string,
    posicoes_peso, tamanho_string, numero_decimais, posicoes_estab, caracter_estab, caracter_zerada,
    utiliza_estabilizacao_balanca, quantidade_verificacao_peso, tamanho_buffer, protocolo_captura_peso,
    forma_envio_peso, detectar_porta_serial)
SELECT p.id_parametro_balanca, b.id_balanca, b.padrao, b.comunicacao, b.ip, b.ip_porta,
       'COM1', 9600, 8, 1, 'NENHUM', 'NENHUM', 2, 13, 3, 6, 3, 2, 'E', 'O', 1, 3, 0, 0, 0, 0
  FROM zunda_pcp.parametro_balanca p
  CROSS JOIN (VALUES (1, 1, 'S', NULL, NULL), (2, 0, 'I', '127.0.0.1', 9101)) b(id_balanca, padrao, comunicacao, ip, ip_porta)
 ORDER BY p.id_parametro_balanca, b.id_balanca;
INSERT INTO zunda_pcp.parametro_balanca_rfid (id_parametro_balanca, id_antena_rfid, padrao)
SELECT id_parametro_balanca, a, CASE a WHEN 1 THEN 1 ELSE 0 END
  FROM zunda_pcp.parametro_balanca CROSS JOIN (VALUES (1), (2)) x(a);

-- Label layouts -----------------------------------------------------------------------------------
-- 1: ZPL hock label, one label per side and piece, found by the carcass weighing (company 1).
-- 2: field layout (text lines), found by badge, date and company (company 2).
INSERT INTO zunda_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, tipo, id_idioma, sql,
                                  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
(1, 'ETIQUETA GARRÃO ZPL', 1, 1, 'E', 1,
$sql$SELECT r.id_registro_abate AS "ID_REGISTRO_ABATE",
       s.letra AS "BANDA",
       p.origem AS "ORIGEM",
       p.descricao AS "PECA",
       to_char(r.data_abate, 'DD/MM/YYYY') AS "DATA_ABATE",
       to_char(l.sequencia, 'FM00') AS "LOTE",
       to_char(r.sequencia_abate, 'FM0000') AS "SEQUENCIA",
       to_char(CASE s.numero WHEN 1 THEN c.peso1 ELSE c.peso2 END, 'FM9990D0', 'NLS_NUMERIC_CHARACTERS='',.''') AS "PESO",
       'R' || lpad(r.id_registro_abate::text, 13, '0') || s.numero || p.origem AS "CODIGO_BARRAS",
       e.razao_social AS "EMPRESA",
       e.sif AS "SIF",
       COALESCE(d.sigla, '-') AS "DESTINO"
  FROM zunda_pec.registro_abate r
  JOIN zunda_pec.carcaca_pesagem c ON c.id_carcaca_pesagem = r.id_carcaca_pesagem
  JOIN zunda_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
  JOIN zunda_fis.empresa e ON e.codigo_empresa = r.codigo_empresa
  LEFT JOIN zunda_pec.destino_abate d ON d.id_destino_abate = r.id_destino_abate
 CROSS JOIN (VALUES (1, 'A'), (2, 'B')) s(numero, letra)
 CROSS JOIN zunda_pcp.peca_quarteio p
 WHERE r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM
   AND r.data_abate = :DATA_ABATE
 ORDER BY s.numero, p.origem$sql$,
$zpl$^XA
^CI28
^FO30,20^A0N,26,26^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO30,60^A0N,44,44^FD<<PECA>>^FS
^FO30,115^A0N,30,30^FDLote <<LOTE>>  Seq. <<SEQUENCIA>>  Banda <<BANDA>>^FS
^FO30,155^A0N,30,30^FDAbate <<DATA_ABATE>>  Peso <<PESO>> kg^FS
^FO30,195^A0N,26,26^FDDestino <<DESTINO>>^FS
^FO30,235^BY2^BCN,80,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^FO45,30^A0N,39,39^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO45,90^A0N,66,66^FD<<PECA>>^FS
^FO45,172^A0N,45,45^FDLote <<LOTE>>  Seq. <<SEQUENCIA>>  Banda <<BANDA>>^FS
^FO45,232^A0N,45,45^FDAbate <<DATA_ABATE>>  Peso <<PESO>> kg^FS
^FO45,292^A0N,39,39^FDDestino <<DESTINO>>^FS
^FO45,352^BY3^BCN,120,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$,
$zpl$^XA
^CI28
^FO90,60^A0N,78,78^FD<<EMPRESA>> - SIF <<SIF>>^FS
^FO90,180^A0N,132,132^FD<<PECA>>^FS
^FO90,345^A0N,90,90^FDLote <<LOTE>>  Seq. <<SEQUENCIA>>  Banda <<BANDA>>^FS
^FO90,465^A0N,90,90^FDAbate <<DATA_ABATE>>  Peso <<PESO>> kg^FS
^FO90,585^A0N,78,78^FDDestino <<DESTINO>>^FS
^FO90,705^BY6^BCN,240,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^XZ$zpl$),
(2, 'ETIQUETA GARRÃO TEXTO', 0, 1, 'E', 1,
$sql$SELECT r.id_registro_abate AS "ID_REGISTRO_ABATE",
       s.numero AS "BANDA",
       e.razao_social AS "EMPRESA",
       'R' || lpad(r.id_registro_abate::text, 13, '0') || s.numero || '1' AS "CODIGO_BARRAS",
       CASE s.numero WHEN 1 THEN c.peso1 ELSE c.peso2 END AS "PESO",
       r.data_abate AS "DATA_ABATE",
       to_char(l.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') AS "LOTE"
  FROM zunda_pec.registro_abate r
  JOIN zunda_pec.carcaca_pesagem c ON c.id_carcaca_pesagem = r.id_carcaca_pesagem
  JOIN zunda_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
  JOIN zunda_fis.empresa e ON e.codigo_empresa = r.codigo_empresa
 CROSS JOIN (VALUES (1), (2)) s(numero)
 WHERE substr(r.cracha, 1, 4) = substr(:CRACHA, 1, 4)
   AND r.data_abate = :DATA_ABATE
   AND r.codigo_empresa = :EMPRESA
 ORDER BY s.numero$sql$,
NULL, NULL, NULL);
SELECT setval('zunda_ven.sq_layout_exp', 2);
INSERT INTO zunda_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
    (1, 2, 1, 0), (2, 2, 2, 0), (3, 2, 3, 1), (4, 2, 4, 0);
SELECT setval('zunda_ven.sq_layout_exp_registro', 4);
INSERT INTO zunda_ven.layout_exp_campo (id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome,
                                        elimina_espaco_vazio) VALUES
    (1, 1, 'C', NULL, 8, 'EMPRESA', 'ROTULO_EMPRESA', 0),
    (1, 2, 'V', NULL, 40, 'EMPRESA', 'EMPRESA', 1),
    (2, 1, 'C', NULL, 8, 'CARCACA', 'ROTULO_CARCACA', 0),
    (2, 2, 'V', NULL, 16, 'CODIGO_BARRAS', 'CODIGO_BARRAS', 0),
    (3, 1, 'C', NULL, 8, 'PESO', 'ROTULO_PESO', 0),
    (3, 2, 'V', 'FM9990D0', 8, 'PESO', 'PESO', 0),
    (3, 3, 'C', NULL, 3, 'KG', 'UNIDADE', 0),
    (4, 1, 'C', NULL, 8, 'ABATE', 'ROTULO_ABATE', 0),
    (4, 2, 'V', 'DD/MM/YYYY', 10, 'DATA_ABATE', 'DATA_ABATE', 0),
    (4, 3, 'C', NULL, 6, ' LOTE', 'ROTULO_LOTE', 0),
    (4, 4, 'V', NULL, 8, 'LOTE', 'LOTE', 0);

COMMIT;

-- Statistics of the tables that hold rows. A table left empty (lots, quarters, ...) keeps none, as in a
-- plant where it was never empty: statistics that say "empty" would have every session that fills it
-- keep plans made for an empty table (a sequential scan behind each key check) while it grows.
DO $$
DECLARE
    t regclass;
BEGIN
    FOR t IN SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
              WHERE c.relkind = 'r' AND n.nspname LIKE 'zunda%'
    LOOP
        IF EXISTS (SELECT 1 FROM pg_catalog.pg_class WHERE oid = t AND pg_catalog.pg_relation_size(t) > 0) THEN
            EXECUTE format('ANALYZE %s', t);
        END IF;
    END LOOP;
END
$$;
\o
