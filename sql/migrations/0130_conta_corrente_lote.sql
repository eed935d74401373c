-- The stock ledger of lots (zunda_pcp.conta_corrente_lote): operators write it only through routines
-- that check the lot's company.

-- The company of a lot: its lot parameter's company, else its production line's; NULL when neither
-- says (a lot of no company).
CREATE OR REPLACE FUNCTION pkg_conta_corrente_lote.empresa_lote(p_id_lote_entrada integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
    SELECT COALESCE(pl.codigo_empresa, lp.codigo_empresa)
      FROM zunda_pcp.lote_entrada le
      LEFT JOIN zunda_pcp.parametro_lote pl ON pl.id_parametro_lote = le.id_parametro_lote
      LEFT JOIN zunda_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao
     WHERE le.id_lote_entrada = p_id_lote_entrada
$$;
REVOKE EXECUTE ON FUNCTION pkg_conta_corrente_lote.empresa_lote(integer) FROM PUBLIC, zunda_user;

-- pkg_conta_corrente_lote.incluir: a movement of the lot's current account (as before), refused for a
-- lot, or an origin lot, of a company the operator may not see.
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
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_valor_valido(p_peso, 'Peso');
    CALL zunda.exige_valor_valido(p_quantidade, 'Quantidade');
    IF NOT EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada::integer) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20060: Lote %s não encontrado para a conta corrente!', p_id_lote_entrada);
    END IF;
    CALL zunda.exige_empresa(pkg_conta_corrente_lote.empresa_lote(p_id_lote_entrada::integer));
    IF p_id_lote_entrada_origem IS NOT NULL THEN
        CALL zunda.exige_empresa(pkg_conta_corrente_lote.empresa_lote(p_id_lote_entrada_origem::integer));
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

-- pkg_conta_corrente_lote.desfazer_movimento_dia: takes back the latest movement of today of the lot,
-- when the calling operator recorded it (the undo of a reprocessed box whose label did not come out).
-- Nothing else of the ledger is ever deleted by an operator; without a delete right on the table an
-- operator cannot lock the whole ledger either.
CREATE OR REPLACE PROCEDURE pkg_conta_corrente_lote.desfazer_movimento_dia(p_id_lote_entrada double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_empresa(pkg_conta_corrente_lote.empresa_lote(p_id_lote_entrada::integer));
    DELETE FROM zunda_pcp.conta_corrente_lote c
     WHERE c.id_conta_corrente_lote =
           (SELECT max(m.id_conta_corrente_lote) FROM zunda_pcp.conta_corrente_lote m
             WHERE m.id_lote_entrada = p_id_lote_entrada::integer
               AND m.data_criacao >= date_trunc('day', LOCALTIMESTAMP)
               AND m.data_criacao < date_trunc('day', LOCALTIMESTAMP) + interval '1 day')
       AND c.usuario_criacao = session_user;
END
$$;
REVOKE EXECUTE ON PROCEDURE pkg_conta_corrente_lote.desfazer_movimento_dia(double precision) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE pkg_conta_corrente_lote.desfazer_movimento_dia(double precision) TO zunda_user;
REVOKE DELETE, TRUNCATE, UPDATE ON zunda_pcp.conta_corrente_lote FROM zunda_user;
