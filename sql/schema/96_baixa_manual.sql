-- Manual write-off of half carcasses: a side written off by hand may be written off again (another
-- shrink), and its justification is stored with it.
--
-- A write-off stores the stamps on the item in the operator's own name (tipo_pesagem 'M', write-off user
-- and moment, shrink), the quarters and entry lots, and the justification, all in one transaction: the
-- screen writes off its ticked sides in batches through pkg_historico_abertura_camara.baixa_manual (one
-- call a batch); one side at a time, the stamps, the quartering routine and grava_justificativa do the
-- same. The first write-off of a side creates its quarters and entry lots as a weighing does; a
-- write-off of a side already written off by hand updates the weights of the quarters and lots it has
-- (never a second set). A side weighed on the scale is never written off: it has to be reversed first.

-- pkg_quarteio.atualiza_quarteio_baixa_manual: new weights for the quarters in force of a side written
-- off by hand. The pieces keep their shares (percentual_peso of zunda_pcp.peca_quarteio; one whole-side
-- piece takes all), the last piece taking the rounding rest, as when they were created. Refused when a
-- lot of the side was shipped, read at deboning or cancelled (as a reversal is). Internal: called by
-- gera_quarteio_aut_abert_camara and pkg_historico_abertura_camara.baixa_manual only, with the item row locked.
CREATE OR REPLACE PROCEDURE pkg_quarteio.atualiza_quarteio_baixa_manual(
    p_id_hist_abertura_camara_item integer, p_bruto numeric, p_liquido numeric, p_tara numeric)
LANGUAGE plpgsql AS
$$
DECLARE
    v_item zunda_pec.historico_abertura_camara_item%ROWTYPE;
    v_lado text;
    v_lotes integer[];
    v_n integer := 0;
    v_total integer;
    v_q record;
    v_soma numeric(12,3) := 0;
    v_soma_tara numeric(12,3) := 0;
    v_peso numeric(12,3);
    v_tara numeric(12,3);
BEGIN
    SELECT * INTO v_item FROM zunda_pec.historico_abertura_camara_item
     WHERE id_hist_abertura_camara_item = p_id_hist_abertura_camara_item;
    v_lado := CASE v_item.banda WHEN 1 THEN 'A' ELSE 'B' END;
    SELECT array_agg(q.id_lote_entrada), count(*) INTO v_lotes, v_total
      FROM zunda_pcp.quarteio q
     WHERE q.id_registro_abate = v_item.id_registro_abate AND q.banda = v_item.banda
       AND q.data_estorno IS NULL;
    IF v_total = 0 OR EXISTS (
            SELECT 1 FROM zunda_pcp.quarteio q
             WHERE q.id_registro_abate = v_item.id_registro_abate AND q.banda = v_item.banda
               AND q.data_estorno IS NULL
               AND (q.origem <> 'H' OR q.id_hist_abertura_camara_item IS DISTINCT FROM v_item.id_hist_abertura_camara_item
                    OR q.id_lote_entrada IS NULL)) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU002',
            MESSAGE = format('ZUNDA-20033: Carcaça %s banda %s já quarteada! Faça o estorno da pesagem antes de pesar novamente.',
                             v_item.id_registro_abate, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = ANY (v_lotes) AND COALESCE(expedido, 0) = 1) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20041: Carcaça %s banda %s já foi expedida! Estorno não permitido.', v_item.id_registro_abate, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pec.pesagem_desossa WHERE id_lote_entrada = ANY (v_lotes)) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20042: Carcaça %s banda %s já foi lida na Desossa! Estorno não permitido.', v_item.id_registro_abate, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = ANY (v_lotes) AND COALESCE(cancelado, 0) = 1) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20043: A etiqueta da carcaça %s banda %s está cancelada no sistema!', v_item.id_registro_abate, v_lado);
    END IF;

    FOR v_q IN
        SELECT q.id_quarteio, q.id_lote_entrada, COALESCE(p.percentual_peso, 100) percentual
          FROM zunda_pcp.quarteio q
          LEFT JOIN zunda_pcp.peca_quarteio p ON p.origem = q.peca
         WHERE q.id_registro_abate = v_item.id_registro_abate AND q.banda = v_item.banda
           AND q.data_estorno IS NULL
         ORDER BY q.peca
    LOOP
        v_n := v_n + 1;
        IF v_n = v_total THEN
            v_peso := p_liquido - v_soma;
            v_tara := p_tara - v_soma_tara;
        ELSE
            v_peso := round(p_liquido * v_q.percentual / 100, 3);
            v_tara := round(p_tara * v_q.percentual / 100, 3);
        END IF;
        v_soma := v_soma + v_peso;
        v_soma_tara := v_soma_tara + v_tara;
        UPDATE zunda_pcp.quarteio SET peso = v_peso WHERE id_quarteio = v_q.id_quarteio;
        UPDATE zunda_pcp.lote_entrada SET peso = v_peso, tara_total = v_tara
         WHERE id_lote_entrada = v_q.id_lote_entrada;
    END LOOP;

    UPDATE zunda_pec.historico_abertura_camara_item
       SET peso_bruto = p_bruto, peso_liquido = p_liquido, tara = p_tara
     WHERE id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item;
END
$$;
ALTER PROCEDURE pkg_quarteio.atualiza_quarteio_baixa_manual(integer, numeric, numeric, numeric)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
REVOKE EXECUTE ON PROCEDURE pkg_quarteio.atualiza_quarteio_baixa_manual(integer, numeric, numeric, numeric)
    FROM PUBLIC, zunda_user;

-- pkg_historico_abertura_camara.grava_justificativa: the justification of a manual write-off. Only on a
-- side written off by hand in the calling operator's name (stored right after the quartering, in the
-- same transaction); operators have no right on the column itself.
CREATE OR REPLACE PROCEDURE pkg_historico_abertura_camara.grava_justificativa(
    p_id_hist_abertura_camara_item double precision, p_justificativa text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_item zunda_pec.historico_abertura_camara_item%ROWTYPE;
BEGIN
    CALL zunda.exige_operador();
    SELECT * INTO v_item FROM zunda_pec.historico_abertura_camara_item
     WHERE id_hist_abertura_camara_item = p_id_hist_abertura_camara_item::integer
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20030: Item %s do histórico de abertura de câmara não encontrado!',
                             p_id_hist_abertura_camara_item);
    END IF;
    CALL zunda.exige_empresa(pkg_registro_abate.empresa_registro(v_item.id_registro_abate));
    IF v_item.tipo_pesagem IS DISTINCT FROM 'M' OR v_item.usuario_baixa IS DISTINCT FROM session_user THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20078: A justificativa só é gravada com a baixa manual da carcaça, em nome do próprio usuário!';
    END IF;
    UPDATE zunda_pec.historico_abertura_camara_item SET justificativa = p_justificativa
     WHERE id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item;
END
$$;
REVOKE EXECUTE ON PROCEDURE pkg_historico_abertura_camara.grava_justificativa(double precision, text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE pkg_historico_abertura_camara.grava_justificativa(double precision, text) TO zunda_user;

-- pkg_historico_abertura_camara.baixa_manual: the manual write-off of a list of sides in one call, each
-- side as the screen writes off one: the stamps on the item in the calling operator's name, the chilled
-- weights, the quarters and entry lots the quartering routine creates (or, for a side written off by hand
-- before, updates), the justification.
--
-- p_lados: in the run's order, one object a side with what the screen read of it:
--   {"id": item, "peso_liquido": n, "tipo_pesagem": "B"|"M"|null, "usuario_baixa": ..., "data_baixa":
--    "YYYY-MM-DD HH:MI:SS.mmm"|null, "quebra_manual": n|null, "id_tabela_pcp_tendal": n|null,
--    "nome_terminal": ...|null}
-- Net weight: the slaughter weight of the side less the shrink, the exact decimal result rounded to the
-- gram (half away from zero). Gross weight: net weight plus the tare.
--
-- One row a side handled, in order: situacao 'B' written off, 'F' refused (motivo: the message; nothing of
-- that side stored), 'A' changed by another workstation since the screen read it (nothing stored), 'P'
-- weighed on the scale as the screen read it: the run stops there and the sides after it are not handled.
-- Each side's checks and item write run in a subtransaction of its own, so a refused side leaves nothing
-- behind and the others go on; the quarters and lots of the sides written off for the first time are
-- then created together, and the call commits as one transaction (an error there stores nothing of the
-- call).
--
-- The screen's guard: a column the write-off changes must still hold what the screen read (or already the
-- new value). A moment is compared to the millisecond, the precision the screen reads, so a moment another
-- program wrote with microseconds still matches what the screen shows of it.
--
-- Runs with its owner's rights, so the operator gains no right on the columns it writes: it checks what
-- the operator's own statements meet (an operator of the plant, a company the operator may see, the
-- stamps in the operator's own name, a weighed side never written off) and writes nothing else.
CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.baixa_manual(
    p_lados jsonb, p_percentual double precision, p_tara double precision,
    p_id_tabela_pcp double precision, p_nome_terminal text, p_justificativa text)
RETURNS TABLE (id_hist_abertura_camara_item integer, situacao text, motivo text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_lido record;
    v_item zunda_pec.historico_abertura_camara_item%ROWTYPE;
    v_reg record;
    v_quebra numeric(7,3);
    v_tara numeric(12,3);
    v_tabela integer;
    v_terminal text := NULLIF(p_nome_terminal, '');
    v_momento timestamp;
    v_liquido numeric(12,3);
    v_lado text;
    v_empresas integer[] := '{}';
    v_novos integer[] := '{}';
    v_ids integer[];
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(p_percentual, 'Quebra');
    CALL zunda.exige_valor_valido(p_tara, 'Tara');
    IF p_percentual > 90 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = 'ZUNDA-20079: É Necessário Informar a Quebra entre os percentuais de 0 a 90!';
    END IF;
    IF p_tara > 99999999 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001', MESSAGE = 'ZUNDA-20037: Peso fora da faixa permitida!';
    END IF;
    -- As the item columns hold them.
    v_quebra := round(p_percentual::numeric, 2);
    v_tara := round(p_tara::numeric, 3);
    v_tabela := p_id_tabela_pcp::integer;
    -- The lots name the rail order (0: none).
    IF v_tabela <> 0 AND NOT EXISTS (SELECT 1 FROM zunda_pcp.tabela_pcp t WHERE t.id_tabela_pcp = v_tabela) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20080: Ordem de produção %s não cadastrada!', v_tabela);
    END IF;
    -- Every side of the call and then their slaughter records are locked first, each in key order (the
    -- order every other path takes them in: the side's item before its record). Two workstations writing
    -- off overlapping sides in different orders then wait for each other instead of deadlocking. A side of
    -- a company the operator may not use is left alone: it is refused below, and an operator's open
    -- transaction must not hold another company's sides.
    v_ids := ARRAY(SELECT (e->>'id')::integer FROM jsonb_array_elements(p_lados) e);
    PERFORM 1 FROM zunda_pec.historico_abertura_camara_item i
      JOIN zunda_pec.registro_abate r ON r.id_registro_abate = i.id_registro_abate
     WHERE i.id_hist_abertura_camara_item = ANY (v_ids)
       AND (r.codigo_empresa IS NULL OR zunda.permissao_empresa_usuario(session_user, r.codigo_empresa) = 1)
     ORDER BY i.id_hist_abertura_camara_item
       FOR UPDATE OF i;
    PERFORM 1 FROM zunda_pec.registro_abate r
     WHERE r.id_registro_abate = ANY (ARRAY(
               SELECT i.id_registro_abate FROM zunda_pec.historico_abertura_camara_item i
                WHERE i.id_hist_abertura_camara_item = ANY (v_ids)))
       AND (r.codigo_empresa IS NULL OR zunda.permissao_empresa_usuario(session_user, r.codigo_empresa) = 1)
     ORDER BY r.id_registro_abate
       FOR UPDATE;
    FOR v_lido IN
        SELECT x.*
          FROM jsonb_to_recordset(p_lados) AS x(id integer, peso_liquido numeric, tipo_pesagem text,
               usuario_baixa text, data_baixa timestamp, quebra_manual numeric, id_tabela_pcp_tendal numeric,
               nome_terminal text)
    LOOP
        id_hist_abertura_camara_item := v_lido.id;
        motivo := NULL;
        -- A side the screen shows weighed on the scale stops the run.
        IF COALESCE(v_lido.peso_liquido, 0) > 0 AND v_lido.tipo_pesagem = 'B' THEN
            situacao := 'P';
            RETURN NEXT;
            EXIT;
        END IF;
        BEGIN
            SELECT * INTO v_item FROM zunda_pec.historico_abertura_camara_item i
             WHERE i.id_hist_abertura_camara_item = v_lido.id
               FOR UPDATE;
            IF NOT FOUND THEN
                RAISE EXCEPTION USING ERRCODE = 'ZU001',
                    MESSAGE = format('ZUNDA-20030: Item %s do histórico de abertura de câmara não encontrado!',
                                     v_lido.id);
            END IF;
            v_lado := CASE v_item.banda WHEN 1 THEN 'A' ELSE 'B' END;
            -- The record locked as a weighing locks it: two workstations never quarter a side at once.
            SELECT r.codigo_empresa, r.data_abate,
                   round(round(CASE WHEN v_item.banda = 1 THEN cp.peso1 ELSE cp.peso2 END, 3)
                         * (10000 - round(v_quebra * 100)) / 10000, 3) AS liquido
              INTO v_reg
              FROM zunda_pec.registro_abate r
              LEFT JOIN zunda_pec.carcaca_pesagem cp ON cp.id_carcaca_pesagem = r.id_carcaca_pesagem
             WHERE r.id_registro_abate = v_item.id_registro_abate
               FOR UPDATE OF r;
            IF v_reg.codigo_empresa IS NOT NULL AND NOT v_reg.codigo_empresa = ANY (v_empresas) THEN
                CALL zunda.exige_empresa(v_reg.codigo_empresa);
                v_empresas := v_empresas || v_reg.codigo_empresa::integer;
            END IF;
            v_liquido := COALESCE(v_reg.liquido, 0);
            IF NOT ((v_lido.peso_liquido IS NOT DISTINCT FROM v_item.peso_liquido
                     OR v_item.peso_liquido = v_liquido)
                    AND (v_lido.tipo_pesagem IS NOT DISTINCT FROM 'M'
                         OR v_item.tipo_pesagem IS NOT DISTINCT FROM v_lido.tipo_pesagem
                         OR v_item.tipo_pesagem = 'M')
                    AND (v_lido.usuario_baixa IS NOT DISTINCT FROM session_user::text
                         OR v_item.usuario_baixa IS NOT DISTINCT FROM v_lido.usuario_baixa
                         OR v_item.usuario_baixa = session_user::text)
                    AND date_trunc('milliseconds', v_item.data_baixa)
                        IS NOT DISTINCT FROM date_trunc('milliseconds', v_lido.data_baixa)
                    AND (v_lido.quebra_manual IS NOT DISTINCT FROM v_quebra
                         OR v_item.quebra_manual IS NOT DISTINCT FROM v_lido.quebra_manual
                         OR v_item.quebra_manual = v_quebra)
                    AND (v_lido.id_tabela_pcp_tendal IS NOT DISTINCT FROM v_tabela
                         OR v_item.id_tabela_pcp_tendal IS NOT DISTINCT FROM v_lido.id_tabela_pcp_tendal
                         OR v_item.id_tabela_pcp_tendal IS NOT DISTINCT FROM v_tabela)
                    AND (v_lido.nome_terminal IS NOT DISTINCT FROM v_terminal
                         OR v_item.nome_terminal IS NOT DISTINCT FROM v_lido.nome_terminal
                         OR v_item.nome_terminal IS NOT DISTINCT FROM v_terminal)) THEN
                situacao := 'A';
                RETURN NEXT;
                CONTINUE;
            END IF;
            -- The quartering routine's checks of the weights.
            IF v_liquido <= 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'ZU001',
                    MESSAGE = format('ZUNDA-20032: Peso líquido inválido (%s kg)! O peso deve ser maior que zero.',
                                     v_liquido);
            END IF;
            IF v_liquido + v_tara > 99999999 THEN
                RAISE EXCEPTION USING ERRCODE = 'ZU001', MESSAGE = 'ZUNDA-20037: Peso fora da faixa permitida!';
            END IF;
            -- Never the same moment twice for a side (a second write-off changes it).
            v_momento := date_trunc('milliseconds', clock_timestamp()::timestamp);
            IF v_momento <= v_item.data_baixa THEN
                v_momento := date_trunc('milliseconds', v_item.data_baixa) + interval '1 millisecond';
            END IF;
            IF v_item.peso_liquido <> 0 OR EXISTS (
                    SELECT 1 FROM zunda_pcp.quarteio q
                     WHERE q.id_registro_abate = v_item.id_registro_abate AND q.banda = v_item.banda
                       AND q.data_estorno IS NULL) THEN
                IF v_item.peso_liquido <> 0 AND v_item.tipo_pesagem IS DISTINCT FROM 'M' THEN
                    RAISE EXCEPTION USING ERRCODE = 'ZU003',
                        MESSAGE = format('ZUNDA-20074: Carcaça %s banda %s já pesada! Os dados da pesagem só mudam pelo estorno.',
                                         v_item.id_registro_abate, v_lado);
                END IF;
                IF v_item.peso_liquido = 0 THEN
                    RAISE EXCEPTION USING ERRCODE = 'ZU002',
                        MESSAGE = format('ZUNDA-20033: Carcaça %s banda %s já quarteada! Faça o estorno da pesagem antes de pesar novamente.',
                                         v_item.id_registro_abate, v_lado);
                END IF;
                -- Written off by hand before: again, over its own quarters and lots.
                UPDATE zunda_pec.historico_abertura_camara_item i
                   SET usuario_baixa = session_user, tipo_pesagem = 'M', data_baixa = v_momento,
                       quebra_manual = v_quebra, id_tabela_pcp_tendal = v_tabela, nome_terminal = v_terminal,
                       justificativa = p_justificativa
                 WHERE i.id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item;
                CALL pkg_quarteio.atualiza_quarteio_baixa_manual(v_item.id_hist_abertura_camara_item,
                                                                 v_tara + v_liquido, v_liquido, v_tara);
            ELSE
                UPDATE zunda_pec.historico_abertura_camara_item i
                   SET usuario_baixa = session_user, tipo_pesagem = 'M', data_baixa = v_momento,
                       quebra_manual = v_quebra, id_tabela_pcp_tendal = v_tabela, nome_terminal = v_terminal,
                       justificativa = p_justificativa,
                       peso_bruto = v_tara + v_liquido, peso_liquido = v_liquido, tara = v_tara
                 WHERE i.id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item;
                v_novos := v_novos || v_item.id_hist_abertura_camara_item;
            END IF;
            situacao := 'B';
        EXCEPTION WHEN OTHERS THEN
            situacao := 'F';
            motivo := SQLERRM;
        END;
        RETURN NEXT;
    END LOOP;

    IF cardinality(v_novos) = 0 THEN
        RETURN;
    END IF;
    -- The quarters and entry lots of the sides written off for the first time, as the quartering routine
    -- creates them for one side: one lot and one quarter a piece, the pieces keeping their shares of the
    -- weight and tare and the last piece taking the rounding rest.
    INSERT INTO zunda_pcp.parametro_lote (numero_lote, codigo_empresa, descricao)
    SELECT DISTINCT to_char(r.data_abate, 'YYYYMMDD')::numeric, r.codigo_empresa,
           'Abate de ' || to_char(r.data_abate, 'DD/MM/YYYY')
      FROM zunda_pec.historico_abertura_camara_item i
      JOIN zunda_pec.registro_abate r ON r.id_registro_abate = i.id_registro_abate
     WHERE i.id_hist_abertura_camara_item = ANY (v_novos)
    ON CONFLICT (numero_lote, codigo_empresa) DO NOTHING;
    WITH pecas AS (
        SELECT p.origem, p.percentual_peso, p.sequencial_produto FROM zunda_pcp.peca_quarteio p
        UNION ALL
        SELECT 0, 100, NULL WHERE NOT EXISTS (SELECT 1 FROM zunda_pcp.peca_quarteio)
    ), lados AS (
        SELECT i.id_hist_abertura_camara_item AS id_item, i.id_registro_abate AS registro, i.banda AS lado,
               i.peso_liquido AS liquido, i.tara AS tara_lado, i.id_tabela_pcp_tendal AS tabela,
               i.nome_terminal AS terminal, r.data_abate AS abate, r.id_lote_abate AS lote_abate,
               e.sequencial_produto AS produto, pl.id_parametro_lote AS parametro, t.id_linha_producao AS linha,
               emp.sif, array_position(v_novos, i.id_hist_abertura_camara_item) AS ordem
          FROM zunda_pec.historico_abertura_camara_item i
          JOIN zunda_pec.registro_abate r ON r.id_registro_abate = i.id_registro_abate
          LEFT JOIN zunda_pec.especie_gado e ON e.id_especie_gado = r.id_especie
          LEFT JOIN zunda_pcp.parametro_lote pl
            ON pl.numero_lote = to_char(r.data_abate, 'YYYYMMDD')::numeric AND pl.codigo_empresa = r.codigo_empresa
          LEFT JOIN zunda_pcp.tabela_pcp t ON t.id_tabela_pcp = NULLIF(i.id_tabela_pcp_tendal, 0)
          LEFT JOIN zunda_fis.empresa emp ON emp.codigo_empresa = r.codigo_empresa
         WHERE i.id_hist_abertura_camara_item = ANY (v_novos)
    ), partes AS (
        SELECT l.*, p.origem AS peca, p.sequencial_produto AS produto_peca,
               round(l.liquido * p.percentual_peso / 100, 3) AS parte_peso,
               round(l.tara_lado * p.percentual_peso / 100, 3) AS parte_tara,
               row_number() OVER (PARTITION BY l.id_item ORDER BY p.origem) AS n,
               count(*) OVER (PARTITION BY l.id_item) AS pecas_lado,
               sum(round(l.liquido * p.percentual_peso / 100, 3)) OVER (PARTITION BY l.id_item) AS soma_peso,
               sum(round(l.tara_lado * p.percentual_peso / 100, 3)) OVER (PARTITION BY l.id_item) AS soma_tara
          FROM lados l CROSS JOIN pecas p
    ), novos AS (
        SELECT x.*,
               CASE WHEN x.n = x.pecas_lado THEN x.liquido - (x.soma_peso - x.parte_peso) ELSE x.parte_peso END
                   AS peso_peca,
               CASE WHEN x.n = x.pecas_lado THEN x.tara_lado - (x.soma_tara - x.parte_tara) ELSE x.parte_tara END
                   AS tara_peca,
               to_char(nextval('zunda_pcp.sq_numero_caixa'), 'FM00000000') AS caixa,
               nextval('zunda_pcp.sq_lote_entrada')::integer AS id_lote
          FROM (SELECT * FROM partes ORDER BY ordem, peca) x
    ), lotes AS (
        INSERT INTO zunda_pcp.lote_entrada
            (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, quantidade, tara_total,
             tara_caixa, id_tabela_pcp, id_parametro_lote, data_abate, id_linha_producao, nome_terminal,
             codigo_sif, producao, tipo_movimento, especie_movimento, data_impressa, usuario_criacao)
        SELECT v.id_lote, v.caixa, current_date, COALESCE(v.produto_peca, v.produto), v.peso_peca, 1, v.tara_peca,
               0, NULLIF(v.tabela, 0), v.parametro, v.abate, v.linha, v.terminal, v.sif, 1, 1, 'QUA',
               current_date, session_user
          FROM novos v
    ), abates AS (
        INSERT INTO zunda_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate, quantidade_peca)
        SELECT v.id_lote, v.lote_abate, 1 FROM novos v
    )
    INSERT INTO zunda_pcp.quarteio
        (id_registro_abate, banda, peca, id_lote_entrada, id_hist_abertura_camara_item, origem, peso,
         usuario_criacao)
    SELECT v.registro, v.lado, v.peca, v.id_lote, v.id_item, 'H', v.peso_peca, session_user FROM novos v;
    UPDATE zunda_pec.historico_abertura_camara h
       SET data_abertura_camara = LOCALTIMESTAMP
     WHERE h.id_historico_abertura_camara IN (SELECT i.id_historico_abertura_camara
                                                FROM zunda_pec.historico_abertura_camara_item i
                                               WHERE i.id_hist_abertura_camara_item = ANY (v_novos))
       AND h.data_abertura_camara IS NULL;
END
$$;
REVOKE EXECUTE ON FUNCTION pkg_historico_abertura_camara.baixa_manual(jsonb, double precision,
    double precision, double precision, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_historico_abertura_camara.baixa_manual(jsonb, double precision,
    double precision, double precision, text, text) TO zunda_user;
