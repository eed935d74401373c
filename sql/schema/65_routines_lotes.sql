-- Stock lots of the label generator: package variables of pkg_lote_entrada with the delete trigger,
-- the lot current account, the situation of a production order.

-- pkg_lote_entrada variables (session settings, like every package variable here):
--   pkg_lote_entrada.v_cancelando_impressao  '1' while a label that was not printed is being undone
--   pkg_lote_entrada.v_motivo_nao_impressao  motive of that undo ('02-...', '04-Falha na impressão', ...)
-- The label generator sets them around its DELETE, e.g.
--   SELECT set_config('pkg_lote_entrada.v_cancelando_impressao', '1', false),
--          set_config('pkg_lote_entrada.v_motivo_nao_impressao', :motivo, false);
-- or with the procedure below.

-- pkg_lote_entrada.setar_cancelamento_impressao: sets both variables (flag 1/0 and motive; the motive
-- is cleared with flag 0).
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.setar_cancelamento_impressao(
    p_cancelando double precision, p_motivo text DEFAULT NULL)
LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao',
                       CASE WHEN COALESCE(p_cancelando, 0) = 1 THEN '1' ELSE '0' END, false);
    PERFORM set_config('pkg_lote_entrada.v_motivo_nao_impressao',
                       CASE WHEN COALESCE(p_cancelando, 0) = 1 THEN COALESCE(p_motivo, '') ELSE '' END, false);
END
$$;

-- pkg_lote_entrada.v_cancelando_impressao / v_motivo_nao_impressao: the variables' values (0 / NULL
-- when unset).
CREATE OR REPLACE FUNCTION pkg_lote_entrada.v_cancelando_impressao()
RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('pkg_lote_entrada.v_cancelando_impressao', true), ''), '0')::integer $$;

CREATE OR REPLACE FUNCTION pkg_lote_entrada.v_motivo_nao_impressao()
RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(current_setting('pkg_lote_entrada.v_motivo_nao_impressao', true), '') $$;

-- Trigger: every deleted lot leaves a row in zunda_pcp.lote_entrada_exclusao with the box, product and
-- weight, whether it was the undo of an unprinted label (v_cancelando_impressao = 1) and its motive.
-- It runs with the owner's rights (operators cannot write the exclusion record themselves) and names
-- the operator's login.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.tg_lote_entrada_exclusao()
RETURNS trigger LANGUAGE plpgsql AS
$$
DECLARE
    v_cancelando integer := pkg_lote_entrada.v_cancelando_impressao();
BEGIN
    INSERT INTO zunda_pcp.lote_entrada_exclusao
        (id_lote_entrada, numero_caixa, sequencial_produto, peso, cancelando_impressao, motivo, usuario_exclusao)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso, v_cancelando,
            CASE WHEN v_cancelando = 1 THEN pkg_lote_entrada.v_motivo_nao_impressao() END, session_user);
    RETURN OLD;
END
$$;

CREATE TRIGGER tg_lote_entrada_exclusao BEFORE DELETE ON zunda_pcp.lote_entrada
    FOR EACH ROW EXECUTE FUNCTION pkg_lote_entrada.tg_lote_entrada_exclusao();

-- pkg_conta_corrente_lote.incluir: records one movement of a lot's current account
-- (zunda_pcp.conta_corrente_lote), created now by the current user. Positional arguments, in order:
-- lot, document (NULL), product, warehouse, box number, production date, weight (kg), originating lot,
-- movement type, movement kind, 'E' entry / 'S' exit, pieces. Refuses an unknown lot, a direction
-- other than 'E'/'S', and a weight or a number of pieces that is NaN, infinite or negative.
CREATE OR REPLACE PROCEDURE pkg_conta_corrente_lote.incluir(
    p_id_lote_entrada double precision,
    p_id_documento double precision,
    p_sequencial_produto double precision,
    p_codigo_almoxarifado double precision,
    p_numero_caixa text,
    p_data_producao timestamp,
    p_peso double precision,
    p_id_lote_entrada_origem double precision,
    p_tipo_movimento double precision,
    p_especie_movimento text,
    p_entrada_saida text,
    p_quantidade double precision)
LANGUAGE plpgsql AS
$$
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(p_peso, 'Peso');
    CALL zunda.exige_valor_valido(p_quantidade, 'Quantidade');
    IF NOT EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::integer) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20060: Lote %s não encontrado para a conta corrente!', p_id_lote_entrada);
    END IF;
    IF upper(COALESCE(p_entrada_saida, '')) NOT IN ('E', 'S') THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20061: Tipo de movimento da conta corrente inválido (%s)! Use E ou S.', p_entrada_saida);
    END IF;
    INSERT INTO zunda_pcp.conta_corrente_lote
        (id_lote_entrada, id_documento, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao,
         peso, id_lote_entrada_origem, tipo_movimento, especie_movimento, entrada_saida, quantidade,
         usuario_criacao)
    VALUES (p_id_lote_entrada::integer, p_id_documento::integer, p_sequencial_produto::integer,
            p_codigo_almoxarifado::integer, p_numero_caixa, p_data_producao::date, p_peso::numeric,
            p_id_lote_entrada_origem::integer, p_tipo_movimento::numeric, p_especie_movimento,
            upper(p_entrada_saida), COALESCE(p_quantidade, 0)::numeric, session_user);
END
$$;

-- pkg_historico_horas_tabela_pcp.situacao_tabela_pcp: situation of a production order from its latest
-- time-history period: 'Iniciada' (period 'A' still open), 'Pausada' (period 'P', or an 'A' period
-- closed without a finish), 'Finalizada' (period 'F'), 'Não Iniciada' (no period).
CREATE OR REPLACE FUNCTION pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(p_id_tabela_pcp double precision)
RETURNS text LANGUAGE sql STABLE AS
$$
    SELECT COALESCE((
        SELECT CASE
                   WHEN h.situacao = 'A' AND h.data_fim IS NULL THEN 'Iniciada'
                   WHEN h.situacao = 'F' THEN 'Finalizada'
                   ELSE 'Pausada'
               END
          FROM zunda_pcp.historico_horas_tabela_pcp h
         WHERE h.id_tabela_pcp = p_id_tabela_pcp::integer
         ORDER BY h.data_inicio DESC, h.id_historico_horas_tabela_pcp DESC
         LIMIT 1), 'Não Iniciada')
$$;
