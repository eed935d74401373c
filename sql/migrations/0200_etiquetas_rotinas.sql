-- The label generator writes only the rows of its own job: the lot of its box, that lot's movement of
-- today (a reprocessed box's exit of the former lot), its second-copy row, the slaughter lots and the
-- shelf position of its box, and the printed marks of the records it printed. Operators lose the wide
-- table grants of the baseline and reach these rows only through the routines below, which run with
-- their owner's rights and judge the login (session_user): its companies (zunda.permissao_empresa of
-- the login), its own rows, and values no screen produces (NaN, infinite or negative weights and
-- counts).

REVOKE INSERT, UPDATE ON zunda_pcp.lote_entrada FROM zunda_user;
REVOKE DELETE ON zunda_pcp.conta_corrente_lote FROM zunda_user;
REVOKE INSERT, DELETE ON zunda_pcp.segunda_via FROM zunda_user;
REVOKE INSERT, UPDATE ON zunda_pcp.lote_entrada_lote_abate FROM zunda_user;
REVOKE UPDATE ON zunda_pcp.item_prateleira FROM zunda_user;
REVOKE UPDATE ON zunda_pcp.etiqueta_interna FROM zunda_user;
REVOKE INSERT ON zunda_pcp.producao_automatica FROM zunda_user;
REVOKE UPDATE ON zunda_pcp.item_tabela_pcp FROM zunda_user;
REVOKE UPDATE ON zunda_pec.registro_abate FROM zunda_user;
-- Column grants are revoked one by one (a table-level REVOKE leaves them).
REVOKE INSERT (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
               especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,
               reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,
               id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,
               codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal,
               peso_padrao_real, id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara,
               id_recipiente_industrial, tara_total_vara, peso_recipiente, id_recepcao_origem, id_rastreio_origem),
       UPDATE (segunda_via, reprocessamento, cancelado)
    ON zunda_pcp.lote_entrada FROM zunda_user;
REVOKE INSERT (id_lote_entrada, id_motivo_segunda_via, estacao) ON zunda_pcp.segunda_via FROM zunda_user;
REVOKE INSERT (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca),
       UPDATE (quantidade_peca)
    ON zunda_pcp.lote_entrada_lote_abate FROM zunda_user;
REVOKE UPDATE (id_lote_entrada) ON zunda_pcp.item_prateleira FROM zunda_user;
REVOKE UPDATE (id_lote_entrada) ON zunda_pcp.etiqueta_interna FROM zunda_user;
REVOKE INSERT (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,
               data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
    ON zunda_pcp.producao_automatica FROM zunda_user;
REVOKE UPDATE (situacao) ON zunda_pcp.item_tabela_pcp FROM zunda_user;
REVOKE UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON zunda_pec.registro_abate FROM zunda_user;
DROP PROCEDURE IF EXISTS pkg_lote_entrada.desfazer_etiqueta(double precision, text);

-- Company of a lot: its production line's, else its lot parameter's.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.empresa_lote(p_id_lote_entrada integer)
RETURNS integer LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
    SELECT COALESCE(lp.codigo_empresa, pl.codigo_empresa)
      FROM zunda_pcp.lote_entrada l
      LEFT JOIN zunda_pcp.linha_producao lp ON lp.id_linha_producao = l.id_linha_producao
      LEFT JOIN zunda_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote
     WHERE l.id_lote_entrada = p_id_lote_entrada
$$;

-- The calling login's own lot, not shipped, in one of its companies; refused otherwise.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.lote_da_sessao(p_id_lote_entrada double precision)
RETURNS zunda_pcp.lote_entrada LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v zunda_pcp.lote_entrada;
BEGIN
    SELECT * INTO v FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::integer;
    IF NOT FOUND OR v.usuario_criacao IS DISTINCT FROM session_user::text OR COALESCE(v.expedido, 0) <> 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20201: O lote %s não é uma caixa desta impressão do usuário %s!',
                             p_id_lote_entrada, session_user);
    END IF;
    CALL zunda.exige_empresa(pkg_lote_entrada.empresa_lote(v.id_lote_entrada));
    RETURN v;
END
$$;

-- The login may print second copies (PERMITE_IMPRESSAO_2_VIA of its employee row), or was authorised to
-- by a user who may.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.exige_segunda_via()
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    -- The login's own right, or the authorisation a user holding it gave this session
    -- (zunda.autoriza_acao from that user's own login).
    PERFORM zunda.usa_autorizacao('SEGUNDA_VIA');
EXCEPTION WHEN SQLSTATE 'ZU003' THEN
    RAISE EXCEPTION USING ERRCODE = 'ZU003',
        MESSAGE = format('ZUNDA-20202: Usuário %s sem permissão para emitir segunda via de etiqueta!', session_user);
END
$$;

-- The stock lot of a box, from the generator's values (a JSON object named by the lot's columns), in
-- the login's name. A reprocessed box (reprocessamento 1 with id_lote_anterior) also cancels its former
-- lot and records that lot's exit; the exit's key comes back so that an undo removes exactly it.
-- A former lot already cancelled (reversed or reprocessed before) is refused: its stock left already.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.gerar_lote_caixa(p_dados jsonb,
    OUT id_lote_entrada integer, OUT id_conta_corrente_lote integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    r zunda_pcp.lote_entrada := jsonb_populate_record(NULL::zunda_pcp.lote_entrada, p_dados);
    v_empresa integer;
    a record;
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(r.peso, 'Peso');
    CALL zunda.exige_valor_valido(r.tara_total, 'Tara');
    CALL zunda.exige_valor_valido(r.tara_embalagem, 'Tara da embalagem');
    CALL zunda.exige_valor_valido(r.tara_caixa, 'Tara da caixa');
    CALL zunda.exige_valor_valido(r.peso_padrao_real, 'Peso padrão');
    CALL zunda.exige_valor_valido(r.qtde_vara, 'Quantidade de varas');
    CALL zunda.exige_valor_valido(r.tara_total_vara, 'Tara das varas');
    CALL zunda.exige_valor_valido(r.peso_recipiente, 'Peso do recipiente');
    CALL zunda.exige_valor_valido(r.quantidade, 'Quantidade de peças');
    SELECT COALESCE((SELECT codigo_empresa FROM zunda_pcp.linha_producao WHERE id_linha_producao = r.id_linha_producao),
                    (SELECT codigo_empresa FROM zunda_pcp.parametro_lote WHERE id_parametro_lote = r.id_parametro_lote))
      INTO v_empresa;
    IF v_empresa IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = 'ZUNDA-20203: Informe a linha de produção ou o lote da caixa!';
    END IF;
    CALL zunda.exige_empresa(v_empresa);

    id_lote_entrada := nextval('zunda_pcp.sq_lote_entrada');
    INSERT INTO zunda_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
        tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,
        reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,
        id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo, codigo_sif,
        id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal, peso_padrao_real,
        id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara, id_recipiente_industrial,
        tara_total_vara, peso_recipiente, id_recepcao_origem, id_rastreio_origem, usuario_criacao)
    VALUES (id_lote_entrada, r.numero_caixa, r.data_producao, r.sequencial_produto, r.peso,
        r.tipo_movimento, r.especie_movimento, r.id_parametro_lote, r.data_validade, r.quantidade, r.tipo_embalagem,
        r.tara_total, COALESCE(r.reimpressao, 0), COALESCE(r.producao, 0), COALESCE(r.reprocessamento, 0),
        r.tara_embalagem, r.tara_caixa, r.id_tabela_pcp, r.id_idioma, r.id_item_tabela_pcp, r.data_impressa,
        r.data_abate, r.id_lote_anterior, r.data_congelamento, r.sexo, r.codigo_sif, r.id_local_producao,
        r.id_linha_producao, r.id_ordem_venda, r.id_pallet, r.nome_terminal, r.peso_padrao_real, r.id_processo,
        r.agruparprocesso, COALESCE(r.utiliza_processo_producao, 0), r.qtde_vara, r.id_recipiente_industrial,
        r.tara_total_vara, r.peso_recipiente, r.id_recepcao_origem, r.id_rastreio_origem, session_user);

    IF COALESCE(r.reprocessamento, 0) = 1 AND r.id_lote_anterior IS NOT NULL THEN
        SELECT l.id_lote_entrada, COALESCE(l.codigo_almoxarifado, m.codigo_almoxarifado) almox, l.sequencial_produto,
               l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento,
               COALESCE(l.cancelado, 0) cancelado
          INTO a
          FROM zunda_pcp.lote_entrada l
          LEFT JOIN zunda_mat.material m ON m.sequencial_produto = l.sequencial_produto
         WHERE l.id_lote_entrada = r.id_lote_anterior
           FOR UPDATE OF l;
        IF FOUND THEN
            CALL zunda.exige_empresa(pkg_lote_entrada.empresa_lote(a.id_lote_entrada));
            IF a.cancelado <> 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'ZU001',
                    MESSAGE = format('ZUNDA-20204: O lote %s já está cancelado e não pode ser reprocessado!', a.id_lote_entrada);
            END IF;
            UPDATE zunda_pcp.lote_entrada SET reprocessamento = 1, cancelado = 1
             WHERE zunda_pcp.lote_entrada.id_lote_entrada = a.id_lote_entrada;
            CALL pkg_conta_corrente_lote.incluir(a.id_lote_entrada, NULL, a.sequencial_produto, a.almox, a.numero_caixa,
                                                a.data_producao, a.peso, a.id_lote_entrada, a.tipo_movimento,
                                                a.especie_movimento, 'S', 0);
            id_conta_corrente_lote := currval('zunda_pcp.sq_conta_corrente_lote');
        END IF;
    END IF;
END
$$;

-- Takes back what one label run created for its box when the label did not come out: the box's shelf
-- position, its automatic production row, the former lot's exit of a reprocessed box (only the
-- movement given, which must be that lot's exit of today by this login) with the former lot's cancel,
-- and the lot itself (the delete trigger records the motive). A lot that is no longer there (its
-- creation was rolled back) leaves nothing to take back.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.desfazer_etiqueta(p_id_lote_entrada double precision, p_motivo text,
    p_id_conta_corrente_lote double precision DEFAULT NULL)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v zunda_pcp.lote_entrada;
BEGIN
    CALL zunda.exige_operador();
    IF p_id_lote_entrada IS NULL
       OR NOT EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::integer) THEN
        RETURN;
    END IF;
    v := pkg_lote_entrada.lote_da_sessao(p_id_lote_entrada);
    IF p_id_conta_corrente_lote IS NOT NULL THEN
        DELETE FROM zunda_pcp.conta_corrente_lote c
         WHERE c.id_conta_corrente_lote = p_id_conta_corrente_lote::integer
           AND c.id_lote_entrada = v.id_lote_anterior
           AND c.entrada_saida = 'S'
           AND c.usuario_criacao = session_user::text
           AND c.data_criacao >= date_trunc('day', LOCALTIMESTAMP);
        IF NOT FOUND THEN
            RAISE EXCEPTION USING ERRCODE = 'ZU003',
                MESSAGE = format('ZUNDA-20205: O movimento %s não é a saída do lote reprocessado por esta caixa!',
                                 p_id_conta_corrente_lote);
        END IF;
        UPDATE zunda_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0
         WHERE id_lote_entrada = v.id_lote_anterior;
    END IF;
    UPDATE zunda_pcp.item_prateleira SET id_lote_entrada = NULL WHERE id_lote_entrada = v.id_lote_entrada;
    DELETE FROM zunda_pcp.producao_automatica
     WHERE id_lote_entrada = v.id_lote_entrada AND usuario_criacao = session_user::text;
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '1', false);
    PERFORM set_config('pkg_lote_entrada.v_motivo_nao_impressao', left(COALESCE(p_motivo, ''), 4000), false);
    DELETE FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = v.id_lote_entrada;
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '0', false);
EXCEPTION WHEN OTHERS THEN
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '0', false);
    RAISE;
END
$$;

-- Second-copy mark of the lots of a box number: sets it and returns the lots it changed (those not
-- marked before), so that a failed print takes back only its own marks.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.marcar_segunda_via(p_numero_caixa text)
RETURNS integer[] LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_ids integer[];
    v_empresa integer;
BEGIN
    CALL zunda.exige_operador();
    CALL pkg_lote_entrada.exige_segunda_via();
    FOR v_empresa IN SELECT DISTINCT pkg_lote_entrada.empresa_lote(id_lote_entrada) FROM zunda_pcp.lote_entrada
                      WHERE numero_caixa = p_numero_caixa LOOP
        CALL zunda.exige_empresa(v_empresa);
    END LOOP;
    WITH m AS (
        UPDATE zunda_pcp.lote_entrada SET segunda_via = 1
         WHERE numero_caixa = p_numero_caixa AND COALESCE(segunda_via, 0) <> 1
        RETURNING id_lote_entrada)
    SELECT COALESCE(array_agg(id_lote_entrada), '{}') INTO v_ids FROM m;
    RETURN v_ids;
END
$$;

-- Takes back second-copy marks that marcar_segunda_via returned.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.desmarcar_segunda_via(p_ids integer[])
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_id integer;
BEGIN
    CALL zunda.exige_operador();
    CALL pkg_lote_entrada.exige_segunda_via();
    FOREACH v_id IN ARRAY COALESCE(p_ids, '{}') LOOP
        CALL zunda.exige_empresa(pkg_lote_entrada.empresa_lote(v_id));
        UPDATE zunda_pcp.lote_entrada SET segunda_via = 0 WHERE id_lote_entrada = v_id;
    END LOOP;
END
$$;

-- A printed second copy, in the login's name; the lot, when given, of one of its companies.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.registrar_segunda_via(p_id_lote_entrada double precision,
    p_id_motivo_segunda_via double precision, p_estacao text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_id integer;
BEGIN
    CALL zunda.exige_operador();
    CALL pkg_lote_entrada.exige_segunda_via();
    IF p_id_lote_entrada IS NOT NULL THEN
        IF NOT EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::integer) THEN
            RAISE EXCEPTION USING ERRCODE = 'ZU001',
                MESSAGE = format('ZUNDA-20206: Lote %s não encontrado para a segunda via!', p_id_lote_entrada);
        END IF;
        CALL zunda.exige_empresa(pkg_lote_entrada.empresa_lote(p_id_lote_entrada::integer));
    END IF;
    INSERT INTO zunda_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao, usuario_criacao)
    VALUES (p_id_lote_entrada::integer, p_id_motivo_segunda_via::numeric, left(p_estacao, 60), session_user)
    RETURNING id_segunda_via INTO v_id;
    RETURN v_id;
END
$$;

-- Takes back a second-copy row of the login's own that did not come out.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.remover_segunda_via(p_id_segunda_via double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    IF p_id_segunda_via IS NULL THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.segunda_via WHERE id_segunda_via = p_id_segunda_via::integer
                                                    AND usuario_criacao IS DISTINCT FROM session_user::text) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20207: A segunda via %s é de outro usuário!', p_id_segunda_via);
    END IF;
    DELETE FROM zunda_pcp.segunda_via WHERE id_segunda_via = p_id_segunda_via::integer;
END
$$;

-- Pieces of the login's own box from one slaughter lot (of one of its companies), added up.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.somar_lote_abate(p_id_lote_entrada double precision,
    p_id_lote_abate double precision, p_quantidade_peca double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v zunda_pcp.lote_entrada;
    v_empresa integer;
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(p_quantidade_peca, 'Quantidade de peças');
    v := pkg_lote_entrada.lote_da_sessao(p_id_lote_entrada);
    SELECT codigo_empresa INTO v_empresa FROM zunda_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate::integer;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20208: Lote de abate %s não encontrado!', p_id_lote_abate);
    END IF;
    CALL zunda.exige_empresa(v_empresa);
    INSERT INTO zunda_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)
    VALUES (nextval('zunda_pcp.sq_lote_entrada_lote_abate'), v.id_lote_entrada, p_id_lote_abate::integer,
            COALESCE(p_quantidade_peca, 0)::integer)
    ON CONFLICT (id_lote_entrada, id_lote_abate) DO UPDATE
       SET quantidade_peca = zunda_pcp.lote_entrada_lote_abate.quantidade_peca + EXCLUDED.quantidade_peca;
END
$$;

-- Puts the login's own box (the latest lot of the box number) on a shelf position of the kind: the
-- product's shelves ('P') or the loose ones ('A'). When the last position of some shelf of the kind is
-- taken, the lowest free position; else the free position right after the highest taken one.
-- Choosers of one kind wait for each other (the kind's shelves are locked), and a position taken
-- meanwhile by a statement outside this routine makes it choose again. Returns the position, or NULL
-- when no position is free.
CREATE OR REPLACE FUNCTION pkg_lote_entrada.colocar_prateleira(p_tipo_prateleira text,
    p_sequencial_produto double precision, p_numero_caixa text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_lote integer;
    v_pos integer;
    v_feito integer;
BEGIN
    CALL zunda.exige_operador();
    SELECT max(id_lote_entrada) INTO v_lote FROM zunda_pcp.lote_entrada
     WHERE numero_caixa = p_numero_caixa AND usuario_criacao = session_user::text;
    IF v_lote IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20209: A caixa %s não tem lote deste usuário para a prateleira!', p_numero_caixa);
    END IF;
    PERFORM pkg_lote_entrada.lote_da_sessao(v_lote);
    PERFORM 1 FROM zunda_pcp.prateleira p
      WHERE p.tipo_prateleira = p_tipo_prateleira
        AND ((p_tipo_prateleira = 'P' AND p.sequencial_produto = p_sequencial_produto::integer)
          OR (p_tipo_prateleira = 'A' AND p.sequencial_produto IS NULL))
      ORDER BY p.id_prateleira FOR UPDATE;
    FOR i IN 1 .. 20 LOOP
        WITH pos AS (
          SELECT it.id_item_prateleira, it.ordem, it.id_lote_entrada, p.corredor, p.numero_prateleira,
                 it.ordem = max(it.ordem) OVER (PARTITION BY it.id_prateleira) ultima
            FROM zunda_pcp.item_prateleira it
            JOIN zunda_pcp.prateleira p ON p.id_prateleira = it.id_prateleira
           WHERE p.tipo_prateleira = p_tipo_prateleira
             AND ((p_tipo_prateleira = 'P' AND p.sequencial_produto = p_sequencial_produto::integer)
               OR (p_tipo_prateleira = 'A' AND p.sequencial_produto IS NULL)))
        SELECT id_item_prateleira INTO v_pos FROM pos
         WHERE id_lote_entrada IS NULL
           AND (EXISTS (SELECT 1 FROM pos o WHERE o.ultima AND o.id_lote_entrada IS NOT NULL)
                OR ordem > COALESCE((SELECT max(ordem) FROM pos WHERE id_lote_entrada IS NOT NULL), 0))
         ORDER BY ordem, corredor, numero_prateleira LIMIT 1;
        IF v_pos IS NULL THEN
            RETURN NULL;
        END IF;
        UPDATE zunda_pcp.item_prateleira SET id_lote_entrada = v_lote
         WHERE id_item_prateleira = v_pos AND id_lote_entrada IS NULL;
        GET DIAGNOSTICS v_feito = ROW_COUNT;
        IF v_feito = 1 THEN
            RETURN v_pos;
        END IF;
    END LOOP;
    RETURN NULL;
END
$$;

-- An internal label joined to the login's own box.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.vincular_etiqueta_interna(p_id_etiqueta_interna double precision,
    p_id_lote_entrada double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v zunda_pcp.lote_entrada;
BEGIN
    CALL zunda.exige_operador();
    v := pkg_lote_entrada.lote_da_sessao(p_id_lote_entrada);
    UPDATE zunda_pcp.etiqueta_interna SET id_lote_entrada = v.id_lote_entrada
     WHERE id_etiqueta_interna = p_id_etiqueta_interna::integer;
END
$$;

-- The automatic production row of the login's own box, in its name.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.registrar_producao_automatica(p_id_lote_entrada double precision,
    p_id_linha_producao double precision, p_id_pre_etiqueta double precision, p_data_producao date,
    p_string_plc text, p_id_tabela_pcp double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v zunda_pcp.lote_entrada;
    v_empresa integer;
BEGIN
    CALL zunda.exige_operador();
    v := pkg_lote_entrada.lote_da_sessao(p_id_lote_entrada);
    SELECT codigo_empresa INTO v_empresa FROM zunda_pcp.linha_producao
     WHERE id_linha_producao = p_id_linha_producao::integer;
    CALL zunda.exige_empresa(v_empresa);
    INSERT INTO zunda_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,
        id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp,
        origem_automatica)
    VALUES (nextval('zunda_pcp.sq_producao_automatica'), p_id_linha_producao::integer, p_id_pre_etiqueta::numeric,
        v.id_lote_entrada, p_data_producao, LOCALTIMESTAMP, session_user, left(p_string_plc, 4000),
        'Gerado Lote Entrada (Saída de Produção)', p_id_tabela_pcp::integer, 0);
END
$$;

-- An order item concluded by a label that takes it past its quantity and tolerance: only then, and
-- only for an order of one of the login's companies. p_quantidade: the label's weight (kg), or its
-- pieces for products counted in units.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.concluir_item_tabela_pcp(p_id_item_tabela_pcp double precision,
    p_quantidade double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_empresa integer;
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(p_quantidade, 'Quantidade');
    SELECT t.codigo_empresa INTO v_empresa FROM zunda_pcp.item_tabela_pcp i
      JOIN zunda_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp
     WHERE i.id_item_tabela_pcp = p_id_item_tabela_pcp::integer;
    CALL zunda.exige_empresa(v_empresa);
    UPDATE zunda_pcp.item_tabela_pcp SET situacao = 'C'
     WHERE id_item_tabela_pcp = p_id_item_tabela_pcp::integer AND situacao = 'A'
       AND COALESCE(quantidade_produzida, 0) + COALESCE(p_quantidade, 0)
           > COALESCE(quantidade_produzir, 0) * (1 + COALESCE(percentual_tolerancia, 0) / 100.0);
END
$$;

-- Printed marks of the slaughter records of a label (same first four badge characters, slaughter day
-- and company, of one of the login's companies). A second copy marks the records already printed, in
-- the login's name and only with its right to print second copies; when none was printed it marks
-- them printed instead.
CREATE OR REPLACE PROCEDURE pkg_registro_abate.marcar_impressao_etiqueta(p_cracha text, p_data_abate date,
    p_codigo_empresa double precision, p_segunda_via double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    IF p_codigo_empresa IS NULL THEN
        RETURN;
    END IF;
    CALL zunda.exige_empresa(p_codigo_empresa);
    IF COALESCE(p_segunda_via, 0) = 1 THEN
        CALL pkg_lote_entrada.exige_segunda_via();
        UPDATE zunda_pec.registro_abate SET segunda_via = 1, usuario_segunda_via = session_user
         WHERE substr(cracha, 1, 4) = substr(p_cracha, 1, 4) AND data_abate = p_data_abate
           AND codigo_empresa = p_codigo_empresa AND COALESCE(imprimiu, 0) = 1;
        IF FOUND THEN
            RETURN;
        END IF;
    END IF;
    UPDATE zunda_pec.registro_abate SET imprimiu = 1
     WHERE substr(cracha, 1, 4) = substr(p_cracha, 1, 4) AND data_abate = p_data_abate
       AND codigo_empresa = p_codigo_empresa;
END
$$;

REVOKE ALL ON FUNCTION pkg_lote_entrada.empresa_lote(integer), pkg_lote_entrada.lote_da_sessao(double precision)
    FROM PUBLIC;
REVOKE ALL ON PROCEDURE pkg_lote_entrada.exige_segunda_via() FROM PUBLIC;
REVOKE ALL ON FUNCTION pkg_lote_entrada.gerar_lote_caixa(jsonb), pkg_lote_entrada.marcar_segunda_via(text),
    pkg_lote_entrada.registrar_segunda_via(double precision, double precision, text),
    pkg_lote_entrada.colocar_prateleira(text, double precision, text)
    FROM PUBLIC;
REVOKE ALL ON PROCEDURE pkg_lote_entrada.desfazer_etiqueta(double precision, text, double precision),
    pkg_lote_entrada.desmarcar_segunda_via(integer[]), pkg_lote_entrada.remover_segunda_via(double precision),
    pkg_lote_entrada.somar_lote_abate(double precision, double precision, double precision),
    pkg_lote_entrada.vincular_etiqueta_interna(double precision, double precision),
    pkg_lote_entrada.registrar_producao_automatica(double precision, double precision, double precision, date, text,
                                                   double precision),
    pkg_lote_entrada.concluir_item_tabela_pcp(double precision, double precision),
    pkg_registro_abate.marcar_impressao_etiqueta(text, date, double precision, double precision)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_lote_entrada.gerar_lote_caixa(jsonb), pkg_lote_entrada.marcar_segunda_via(text),
    pkg_lote_entrada.registrar_segunda_via(double precision, double precision, text),
    pkg_lote_entrada.colocar_prateleira(text, double precision, text)
    TO zunda_user;
GRANT EXECUTE ON PROCEDURE pkg_lote_entrada.desfazer_etiqueta(double precision, text, double precision),
    pkg_lote_entrada.desmarcar_segunda_via(integer[]), pkg_lote_entrada.remover_segunda_via(double precision),
    pkg_lote_entrada.somar_lote_abate(double precision, double precision, double precision),
    pkg_lote_entrada.vincular_etiqueta_interna(double precision, double precision),
    pkg_lote_entrada.registrar_producao_automatica(double precision, double precision, double precision, date, text,
                                                   double precision),
    pkg_lote_entrada.concluir_item_tabela_pcp(double precision, double precision),
    pkg_registro_abate.marcar_impressao_etiqueta(text, date, double precision, double precision)
    TO zunda_user;
