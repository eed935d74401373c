-- pH classification of half carcasses: company 1 limits 5.40 .. 5.80, +0.20 when not matured, a
-- matured chamber needs 10 h between closing and opening; destinations UE (disqualifies, limit 5.80),
-- CHI (disqualifies, 6.00), HIL (disqualifies, 5.70), MI (does not disqualify).
\set ON_ERROR_STOP 1
SELECT max(data_abate) AS dia FROM zunda_pec.registro_abate WHERE id_linha_producao = 1 \gset
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
SELECT id_historico_abertura_camara AS hist FROM zunda_pec.historico_abertura_camara WHERE id_camara = 1 \gset
CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:hist);

-- A carcass without anomalies, with both sides in this history.
SELECT i.id_registro_abate AS reg FROM zunda_pec.historico_abertura_camara_item i
 WHERE i.id_historico_abertura_camara = :hist
   AND NOT EXISTS (SELECT 1 FROM zunda_pec.historico_anomalia a WHERE a.id_registro_abate = i.id_registro_abate)
 GROUP BY i.id_registro_abate HAVING count(*) = 2 ORDER BY 1 LIMIT 1 \gset

SELECT set_config('t.hist', :'hist', false), set_config('t.reg', :'reg', false) \gset
CREATE TEMP TABLE caso (n serial, ph numeric, maturacao integer, horas integer, destino text, via text, banda integer,
                        esperado text, desclassificado integer);
INSERT INTO caso (ph, maturacao, horas, destino, via, banda, esperado, desclassificado) VALUES
    (5.60, 1, 12, 'UE',  'dr', 1, 'EX', 0),
    (5.85, 1, 12, 'UE',  'dr', 1, 'NE', 1),
    (5.85, 0, 12, 'UE',  'dr', 1, 'EX', 0),   -- not matured: limit 5.80 + 0.20
    (5.85, 1,  6, 'UE',  'dr', 1, 'EX', 0),   -- matured flag, but 6 h < 10 h minimum
    (6.10, 0, 12, 'UE',  'dr', 1, 'NE', 1),
    (5.95, 1, 12, 'CHI', 'dr', 1, 'EX', 0),
    (6.05, 1, 12, 'CHI', 'dr', 1, 'NE', 1),
    (5.75, 1, 12, 'HIL', 'dr', 1, 'NE', 1),
    (6.50, 1, 12, 'MI',  'dr', 1, 'NR', 1),
    (5.30, 1, 12, 'MI',  'dr', 1, 'NR', 1),   -- below the minimum
    (5.30, 1, 12, 'UE',  'dr', 1, 'NE', 1),
    (5.40, 1, 12, 'UE',  'dr', 1, 'EX', 0),   -- limits are inclusive
    (5.80, 1, 12, 'UE',  'dr', 1, 'EX', 0),
    (5.85, 1, 12, NULL,  'dr', 1, 'NR', 1),   -- no destination: company maximum, no disqualification
    (5.75, 1, 12, 'HIL', 'dt', 1, 'NE', 1),   -- item's own destination when the record has no provenance
    (5.75, 1, 12, 'MI',  'dt', 2, 'EX', 0),
    (5.75, 1, 12, 'HIL', 'dr', 2, 'NE', 1),   -- side 2 falls back to procedencia_final
    (NULL, 1, 12, 'UE',  'dr', 1, NULL, 0);

DO $$
DECLARE
    c record;
    v_hist integer := current_setting('t.hist')::integer;
    v_reg bigint := current_setting('t.reg')::bigint;
    v_dest integer;
    v_item record;
BEGIN
    FOR c IN SELECT * FROM caso ORDER BY n LOOP
        SELECT id_destino_abate INTO v_dest FROM zunda_pec.destino_abate WHERE sigla = c.destino;
        UPDATE zunda_pec.historico_abertura_camara
           SET maturacao = c.maturacao,
               data_fechamento_camara = timestamp '2024-03-01 18:00',
               data_abertura_camara = timestamp '2024-03-01 18:00' + make_interval(hours => c.horas)
         WHERE id_historico_abertura_camara = v_hist;
        UPDATE zunda_pec.registro_abate
           SET procedencia_final = CASE WHEN c.via = 'dr' THEN v_dest END, procedencia_final_b = NULL
         WHERE id_registro_abate = v_reg;
        UPDATE zunda_pec.historico_abertura_camara_item
           SET valor_ph = NULL, id_destino_abate = CASE WHEN c.via = 'dt' THEN v_dest END
         WHERE id_registro_abate = v_reg AND banda = c.banda;
        UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = c.ph
         WHERE id_registro_abate = v_reg AND banda = c.banda;
        SELECT * INTO v_item FROM zunda_pec.historico_abertura_camara_item WHERE id_registro_abate = v_reg AND banda = c.banda;
        IF v_item.resultado_classificacao IS DISTINCT FROM c.esperado OR v_item.desclassificado_ph <> c.desclassificado THEN
            RAISE EXCEPTION 'case %: pH % maturacao % % h destination % via % side %: got %/% expected %/%',
                c.n, c.ph, c.maturacao, c.horas, c.destino, c.via, c.banda,
                v_item.resultado_classificacao, v_item.desclassificado_ph, c.esperado, c.desclassificado;
        END IF;
    END LOOP;
END $$;

-- Anomalies: an 'NE' anomaly of side A disqualifies side 1 only; removing it and recomputing with
-- classifica_ph brings the pH result back. The record takes the worst result of its sides.
UPDATE zunda_pec.registro_abate SET procedencia_final = NULL, procedencia_final_b = NULL WHERE id_registro_abate = :reg;
UPDATE zunda_pec.historico_abertura_camara_item SET id_destino_abate = 1, valor_ph = 5.60 WHERE id_registro_abate = :reg;
INSERT INTO zunda_pec.historico_anomalia (id_registro_abate, motivo_desclassificacao, resultado_classificacao, ponto_controle, banda, manual)
VALUES (:reg, 'HEMA', 'NE', 'CAM', 'A', 1);
CALL pkg_registro_abate.classifica_ph(:reg, 1);
DO $$
DECLARE
    v_reg bigint := current_setting('t.reg')::bigint;
BEGIN
    IF (SELECT string_agg(resultado_classificacao, ',' ORDER BY banda) FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = v_reg) <> 'NE,EX' THEN
        RAISE EXCEPTION 'anomaly of side A: expected NE,EX';
    END IF;
    IF (SELECT resultado_classificacao FROM zunda_pec.registro_abate WHERE id_registro_abate = v_reg) <> 'NE' THEN
        RAISE EXCEPTION 'record should take the worst side (NE)';
    END IF;
END $$;
DELETE FROM zunda_pec.historico_anomalia WHERE id_registro_abate = :reg;
CALL pkg_registro_abate.classifica_ph(:reg, 0);
DO $$
DECLARE
    v_reg bigint := current_setting('t.reg')::bigint;
BEGIN
    IF (SELECT string_agg(resultado_classificacao, ',' ORDER BY banda) FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = v_reg) <> 'EX,EX' THEN
        RAISE EXCEPTION 'after removing the anomaly: expected EX,EX';
    END IF;
    IF (SELECT resultado_classificacao FROM zunda_pec.registro_abate WHERE id_registro_abate = v_reg) <> 'EX' THEN
        RAISE EXCEPTION 'record should be EX again';
    END IF;
    BEGIN
        CALL pkg_registro_abate.classifica_ph(v_reg, 3);
        RAISE EXCEPTION 'side 3 accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN NULL;
    END;
END $$;

-- Maturation change: desclass_ph_tempo_maturacao re-evaluates the stored pH values of the history.
UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = 5.90 WHERE id_registro_abate = :reg AND banda = 1;
UPDATE zunda_pec.historico_abertura_camara SET maturacao = 0 WHERE id_historico_abertura_camara = :hist;
CALL pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(:hist);
DO $$
BEGIN
    IF (SELECT resultado_classificacao FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = current_setting('t.reg')::bigint AND banda = 1) <> 'EX' THEN
        RAISE EXCEPTION 'not matured: 5.90 is within 5.80 + 0.20';
    END IF;
END $$;
UPDATE zunda_pec.historico_abertura_camara SET maturacao = 1 WHERE id_historico_abertura_camara = :hist;
CALL pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(:hist);
DO $$
BEGIN
    IF (SELECT resultado_classificacao || desclassificado_ph FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = current_setting('t.reg')::bigint AND banda = 1) <> 'NE1' THEN
        RAISE EXCEPTION 'matured 12 h: 5.90 is above 5.80 for UE';
    END IF;
END $$;

-- A save of the history that changes nothing the re-evaluation reads rewrites no item; a changed
-- destination limit is taken up by the next one.
SELECT xmin::text AS antes FROM zunda_pec.historico_abertura_camara_item WHERE id_registro_abate = :reg AND banda = 1 \gset
SELECT set_config('t.antes', :'antes', false) \gset
CALL pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(:hist);
DO $$
BEGIN
    IF (SELECT xmin::text FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = current_setting('t.reg')::bigint AND banda = 1) <> current_setting('t.antes') THEN
        RAISE EXCEPTION 'a re-evaluation with the same inputs rewrote the item';
    END IF;
END $$;
UPDATE zunda_pec.destino_abate SET limite_ph = 6.00 WHERE sigla = 'UE';
CALL pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(:hist);
DO $$
BEGIN
    IF (SELECT resultado_classificacao || desclassificado_ph FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = current_setting('t.reg')::bigint AND banda = 1) <> 'EX0' THEN
        RAISE EXCEPTION 'UE limit 6.00: 5.90 is within';
    END IF;
END $$;
