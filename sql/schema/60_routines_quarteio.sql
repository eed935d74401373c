-- Quartering of a weighed half carcass at the chamber opening, and its reversal.

-- pkg_quarteio.gera_quarteio_aut_abert_camara: records the chilled weighing of one side of a carcass.
--   * The chamber history item must be the given record and side; the weights must be finite numbers:
--     net > 0, tare >= 0, and the gross weight (net + tare when not given) the net plus the tare
--     (0.001 kg apart at most). NaN, infinities and negative values are refused with a clear text.
--   * The operator must see the carcass's company (zunda.permissao_empresa).
--   * A side that is already quartered (a quarter in force, or weights on the item) is refused:
--     it has to be reversed first.
--   * The side is split into the pieces of zunda_pcp.peca_quarteio (by percentual_peso of the net
--     weight, the last piece taking the rounding rest; one whole-side piece when none are set up). Each
--     piece gets an entry lot (zunda_pcp.lote_entrada: box number from sq_numero_caixa, the piece's
--     product or else the species' product, the slaughter day's lot number 'YYYYMMDD' of the company,
--     production date today, the item's rail order, usuario_criacao = the calling operator), its slaughter lot
--     link (lote_entrada_lote_abate) and a quarter row of origin 'H' linked to the item.
--   * The item's PESO_BRUTO, PESO_LIQUIDO and TARA are written; the chamber history's opening moment
--     is set to now when still empty.
-- Runs inside the caller's transaction (no commit).
CREATE OR REPLACE PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(
    p_id_hist_abertura_camara_item double precision,
    p_peso_bruto double precision,
    p_peso_liquido double precision,
    p_tara double precision,
    p_id_registro_abate double precision,
    p_banda double precision)
LANGUAGE plpgsql AS
$$
DECLARE
    v_item zunda_pec.historico_abertura_camara_item%ROWTYPE;
    v_registro bigint := p_id_registro_abate::bigint;
    v_banda integer := p_banda::integer;
    v_liquido numeric(12,3);
    v_tara numeric(12,3);
    v_bruto numeric(12,3);
    r record;
    v_lado text := CASE v_banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' ELSE v_banda::text END;
    v_parametro_lote integer;
    v_linha integer;
    v_sif varchar;
    v_pecas integer;
    v_peca record;
    v_n integer := 0;
    v_soma numeric(12,3) := 0;
    v_peso_peca numeric(12,3);
    v_tara_peca numeric(12,3);
    v_soma_tara numeric(12,3) := 0;
    v_lote integer;
BEGIN
    CALL zunda.exige_operador();
    -- Numbers first: NaN passes every comparison, so it is refused before any arithmetic.
    CALL zunda.exige_valor_valido(p_peso_bruto, 'Peso bruto');
    CALL zunda.exige_valor_valido(p_peso_liquido, 'Peso líquido');
    CALL zunda.exige_valor_valido(p_tara, 'Tara');
    IF p_peso_liquido > 99999999 OR p_peso_bruto > 99999999 OR p_tara > 99999999 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = 'ZUNDA-20037: Peso fora da faixa permitida!';
    END IF;
    v_liquido := round(p_peso_liquido::numeric, 3);
    v_tara := round(COALESCE(p_tara, 0)::numeric, 3);
    v_bruto := round(COALESCE(p_peso_bruto, p_peso_liquido + COALESCE(p_tara, 0))::numeric, 3);
    SELECT * INTO v_item FROM zunda_pec.historico_abertura_camara_item
     WHERE id_hist_abertura_camara_item = p_id_hist_abertura_camara_item::integer
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20030: Item %s do histórico de abertura de câmara não encontrado!',
                             p_id_hist_abertura_camara_item);
    END IF;
    IF v_item.id_registro_abate <> v_registro OR v_item.banda <> v_banda THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20031: O item %s não corresponde à carcaça %s banda %s!',
                             v_item.id_hist_abertura_camara_item, v_registro, v_lado);
    END IF;
    IF v_liquido IS NULL OR v_liquido <= 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20032: Peso líquido inválido (%s kg)! O peso deve ser maior que zero.',
                             COALESCE(v_liquido::text, 'vazio'));
    END IF;
    IF v_tara < 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20034: Tara inválida (%s kg)! A tara não pode ser negativa.', v_tara);
    END IF;
    IF v_bruto < v_liquido THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20038: Peso bruto (%s kg) menor que o peso líquido (%s kg)!', v_bruto, v_liquido);
    END IF;
    IF abs(v_bruto - v_liquido - v_tara) > 0.001 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20039: Pesos inconsistentes! O peso bruto (%s kg) deve ser o peso líquido (%s kg) mais a tara (%s kg).',
                             v_bruto, v_liquido, v_tara);
    END IF;
    -- Serialises two workstations weighing the same side at once.
    PERFORM 1 FROM zunda_pec.registro_abate WHERE id_registro_abate = v_registro FOR UPDATE;
    IF v_item.peso_liquido <> 0 OR EXISTS (
            SELECT 1 FROM zunda_pcp.quarteio q
             WHERE q.id_registro_abate = v_registro AND q.banda = v_banda AND q.data_estorno IS NULL) THEN
        -- A side written off by hand is written off again over its own quarters
        -- (pkg_quarteio.atualiza_quarteio_baixa_manual, 96_baixa_manual.sql).
        IF v_item.peso_liquido <> 0 AND v_item.tipo_pesagem = 'M' THEN
            CALL pkg_quarteio.atualiza_quarteio_baixa_manual(v_item.id_hist_abertura_camara_item, v_bruto,
                                                             v_liquido, v_tara);
            RETURN;
        END IF;
        RAISE EXCEPTION USING ERRCODE = 'ZU002',
            MESSAGE = format('ZUNDA-20033: Carcaça %s banda %s já quarteada! Faça o estorno da pesagem antes de pesar novamente.',
                             v_registro, v_lado);
    END IF;

    SELECT ra.codigo_empresa, ra.data_abate, ra.id_lote_abate, e.sequencial_produto
      INTO r
      FROM zunda_pec.registro_abate ra
      LEFT JOIN zunda_pec.especie_gado e ON e.id_especie_gado = ra.id_especie
     WHERE ra.id_registro_abate = v_registro;
    CALL zunda.exige_empresa(r.codigo_empresa);

    INSERT INTO zunda_pcp.parametro_lote (numero_lote, codigo_empresa, descricao)
    VALUES (to_char(r.data_abate, 'YYYYMMDD')::numeric, r.codigo_empresa,
            'Abate de ' || to_char(r.data_abate, 'DD/MM/YYYY'))
    ON CONFLICT (numero_lote, codigo_empresa) DO NOTHING;
    SELECT id_parametro_lote INTO v_parametro_lote FROM zunda_pcp.parametro_lote
     WHERE numero_lote = to_char(r.data_abate, 'YYYYMMDD')::numeric AND codigo_empresa = r.codigo_empresa;

    SELECT t.id_linha_producao INTO v_linha FROM zunda_pcp.tabela_pcp t
     WHERE t.id_tabela_pcp = NULLIF(v_item.id_tabela_pcp_tendal, 0);
    SELECT sif INTO v_sif FROM zunda_fis.empresa WHERE codigo_empresa = r.codigo_empresa;

    SELECT count(*) INTO v_pecas FROM zunda_pcp.peca_quarteio;
    FOR v_peca IN
        SELECT origem, percentual_peso, sequencial_produto FROM zunda_pcp.peca_quarteio
        UNION ALL
        SELECT 0, 100, NULL WHERE v_pecas = 0
        ORDER BY 1
    LOOP
        v_n := v_n + 1;
        IF v_n = GREATEST(v_pecas, 1) THEN
            v_peso_peca := v_liquido - v_soma;
            v_tara_peca := v_tara - v_soma_tara;
        ELSE
            v_peso_peca := round(v_liquido * v_peca.percentual_peso / 100, 3);
            v_tara_peca := round(v_tara * v_peca.percentual_peso / 100, 3);
        END IF;
        v_soma := v_soma + v_peso_peca;
        v_soma_tara := v_soma_tara + v_tara_peca;

        INSERT INTO zunda_pcp.lote_entrada
            (numero_caixa, data_producao, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
             id_tabela_pcp, id_parametro_lote, data_abate, id_linha_producao, nome_terminal, codigo_sif,
             producao, tipo_movimento, especie_movimento, data_impressa, usuario_criacao)
        VALUES (to_char(nextval('zunda_pcp.sq_numero_caixa'), 'FM00000000'), current_date,
                COALESCE(v_peca.sequencial_produto, r.sequencial_produto), v_peso_peca, 1, v_tara_peca, 0,
                NULLIF(v_item.id_tabela_pcp_tendal, 0), v_parametro_lote, r.data_abate, v_linha,
                v_item.nome_terminal, v_sif, 1, 1, 'QUA', current_date, session_user)
        RETURNING id_lote_entrada INTO v_lote;

        INSERT INTO zunda_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate, quantidade_peca)
        VALUES (v_lote, r.id_lote_abate, 1);

        INSERT INTO zunda_pcp.quarteio
            (id_registro_abate, banda, peca, id_lote_entrada, id_hist_abertura_camara_item, origem, peso,
             usuario_criacao)
        VALUES (v_registro, v_banda, v_peca.origem, v_lote, v_item.id_hist_abertura_camara_item, 'H',
                v_peso_peca, session_user);
    END LOOP;

    UPDATE zunda_pec.historico_abertura_camara_item
       SET peso_bruto = v_bruto, peso_liquido = v_liquido, tara = v_tara
     WHERE id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item;

    UPDATE zunda_pec.historico_abertura_camara
       SET data_abertura_camara = LOCALTIMESTAMP
     WHERE id_historico_abertura_camara = v_item.id_historico_abertura_camara
       AND data_abertura_camara IS NULL;
END
$$;

-- pkg_quarteio.estorna_quart_aut_abert_camara: reverses the chamber-opening weighing (quarters of
-- origin 'H' in force) of one side of a carcass:
--   * refused when there is none, or when a piece's lot is shipped, already read at deboning or
--     cancelled;
--   * the quarters get data_estorno/usuario_estorno, and their lot moves to id_lote_entrada_estornado;
--   * the lots are cancelled (cancelado = 1);
--   * the items of those quarters get their weights back to 0 and their weighing and write-off fields
--     cleared, so the side can be weighed again.
-- The caller commits.
CREATE OR REPLACE PROCEDURE pkg_quarteio.estorna_quart_aut_abert_camara(
    p_id_registro_abate double precision, p_banda double precision)
LANGUAGE plpgsql AS
$$
DECLARE
    v_registro bigint := p_id_registro_abate::bigint;
    v_banda integer := p_banda::integer;
    v_lado text := CASE p_banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' ELSE p_banda::text END;
    v_quarteios integer[];
    v_lotes integer[];
    v_itens integer[];
BEGIN
    CALL zunda.exige_operador();
    CALL zunda.exige_empresa(pkg_registro_abate.empresa_registro(v_registro));
    PERFORM 1 FROM zunda_pec.registro_abate WHERE id_registro_abate = v_registro FOR UPDATE;

    SELECT array_agg(q.id_quarteio), array_agg(q.id_lote_entrada) FILTER (WHERE q.id_lote_entrada IS NOT NULL),
           array_agg(DISTINCT q.id_hist_abertura_camara_item) FILTER (WHERE q.id_hist_abertura_camara_item IS NOT NULL)
      INTO v_quarteios, v_lotes, v_itens
      FROM zunda_pcp.quarteio q
     WHERE q.id_registro_abate = v_registro AND q.banda = v_banda
       AND q.data_estorno IS NULL AND q.origem = 'H';

    IF v_quarteios IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20040: Não existe pesagem da carcaça %s banda %s para estornar!', v_registro, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = ANY (v_lotes) AND COALESCE(expedido, 0) = 1) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20041: Carcaça %s banda %s já foi expedida! Estorno não permitido.', v_registro, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pec.pesagem_desossa WHERE id_lote_entrada = ANY (v_lotes)) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20042: Carcaça %s banda %s já foi lida na Desossa! Estorno não permitido.', v_registro, v_lado);
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = ANY (v_lotes) AND COALESCE(cancelado, 0) = 1) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20043: A etiqueta da carcaça %s banda %s está cancelada no sistema!', v_registro, v_lado);
    END IF;

    UPDATE zunda_pcp.quarteio
       SET data_estorno = LOCALTIMESTAMP, usuario_estorno = session_user,
           id_lote_entrada_estornado = id_lote_entrada, id_lote_entrada = NULL
     WHERE id_quarteio = ANY (v_quarteios);

    UPDATE zunda_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = ANY (v_lotes);

    UPDATE zunda_pec.historico_abertura_camara_item
       SET peso_bruto = 0, peso_liquido = 0, tara = 0,
           usuario_pesagem = NULL, tipo_pesagem = NULL, nome_terminal = NULL, id_tabela_pcp_tendal = NULL,
           quebra_manual = NULL, usuario_baixa = NULL, data_baixa = NULL
     WHERE id_hist_abertura_camara_item = ANY (v_itens);
END
$$;
