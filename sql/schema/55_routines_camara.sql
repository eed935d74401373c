-- Chamber histories, half-carcass items and the pH classification.
--
-- pH classification of a half carcass (item), computed when its valor_ph is written and recomputed by
-- classifica_ph / desclass_ph_tempo_maturacao:
--   destination     = the record's final provenance of the side (side 1 procedencia_final, side 2
--                     nvl(procedencia_final_b, procedencia_final)), else the item's id_destino_abate;
--   desclassifica   = destination.desclassifica_ph (NULL = 0);
--   matured         = history.maturacao = 1, and, when the company sets horas_minimas_maturacao and the
--                     chamber's closing and opening are known, opening - closing >= that many hours;
--   upper limit     = destination.limite_ph when desclassifica = 1 and it is set, else
--                     zunda_pcp.parametros.ph_maximo; plus ph_maximo_nao_maturado when not matured;
--   outside         = pH < ph_minimo or pH > upper limit (a limit that is NULL does not apply);
--   desclassificado_ph      = 1 when outside, else 0 (0 while the pH is NULL);
--   resultado_classificacao = 'NE' (not fit for the destination) when an anomaly of the record with
--                             result 'NE' names the side ('A'/'B') or the whole carcass ('AB'), or when
--                             outside and desclassifica = 1; 'NR' (restricted: outside the limits, but
--                             the destination does not disqualify by pH) when outside; 'EX' (fit)
--                             otherwise; NULL while the pH is NULL and no anomaly applies.
-- The slaughter record's resultado_classificacao is the worst result of its items ('NE' > 'NR' > 'EX').

-- Classification of one half carcass for a given pH (see above), as one statement: a LATERAL call over
-- many items is planned as a single join (the function is inlined), so a whole chamber is classified
-- at once instead of item by item.
CREATE OR REPLACE FUNCTION pkg_registro_abate.classificacao(
    p_id_registro_abate bigint, p_banda integer, p_valor_ph numeric,
    p_id_historico_abertura_camara integer, p_id_destino_abate integer)
RETURNS TABLE (resultado_classificacao varchar, desclassificado_ph integer)
LANGUAGE sql STABLE AS
$$
    SELECT (CASE
                WHEN a.anomalia THEN 'NE'
                WHEN p_valor_ph IS NULL THEN NULL
                WHEN COALESCE(f.fora, false) AND f.desclassifica = 1 THEN 'NE'
                WHEN COALESCE(f.fora, false) THEN 'NR'
                ELSE 'EX'
            END)::varchar,
           CASE WHEN COALESCE(f.fora, false) THEN 1 ELSE 0 END
      FROM (SELECT EXISTS (
                SELECT 1 FROM zunda_pec.historico_anomalia an
                 WHERE an.id_registro_abate = p_id_registro_abate
                   AND an.resultado_classificacao = 'NE'
                   AND an.banda IN ('AB', CASE p_banda WHEN 1 THEN 'A' ELSE 'B' END)) AS anomalia) a
      LEFT JOIN LATERAL (
            SELECT m.desclassifica,
                   COALESCE(p_valor_ph < m.ph_minimo, false)
                   OR COALESCE(p_valor_ph > COALESCE(CASE WHEN m.desclassifica = 1 THEN m.limite_ph END, m.ph_maximo)
                                           + CASE WHEN m.maturado THEN 0
                                                  ELSE COALESCE(m.ph_maximo_nao_maturado, 0) END,
                               false) AS fora
              FROM (SELECT COALESCE(dr.desclassifica_ph, dt.desclassifica_ph, 0) AS desclassifica,
                           COALESCE(dr.limite_ph, dt.limite_ph) AS limite_ph,
                           pc.ph_minimo, pc.ph_maximo, pc.ph_maximo_nao_maturado,
                           COALESCE(h.maturacao, 0) = 1
                           AND (pp.horas_minimas_maturacao IS NULL
                                OR h.data_fechamento_camara IS NULL OR h.data_abertura_camara IS NULL
                                OR h.data_abertura_camara - h.data_fechamento_camara
                                   >= make_interval(secs => pp.horas_minimas_maturacao * 3600)) AS maturado
                      FROM zunda_pec.registro_abate ra
                      LEFT JOIN zunda_pec.destino_abate dr
                             ON dr.id_destino_abate = CASE WHEN p_banda = 1 THEN ra.procedencia_final
                                                           ELSE COALESCE(ra.procedencia_final_b, ra.procedencia_final) END
                      LEFT JOIN zunda_pec.destino_abate dt ON dt.id_destino_abate = p_id_destino_abate
                      LEFT JOIN zunda_pcp.parametros pc ON pc.codigo_empresa = ra.codigo_empresa
                      LEFT JOIN zunda_pec.parametros pp ON pp.codigo_empresa = ra.codigo_empresa
                      LEFT JOIN zunda_pec.historico_abertura_camara h
                             ON h.id_historico_abertura_camara = p_id_historico_abertura_camara
                     WHERE ra.id_registro_abate = p_id_registro_abate) m) f ON true
$$;

CREATE OR REPLACE FUNCTION pkg_registro_abate.calcula_classificacao(
    p_id_registro_abate bigint, p_banda integer, p_valor_ph numeric,
    p_id_historico_abertura_camara integer, p_id_destino_abate integer,
    OUT resultado_classificacao varchar, OUT desclassificado_ph integer)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
    -- In PL/pgSQL the statement's plan is kept for the session (the row triggers call this per write).
    SELECT c.resultado_classificacao, c.desclassificado_ph
      INTO resultado_classificacao, desclassificado_ph
      FROM pkg_registro_abate.classificacao(p_id_registro_abate, p_banda, p_valor_ph,
                                            p_id_historico_abertura_camara, p_id_destino_abate) c;
END
$$;

-- The slaughter record's classification: the worst result among its items.
CREATE OR REPLACE FUNCTION pkg_registro_abate.atualiza_classificacao_registro(p_id_registro_abate bigint)
RETURNS void LANGUAGE sql AS
$$
    UPDATE zunda_pec.registro_abate r
       SET resultado_classificacao = (
               SELECT CASE
                          WHEN bool_or(i.resultado_classificacao = 'NE') THEN 'NE'
                          WHEN bool_or(i.resultado_classificacao = 'NR') THEN 'NR'
                          WHEN bool_or(i.resultado_classificacao = 'EX') THEN 'EX'
                      END
                 FROM zunda_pec.historico_abertura_camara_item i
                WHERE i.id_registro_abate = r.id_registro_abate)
     WHERE r.id_registro_abate = p_id_registro_abate
       AND EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item i
                    WHERE i.id_registro_abate = r.id_registro_abate);
$$;

-- Trigger: a new item, or a change of an item's valor_ph, classifies the half carcass.
CREATE OR REPLACE FUNCTION pkg_registro_abate.tg_item_classifica()
RETURNS trigger LANGUAGE plpgsql AS
$$
DECLARE
    c record;
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.valor_ph IS NOT DISTINCT FROM OLD.valor_ph THEN
        RETURN NEW;
    END IF;
    c := pkg_registro_abate.calcula_classificacao(NEW.id_registro_abate, NEW.banda, NEW.valor_ph,
                                                 NEW.id_historico_abertura_camara, NEW.id_destino_abate);
    NEW.resultado_classificacao := c.resultado_classificacao;
    NEW.desclassificado_ph := c.desclassificado_ph;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION pkg_registro_abate.tg_item_classifica_registro()
RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF NEW.valor_ph IS DISTINCT FROM OLD.valor_ph THEN
        PERFORM pkg_registro_abate.atualiza_classificacao_registro(NEW.id_registro_abate);
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_hist_item_classifica
    BEFORE INSERT OR UPDATE OF valor_ph ON zunda_pec.historico_abertura_camara_item
    FOR EACH ROW EXECUTE FUNCTION pkg_registro_abate.tg_item_classifica();
CREATE TRIGGER tg_hist_item_classifica_registro
    AFTER UPDATE OF valor_ph ON zunda_pec.historico_abertura_camara_item
    FOR EACH ROW EXECUTE FUNCTION pkg_registro_abate.tg_item_classifica_registro();

-- Recomputes the classification of the chosen items and of their slaughter records. Only the items whose
-- classification comes out different are written: a chamber re-evaluated after every save of its
-- history (each first pH stamps it) would otherwise rewrite, and run the row triggers of, every item
-- measured so far.
CREATE OR REPLACE FUNCTION pkg_registro_abate.reclassifica_itens(p_itens integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    UPDATE zunda_pec.historico_abertura_camara_item i
       SET resultado_classificacao = c.resultado_classificacao,
           desclassificado_ph = c.desclassificado_ph
      FROM zunda_pec.historico_abertura_camara_item x
     CROSS JOIN LATERAL pkg_registro_abate.classificacao(x.id_registro_abate, x.banda, x.valor_ph,
                            x.id_historico_abertura_camara, x.id_destino_abate) c
     WHERE x.id_hist_abertura_camara_item = ANY (p_itens)
       AND i.id_hist_abertura_camara_item = x.id_hist_abertura_camara_item
       AND (i.resultado_classificacao, i.desclassificado_ph)
           IS DISTINCT FROM (c.resultado_classificacao, c.desclassificado_ph);
    UPDATE zunda_pec.registro_abate r
       SET resultado_classificacao = c.resultado
      FROM (SELECT i.id_registro_abate,
                   CASE
                       WHEN bool_or(i.resultado_classificacao = 'NE') THEN 'NE'
                       WHEN bool_or(i.resultado_classificacao = 'NR') THEN 'NR'
                       WHEN bool_or(i.resultado_classificacao = 'EX') THEN 'EX'
                   END AS resultado
              FROM zunda_pec.historico_abertura_camara_item i
             WHERE i.id_registro_abate IN (SELECT id_registro_abate FROM zunda_pec.historico_abertura_camara_item
                                            WHERE id_hist_abertura_camara_item = ANY (p_itens))
             GROUP BY i.id_registro_abate) c
     WHERE r.id_registro_abate = c.id_registro_abate
       AND r.resultado_classificacao IS DISTINCT FROM c.resultado;
END
$$;

-- pkg_registro_abate.classifica_ph: recomputes the pH classification (rule above) of the slaughter
-- record's items of the side (1 or 2; 0 = both sides, the whole carcass) in every chamber history, and
-- the record's own classification. Used after an anomaly is removed or added.
CREATE OR REPLACE PROCEDURE pkg_registro_abate.classifica_ph(
    p_id_registro_abate double precision, p_banda double precision)
LANGUAGE plpgsql AS
$$
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_empresa(pkg_registro_abate.empresa_registro(p_id_registro_abate::bigint));
    IF p_banda IS NOT NULL AND p_banda NOT IN (0, 1, 2) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20050: Banda inválida (%s)! Use 1, 2 ou 0 para a carcaça inteira.', p_banda);
    END IF;
    PERFORM pkg_registro_abate.reclassifica_itens(ARRAY(
        SELECT id_hist_abertura_camara_item FROM zunda_pec.historico_abertura_camara_item
         WHERE id_registro_abate = p_id_registro_abate::bigint
           AND (COALESCE(p_banda, 0) = 0 OR banda = p_banda)));
END
$$;

-- pkg_historico_abertura_camara.desclass_ph_tempo_maturacao: re-evaluates the pH classification of
-- every item of the chamber history after its maturation flag or its closing/opening moments changed
-- (the upper pH limit depends on whether the chamber counts as matured, see the rule above).
-- Nothing is classified again while everything it depends on is as at the last re-evaluation of the
-- history (zunda_pec.historico_reavaliacao_maturacao).
CREATE OR REPLACE PROCEDURE pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(
    p_id_historico_abertura_camara double precision)
LANGUAGE plpgsql AS
$$
DECLARE
    v_historico integer := p_id_historico_abertura_camara::integer;
    v_entradas text;
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_empresa(pkg_historico_abertura_camara.empresa_historico(v_historico));
    SELECT concat_ws('|',
               (SELECT ROW(h.maturacao, h.data_fechamento_camara, h.data_abertura_camara)::text
                  FROM zunda_pec.historico_abertura_camara h
                 WHERE h.id_historico_abertura_camara = v_historico),
               (SELECT string_agg(ROW(pc.codigo_empresa, pc.ph_minimo, pc.ph_maximo,
                                      pc.ph_maximo_nao_maturado)::text, ',' ORDER BY pc.codigo_empresa)
                  FROM zunda_pcp.parametros pc),
               (SELECT string_agg(ROW(pp.codigo_empresa, pp.horas_minimas_maturacao)::text, ','
                                  ORDER BY pp.codigo_empresa)
                  FROM zunda_pec.parametros pp),
               (SELECT string_agg(ROW(d.id_destino_abate, d.desclassifica_ph, d.limite_ph)::text, ','
                                  ORDER BY d.id_destino_abate)
                  FROM zunda_pec.destino_abate d))
      INTO v_entradas;
    IF EXISTS (SELECT 1 FROM zunda_pec.historico_reavaliacao_maturacao a
                WHERE a.id_historico_abertura_camara = v_historico AND a.entradas = v_entradas) THEN
        RETURN;
    END IF;
    PERFORM pkg_registro_abate.reclassifica_itens(ARRAY(
        SELECT id_hist_abertura_camara_item FROM zunda_pec.historico_abertura_camara_item
         WHERE id_historico_abertura_camara = v_historico
           AND valor_ph IS NOT NULL));
    INSERT INTO zunda_pec.historico_reavaliacao_maturacao AS a (id_historico_abertura_camara, entradas)
    VALUES (v_historico, v_entradas)
    ON CONFLICT (id_historico_abertura_camara) DO UPDATE SET entradas = EXCLUDED.entradas;
END
$$;

-- Company of a slaughter record, of a production line, of a chamber history (through its line).
CREATE OR REPLACE FUNCTION pkg_registro_abate.empresa_registro(p_id_registro_abate bigint)
RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT codigo_empresa FROM zunda_pec.registro_abate WHERE id_registro_abate = p_id_registro_abate $$;

CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.empresa_linha(p_id_linha_producao integer)
RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT codigo_empresa FROM zunda_pcp.linha_producao WHERE id_linha_producao = p_id_linha_producao $$;

CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.empresa_historico(p_id_historico_abertura_camara integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
    SELECT l.codigo_empresa
      FROM zunda_pec.historico_abertura_camara h
      JOIN zunda_pcp.linha_producao l ON l.id_linha_producao = h.id_linha_producao
     WHERE h.id_historico_abertura_camara = p_id_historico_abertura_camara
$$;

-- Chambers holding slaughter records of a line and day, with the sides stored in them.
CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.bandas_na_camara(
    p_id_linha_producao integer, p_data_abate date)
RETURNS TABLE (id_camara integer, id_registro_abate bigint, banda integer, id_destino_abate integer)
LANGUAGE sql STABLE AS
$$
    SELECT e.id_camara, r.id_registro_abate, 1, r.id_destino_abate
      FROM zunda_pec.registro_abate r
      JOIN zunda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado
     WHERE r.id_linha_producao = p_id_linha_producao AND r.data_abate = p_data_abate
    UNION ALL
    SELECT e.id_camara, r.id_registro_abate, 2, r.id_destino_abate
      FROM zunda_pec.registro_abate r
      JOIN zunda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b
     WHERE r.id_linha_producao = p_id_linha_producao AND r.data_abate = p_data_abate
$$;

-- pkg_historico_abertura_camara.gera_historico_abertura_camara: makes the chamber histories of a
-- production line and slaughter day exist: one per chamber that stores at least one half carcass of the
-- line's records of that day. A new history starts matured when its chamber is a maturation chamber.
-- Closing and opening moments and sequences are filled, where still empty, from the chamber's events
-- (first closing on or after the slaughter day, first opening after that closing). Histories of that
-- line and day whose chamber no longer holds any of the day's records and that have no items are
-- removed. Idempotent; line 0 or NULL (no line available) and a NULL date do nothing.
CREATE OR REPLACE PROCEDURE pkg_historico_abertura_camara.gera_historico_abertura_camara(
    p_id_linha_producao double precision, p_data_abate timestamp)
LANGUAGE plpgsql AS
$$
DECLARE
    v_linha integer := p_id_linha_producao::integer;
    v_data date := p_data_abate::date;
BEGIN
    CALL zunda.exige_operador();
    IF COALESCE(v_linha, 0) = 0 OR v_data IS NULL THEN
        RETURN;
    END IF;
    CALL zunda.exige_empresa(pkg_historico_abertura_camara.empresa_linha(v_linha));

    INSERT INTO zunda_pec.historico_abertura_camara (id_linha_producao, id_camara, data_abate, maturacao)
    SELECT DISTINCT v_linha, b.id_camara, v_data, c.camara_maturacao
      FROM pkg_historico_abertura_camara.bandas_na_camara(v_linha, v_data) b
      JOIN zunda_mat.camara c ON c.id_camara = b.id_camara
    ON CONFLICT DO NOTHING;

    DELETE FROM zunda_pec.historico_abertura_camara h
     WHERE h.id_linha_producao = v_linha AND h.data_abate = v_data
       AND NOT EXISTS (SELECT 1 FROM pkg_historico_abertura_camara.bandas_na_camara(v_linha, v_data) b
                        WHERE b.id_camara = h.id_camara)
       AND NOT EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item i
                        WHERE i.id_historico_abertura_camara = h.id_historico_abertura_camara);

    UPDATE zunda_pec.historico_abertura_camara h
       SET data_fechamento_camara = COALESCE(h.data_fechamento_camara, ev.fechamento),
           sequencia_fechamento   = COALESCE(h.sequencia_fechamento, ev.seq_fechamento),
           data_abertura_camara   = COALESCE(h.data_abertura_camara, ev.abertura),
           sequencia_abertura     = COALESCE(h.sequencia_abertura, ev.seq_abertura)
      FROM (
            SELECT f.id_camara, f.data_hora AS fechamento, f.sequencia AS seq_fechamento,
                   a.data_hora AS abertura, a.sequencia AS seq_abertura
              FROM (SELECT DISTINCT ON (ce.id_camara) ce.id_camara, ce.data_hora, ce.sequencia
                      FROM zunda_mat.camara_evento ce
                     WHERE ce.tipo_evento = 'F' AND ce.data_hora >= v_data
                     ORDER BY ce.id_camara, ce.data_hora) f
              LEFT JOIN LATERAL (
                    SELECT ca.data_hora, ca.sequencia FROM zunda_mat.camara_evento ca
                     WHERE ca.id_camara = f.id_camara AND ca.tipo_evento = 'A' AND ca.data_hora > f.data_hora
                     ORDER BY ca.data_hora LIMIT 1) a ON true
           ) ev
     WHERE h.id_linha_producao = v_linha AND h.data_abate = v_data
       AND h.id_camara = ev.id_camara
       AND (h.data_fechamento_camara IS NULL OR h.sequencia_fechamento IS NULL
            OR h.data_abertura_camara IS NULL OR h.sequencia_abertura IS NULL);
END
$$;

-- pkg_historico_abertura_camara.gera_hist_abertura_camara_item: makes the items of a chamber history
-- exist: one per half carcass (side 1 stored at id_endereco_almoxarifado, side 2 at
-- id_endereco_almoxarifado_b) of the history's line and slaughter day stored in its chamber, with the
-- record's slaughter destination. Items whose half carcass left the chamber are removed when nothing
-- was recorded on them yet (no pH, no weight, no quarter). Idempotent. Refuses an unknown history.
CREATE OR REPLACE PROCEDURE pkg_historico_abertura_camara.gera_hist_abertura_camara_item(
    p_id_historico_abertura_camara double precision)
LANGUAGE plpgsql AS
$$
DECLARE
    h zunda_pec.historico_abertura_camara%ROWTYPE;
BEGIN
    CALL zunda.exige_operador();
    SELECT * INTO h FROM zunda_pec.historico_abertura_camara
     WHERE id_historico_abertura_camara = p_id_historico_abertura_camara::integer;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20020: Histórico de abertura de câmara %s não encontrado!',
                             p_id_historico_abertura_camara);
    END IF;
    CALL zunda.exige_empresa(pkg_historico_abertura_camara.empresa_historico(h.id_historico_abertura_camara));

    INSERT INTO zunda_pec.historico_abertura_camara_item
        (id_historico_abertura_camara, id_registro_abate, banda, id_destino_abate)
    SELECT h.id_historico_abertura_camara, b.id_registro_abate, b.banda, b.id_destino_abate
      FROM pkg_historico_abertura_camara.bandas_na_camara(h.id_linha_producao, h.data_abate) b
     WHERE b.id_camara IS NOT DISTINCT FROM h.id_camara
     ORDER BY b.id_registro_abate, b.banda
    ON CONFLICT (id_historico_abertura_camara, id_registro_abate, banda) DO NOTHING;

    WITH presentes AS MATERIALIZED (
        SELECT b.id_registro_abate, b.banda
          FROM pkg_historico_abertura_camara.bandas_na_camara(h.id_linha_producao, h.data_abate) b
         WHERE b.id_camara IS NOT DISTINCT FROM h.id_camara)
    DELETE FROM zunda_pec.historico_abertura_camara_item i
     WHERE i.id_historico_abertura_camara = h.id_historico_abertura_camara
       AND i.valor_ph IS NULL AND i.peso_liquido = 0
       AND NOT EXISTS (SELECT 1 FROM zunda_pcp.quarteio q
                        WHERE q.id_hist_abertura_camara_item = i.id_hist_abertura_camara_item)
       -- NOT IN: a hashed lookup whatever the statistics of the items just inserted say.
       AND (i.id_registro_abate, i.banda) NOT IN (SELECT p.id_registro_abate, p.banda FROM presentes p);
END
$$;
