-- Generation of chamber histories and of their half-carcass items.
\set ON_ERROR_STOP 1
CREATE TEMP TABLE dia AS SELECT max(data_abate) AS d FROM zunda_pec.registro_abate WHERE id_linha_producao = 1;
SELECT d AS dia FROM dia \gset

-- Line 0 (no line available) and an empty date generate nothing.
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(0, :'dia');
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, NULL);
DO $$
BEGIN
    IF (SELECT count(*) FROM zunda_pec.historico_abertura_camara) <> 0 THEN
        RAISE EXCEPTION 'line 0 / NULL date created histories';
    END IF;
END $$;

-- One history per chamber holding the line's half carcasses of the day; twice = the same rows.
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
CREATE TEMP TABLE primeira AS SELECT * FROM zunda_pec.historico_abertura_camara;
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, (:'dia'::date + interval '13 hours')::timestamp);
DO $$
DECLARE
    v_esperado integer;
BEGIN
    SELECT count(DISTINCT e.id_camara) INTO v_esperado
      FROM zunda_pec.registro_abate r
      JOIN zunda_mat.endereco_almoxarifado e
        ON e.id_endereco_almoxarifado IN (r.id_endereco_almoxarifado, r.id_endereco_almoxarifado_b)
     WHERE r.id_linha_producao = 1 AND r.data_abate = (SELECT d FROM dia);
    IF v_esperado < 4 THEN
        RAISE EXCEPTION 'demo data should fill the four chambers, found %', v_esperado;
    END IF;
    IF (SELECT count(*) FROM primeira) <> v_esperado THEN
        RAISE EXCEPTION 'expected % histories, got %', v_esperado, (SELECT count(*) FROM primeira);
    END IF;
    IF EXISTS (SELECT * FROM zunda_pec.historico_abertura_camara EXCEPT SELECT * FROM primeira)
       OR EXISTS (SELECT * FROM primeira EXCEPT SELECT * FROM zunda_pec.historico_abertura_camara) THEN
        RAISE EXCEPTION 'second generation changed the histories';
    END IF;
    IF EXISTS (SELECT 1 FROM primeira WHERE data_fechamento_camara IS NULL OR data_abertura_camara IS NULL
                                          OR sequencia_fechamento IS NULL OR sequencia_abertura IS NULL) THEN
        RAISE EXCEPTION 'closing/opening not taken from the chamber events';
    END IF;
    IF (SELECT maturacao FROM primeira WHERE id_camara = 4) <> 1 OR (SELECT maturacao FROM primeira WHERE id_camara = 1) <> 0 THEN
        RAISE EXCEPTION 'maturation flag not taken from the chamber';
    END IF;
END $$;

-- An operator's change survives a regeneration.
UPDATE zunda_pec.historico_abertura_camara SET sequencia_fechamento = 777 WHERE id_camara = 1;
CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, :'dia');
DO $$
BEGIN
    IF (SELECT sequencia_fechamento FROM zunda_pec.historico_abertura_camara WHERE id_camara = 1) <> 777 THEN
        RAISE EXCEPTION 'regeneration overwrote a closing sequence the operator had changed';
    END IF;
END $$;

-- Items: one per half carcass stored in the history's chamber, sides 1 and 2; twice = same rows.
DO $$
DECLARE
    h record;
    v_esperado integer;
    v_antes text;
BEGIN
    FOR h IN SELECT * FROM zunda_pec.historico_abertura_camara ORDER BY id_historico_abertura_camara LOOP
        CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(h.id_historico_abertura_camara);
        SELECT count(*) INTO v_esperado FROM (
            SELECT r.id_registro_abate, 1 FROM zunda_pec.registro_abate r
              JOIN zunda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado
             WHERE e.id_camara = h.id_camara AND r.id_linha_producao = 1 AND r.data_abate = h.data_abate
            UNION ALL
            SELECT r.id_registro_abate, 2 FROM zunda_pec.registro_abate r
              JOIN zunda_mat.endereco_almoxarifado e ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b
             WHERE e.id_camara = h.id_camara AND r.id_linha_producao = 1 AND r.data_abate = h.data_abate) x;
        IF (SELECT count(*) FROM zunda_pec.historico_abertura_camara_item
             WHERE id_historico_abertura_camara = h.id_historico_abertura_camara) <> v_esperado THEN
            RAISE EXCEPTION 'chamber %: expected % items', h.id_camara, v_esperado;
        END IF;
        SELECT string_agg(id_hist_abertura_camara_item || ':' || id_registro_abate || ':' || banda, ',' ORDER BY 1)
          INTO v_antes FROM zunda_pec.historico_abertura_camara_item
         WHERE id_historico_abertura_camara = h.id_historico_abertura_camara;
        CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(h.id_historico_abertura_camara);
        IF v_antes IS DISTINCT FROM (SELECT string_agg(id_hist_abertura_camara_item || ':' || id_registro_abate || ':' || banda, ',' ORDER BY 1)
                                       FROM zunda_pec.historico_abertura_camara_item
                                      WHERE id_historico_abertura_camara = h.id_historico_abertura_camara) THEN
            RAISE EXCEPTION 'chamber %: second item generation changed the items', h.id_camara;
        END IF;
    END LOOP;
    IF EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item GROUP BY id_registro_abate, banda HAVING count(*) > 1) THEN
        RAISE EXCEPTION 'a half carcass appears in two histories';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item WHERE banda = 1)
       OR NOT EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item WHERE banda = 2) THEN
        RAISE EXCEPTION 'items of both sides expected';
    END IF;
END $$;

-- A half carcass moved to another chamber leaves the history where nothing was recorded on it.
DO $$
DECLARE
    v_item record;
BEGIN
    SELECT i.*, h.id_camara INTO v_item FROM zunda_pec.historico_abertura_camara_item i
      JOIN zunda_pec.historico_abertura_camara h USING (id_historico_abertura_camara)
     WHERE i.banda = 1 AND h.id_camara = 1 ORDER BY i.id_registro_abate LIMIT 1;
    UPDATE zunda_pec.registro_abate SET id_endereco_almoxarifado = 201 WHERE id_registro_abate = v_item.id_registro_abate;
    CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(v_item.id_historico_abertura_camara);
    IF EXISTS (SELECT 1 FROM zunda_pec.historico_abertura_camara_item WHERE id_hist_abertura_camara_item = v_item.id_hist_abertura_camara_item) THEN
        RAISE EXCEPTION 'an item whose half carcass left the chamber was kept';
    END IF;
END $$;

-- An unknown history is refused with a clear text.
DO $$
BEGIN
    BEGIN
        CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(-5);
        RAISE EXCEPTION 'unknown history accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN
        IF pkg_erro.mensagem_erro(SQLERRM) <> 'Histórico de abertura de câmara -5 não encontrado!' THEN
            RAISE EXCEPTION 'unexpected text: %', pkg_erro.mensagem_erro(SQLERRM);
        END IF;
    END;
END $$;
