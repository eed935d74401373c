-- Quartering of a weighed side and its reversal, run as an operator.
\set ON_ERROR_STOP 1
SELECT max(data_abate) AS dia FROM zunda_pec.registro_abate WHERE id_linha_producao = 1 \gset
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
SELECT id_historico_abertura_camara AS hist FROM zunda_pec.historico_abertura_camara WHERE id_camara = 2 \gset
CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(:hist);
UPDATE zunda_pec.historico_abertura_camara SET data_abertura_camara = NULL WHERE id_historico_abertura_camara = :hist;
SELECT id_hist_abertura_camara_item AS item, id_registro_abate AS reg, banda
  FROM zunda_pec.historico_abertura_camara_item WHERE id_historico_abertura_camara = :hist
 ORDER BY id_registro_abate, banda LIMIT 1 \gset
SELECT set_config('t.item', :'item', false), set_config('t.reg', :'reg', false), set_config('t.banda', :'banda', false) \gset
-- The screen stores the rail order on the item before it calls the quartering.
UPDATE zunda_pec.historico_abertura_camara_item SET id_tabela_pcp_tendal = 1 WHERE id_hist_abertura_camara_item = :item;

\connect :operador
SELECT set_config('t.item', :'item', false), set_config('t.reg', :'reg', false), set_config('t.banda', :'banda', false) \gset
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:item, 133.5, 130.5, 3.0, :reg, :banda);
DO $$
DECLARE
    v_item integer := current_setting('t.item')::integer;
    v_reg bigint := current_setting('t.reg')::bigint;
    v_banda integer := current_setting('t.banda')::integer;
    r record;
BEGIN
    SELECT * INTO r FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = v_item;
    IF (r.peso_bruto, r.peso_liquido, r.tara) IS DISTINCT FROM (133.5::numeric, 130.5::numeric, 3.0::numeric) THEN
        RAISE EXCEPTION 'item weights not written: % % %', r.peso_bruto, r.peso_liquido, r.tara;
    END IF;
    SELECT count(*) AS n, sum(q.peso) AS peso, bool_and(q.origem = 'H') AS origem_h,
           bool_and(q.usuario_criacao = 'OPERADOR') AS usuario_q,
           bool_and(l.usuario_criacao = 'OPERADOR') AS usuario_l,
           bool_and(l.id_tabela_pcp = 1) AS op, bool_and(l.id_parametro_lote IS NOT NULL) AS lote,
           bool_and(q.id_hist_abertura_camara_item = v_item) AS liga_item,
           count(DISTINCT l.sequencial_produto) AS produtos,
           sum(l.peso) AS peso_lotes
      INTO r
      FROM zunda_pcp.quarteio q JOIN zunda_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada
     WHERE q.id_registro_abate = v_reg AND q.banda = v_banda AND q.data_estorno IS NULL;
    IF r.n <> 3 OR r.peso <> 130.5 OR r.peso_lotes <> 130.5 OR r.produtos <> 3 OR NOT r.origem_h OR NOT r.usuario_q
       OR NOT r.usuario_l OR NOT r.op OR NOT r.lote OR NOT r.liga_item THEN
        RAISE EXCEPTION 'quarters/lots wrong: %', r;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM zunda_pcp.lote_entrada_lote_abate la
                     JOIN zunda_pcp.quarteio q ON q.id_lote_entrada = la.id_lote_entrada
                    WHERE q.id_registro_abate = v_reg) THEN
        RAISE EXCEPTION 'lots not linked to the slaughter lot';
    END IF;
    IF (SELECT data_abertura_camara FROM zunda_pec.historico_abertura_camara h
          JOIN zunda_pec.historico_abertura_camara_item i USING (id_historico_abertura_camara)
         WHERE i.id_hist_abertura_camara_item = v_item) IS NULL THEN
        RAISE EXCEPTION 'chamber opening not stamped at the first weighing';
    END IF;
END $$;

-- The same side again: refused with the clear text, nothing changed.
DO $$
DECLARE
    v_item integer := current_setting('t.item')::integer;
    v_reg bigint := current_setting('t.reg')::bigint;
    v_banda integer := current_setting('t.banda')::integer;
    v_quarteios integer := (SELECT count(*) FROM zunda_pcp.quarteio);
BEGIN
    BEGIN
        CALL pkg_quarteio.gera_quarteio_aut_abert_camara(v_item, 140, 137, 3, v_reg, v_banda);
        RAISE EXCEPTION 'second quartering of the same side accepted';
    EXCEPTION WHEN SQLSTATE 'ZU002' THEN
        IF pkg_erro.mensagem_erro(SQLERRM) <> format('Carcaça %s banda %s já quarteada! Faça o estorno da pesagem antes de pesar novamente.',
                                                     v_reg, CASE v_banda WHEN 1 THEN 'A' ELSE 'B' END) THEN
            RAISE EXCEPTION 'unexpected text: %', pkg_erro.mensagem_erro(SQLERRM);
        END IF;
    END;
    IF (SELECT count(*) FROM zunda_pcp.quarteio) <> v_quarteios
       OR (SELECT peso_liquido FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = v_item) <> 130.5 THEN
        RAISE EXCEPTION 'refused quartering changed data';
    END IF;
END $$;

-- Wrong calls are refused with the operator's text, and nothing is stored: item of another side or
-- unknown, a weight that is not a finite number, negative, or weights that do not add up.
\connect :operador
SELECT set_config('t.item', :'item', false), set_config('t.reg', :'reg', false), set_config('t.banda', :'banda', false) \gset
UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = valor_ph WHERE id_hist_abertura_camara_item = :item;
DO $$
DECLARE
    v_item integer := current_setting('t.item')::integer;
    v_reg bigint := current_setting('t.reg')::bigint;
    v_banda integer := current_setting('t.banda')::integer;
    v_quarteios integer := (SELECT count(*) FROM zunda_pcp.quarteio);
    c record;
BEGIN
    -- The side is weighed already; these must fail on their numbers or on the item before that refusal.
    FOR c IN SELECT * FROM (VALUES
            (v_item, 103.0, 100.0, 3.0, v_reg, 3 - v_banda, 'ZUNDA-20031', NULL),
            (v_item, 3.0, 0.0, 3.0, v_reg, v_banda, 'ZUNDA-20032', NULL),
            (-1, 13.0, 10.0, 3.0, v_reg, 1, 'ZUNDA-20030', NULL),
            (v_item, 103.0, 'NaN', 3.0, v_reg, v_banda, 'ZUNDA-20035', 'Peso líquido inválido (NaN)! Informe um número.'),
            (v_item, 'NaN', 100.0, 3.0, v_reg, v_banda, 'ZUNDA-20035', 'Peso bruto inválido (NaN)! Informe um número.'),
            (v_item, 103.0, 100.0, 'NaN', v_reg, v_banda, 'ZUNDA-20035', NULL),
            (v_item, 'Infinity', 'Infinity', 0.0, v_reg, v_banda, 'ZUNDA-20035', NULL),
            (v_item, 103.0, '-Infinity', 3.0, v_reg, v_banda, 'ZUNDA-20035', NULL),
            (v_item, 97.0, 100.0, -3.0, v_reg, v_banda, 'ZUNDA-20036', 'Tara inválido (-3)! O valor não pode ser negativo.'),
            (v_item, -100.0, -103.0, 3.0, v_reg, v_banda, 'ZUNDA-20036', NULL),
            (v_item, 90.0, 100.0, 0.0, v_reg, v_banda, 'ZUNDA-20038', 'Peso bruto (90.000 kg) menor que o peso líquido (100.000 kg)!'),
            (v_item, 140.0, 130.0, 3.0, v_reg, v_banda, 'ZUNDA-20039', NULL),
            (v_item, 1e12, 1e12, 0.0, v_reg, v_banda, 'ZUNDA-20037', NULL))
        t(item, bruto, liquido, tara, reg, banda, codigo, texto) LOOP
        BEGIN
            CALL pkg_quarteio.gera_quarteio_aut_abert_camara(c.item, c.bruto::double precision, c.liquido::double precision,
                                                             c.tara::double precision, c.reg, c.banda);
            RAISE EXCEPTION 'accepted: %', c;
        EXCEPTION WHEN SQLSTATE 'ZU001' THEN
            IF position(c.codigo IN SQLERRM) = 0 THEN
                RAISE EXCEPTION 'expected % got %', c.codigo, SQLERRM;
            END IF;
            IF c.texto IS NOT NULL AND pkg_erro.mensagem_erro(SQLERRM) <> c.texto THEN
                RAISE EXCEPTION 'operator text for %: %', c.codigo, pkg_erro.mensagem_erro(SQLERRM);
            END IF;
        END;
    END LOOP;
    IF (SELECT count(*) FROM zunda_pcp.quarteio) <> v_quarteios
       OR (SELECT peso_liquido FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = v_item) <> 130.5 THEN
        RAISE EXCEPTION 'refused weights changed data';
    END IF;
END $$;

-- Lot bookkeeping takes no NaN, infinite or negative weight either.
DO $$
DECLARE
    v_lote integer := (SELECT min(id_lote_entrada) FROM zunda_pcp.quarteio WHERE data_estorno IS NULL);
    p double precision;
BEGIN
    FOREACH p IN ARRAY ARRAY['NaN', 'Infinity', '-1']::double precision[] LOOP
        BEGIN
            CALL pkg_conta_corrente_lote.incluir(v_lote, NULL, 3, 10, 'x', NULL, p, v_lote, 7, 'REP', 'S', 0);
            RAISE EXCEPTION 'current account took weight %', p;
        EXCEPTION WHEN SQLSTATE 'ZU001' THEN
            IF SQLERRM !~ 'ZUNDA-2003[56]' THEN RAISE; END IF;
        END;
    END LOOP;
END $$;

-- Reversal: quarters reversed, lots cancelled and unlinked, weights back to 0, weighable again.
CALL pkg_quarteio.estorna_quart_aut_abert_camara(:reg, :banda);
DO $$
DECLARE
    v_item integer := current_setting('t.item')::integer;
    v_reg bigint := current_setting('t.reg')::bigint;
    v_banda integer := current_setting('t.banda')::integer;
    r record;
BEGIN
    SELECT * INTO r FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = v_item;
    IF r.peso_liquido <> 0 OR r.peso_bruto <> 0 OR r.tara <> 0 OR r.usuario_pesagem IS NOT NULL THEN
        RAISE EXCEPTION 'item not weighable again: %', r;
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.quarteio WHERE id_registro_abate = v_reg AND banda = v_banda
                  AND (data_estorno IS NULL OR usuario_estorno <> 'OPERADOR' OR id_lote_entrada IS NOT NULL)) THEN
        RAISE EXCEPTION 'quarters not reversed';
    END IF;
    IF EXISTS (SELECT 1 FROM zunda_pcp.quarteio q JOIN zunda_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada_estornado
                WHERE q.id_registro_abate = v_reg AND COALESCE(l.cancelado, 0) <> 1) THEN
        RAISE EXCEPTION 'lots of the reversed quarters not cancelled';
    END IF;
    -- The check of the screens (quarters joined to their lots) no longer sees the cancelled lots.
    IF EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item i
                 JOIN zunda_pcp.quarteio q ON q.id_registro_abate = i.id_registro_abate AND q.banda = i.banda
                 JOIN zunda_pcp.lote_entrada le ON le.id_lote_entrada = q.id_lote_entrada
                WHERE i.id_hist_abertura_camara_item = v_item) THEN
        RAISE EXCEPTION 'reversed lots still block the side';
    END IF;
    -- Nothing left to reverse.
    BEGIN
        CALL pkg_quarteio.estorna_quart_aut_abert_camara(v_reg, v_banda);
        RAISE EXCEPTION 'second reversal accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN
        IF position('ZUNDA-20040' IN SQLERRM) = 0 THEN RAISE; END IF;
    END;
END $$;
CALL pkg_quarteio.gera_quarteio_aut_abert_camara(:item, 120.0, 117.0, 3.0, :reg, :banda);

-- A shipped lot cannot be reversed.
\connect :admin
SELECT set_config('t.item', :'item', false), set_config('t.reg', :'reg', false), set_config('t.banda', :'banda', false) \gset
UPDATE zunda_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada =
    (SELECT min(id_lote_entrada) FROM zunda_pcp.quarteio WHERE id_registro_abate = :reg AND data_estorno IS NULL);
DO $$
BEGIN
    BEGIN
        CALL pkg_quarteio.estorna_quart_aut_abert_camara(current_setting('t.reg')::bigint, current_setting('t.banda')::integer);
        RAISE EXCEPTION 'reversal of a shipped side accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN
        IF position('ZUNDA-20041' IN SQLERRM) = 0 THEN RAISE; END IF;
    END;
END $$;
