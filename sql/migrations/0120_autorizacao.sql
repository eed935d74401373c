-- Authorisation of the protected actions, seen by the server.
--
-- A manual write-off needs the write-off right (zunda_rh.funcionario.permite_baixa_carcaca_manual = 1)
-- and a second copy of a label the second-copy right (permite_impressao_2_via = 1). An operator who
-- holds the right acts on it. An operator who does not may be authorised by a user who does, who types
-- user and password on the operator's workstation: the workstation logs in as that user (its own
-- connection, with that password), and that connection grants the authorisation through
-- zunda.autoriza_acao. The grant is bound to the operator's database session (its backend process and
-- that process's start, so a later session that gets the same process number has nothing) and to the
-- one action, and it is short-lived: it is used within 2 minutes or never. Its first use starts the
-- operator's run of that action (a write-off of many sides is several calls); the run ends when the
-- screen says so (zunda.encerra_autorizacao) or 2 minutes after its last use. A new grant ends the
-- session's earlier one. Passing a user name proves nothing and is not asked for.
CREATE TABLE zunda.autorizacao_acao (
    id_autorizacao_acao bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    acao                varchar(30) NOT NULL CHECK (acao IN ('BAIXA_MANUAL', 'SEGUNDA_VIA')),
    pid                 integer NOT NULL,
    inicio_sessao       timestamptz NOT NULL,
    usuario_sessao      varchar(128) NOT NULL,
    autorizado_por      varchar(128) NOT NULL,
    data_autorizacao    timestamptz NOT NULL,
    validade            timestamptz NOT NULL,
    data_uso            timestamptz,
    data_encerramento   timestamptz
);
CREATE INDEX ix_autorizacao_acao_sessao ON zunda.autorizacao_acao (pid, acao) WHERE data_encerramento IS NULL;
REVOKE ALL ON zunda.autorizacao_acao FROM PUBLIC, zunda_user;

-- The grant reads the operator session's start in pg_stat_activity, which shows it for other logins'
-- sessions only to a superuser or a member of pg_read_all_stats: the routines' owner must be one.
DO $$
BEGIN
    IF NOT (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user)
       AND NOT pg_catalog.pg_has_role(current_user, 'pg_read_all_stats', 'MEMBER') THEN
        RAISE WARNING 'grant pg_read_all_stats to %: authorising write-offs and second copies needs it', current_user;
    END IF;
END
$$;

-- True when the login holds the action's right in its employee record.
CREATE OR REPLACE FUNCTION zunda.tem_direito(p_usuario text, p_acao text)
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
    SELECT EXISTS (SELECT 1 FROM zunda_rh.funcionario f
                    WHERE f.username = p_usuario
                      AND CASE p_acao
                              WHEN 'BAIXA_MANUAL' THEN COALESCE(f.permite_baixa_carcaca_manual, 0) = 1
                              WHEN 'SEGUNDA_VIA' THEN COALESCE(f.permite_impressao_2_via, 0) = 1
                              ELSE false
                          END)
$$;
REVOKE EXECUTE ON FUNCTION zunda.tem_direito(text, text) FROM PUBLIC, zunda_user;

-- zunda.autoriza_acao: the calling login, which must hold the action's right, authorises the operator
-- session with backend process p_pid (of this database) for the action. Returns until when the grant
-- may first be used.
CREATE OR REPLACE FUNCTION zunda.autoriza_acao(p_pid double precision, p_acao text)
RETURNS timestamptz LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_acao text := upper(btrim(COALESCE(p_acao, '')));
    v_sessao record;
    v_agora timestamptz := clock_timestamp();
    v_validade timestamptz := clock_timestamp() + interval '2 minutes';
BEGIN
    CALL zunda.exige_operador();
    IF v_acao NOT IN ('BAIXA_MANUAL', 'SEGUNDA_VIA') OR NOT zunda.tem_direito(session_user, v_acao) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20104: Usuário %s sem permissão para esta operação!', session_user);
    END IF;
    SELECT a.pid, a.backend_start, a.usename::text AS usuario INTO v_sessao
      FROM pg_catalog.pg_stat_activity a
     WHERE a.pid = p_pid::integer AND a.datname = current_database() AND a.backend_type = 'client backend';
    IF NOT FOUND OR v_sessao.usuario IS NULL OR v_sessao.backend_start IS NULL
       OR NOT pg_catalog.pg_has_role(v_sessao.usuario, 'zunda_user', 'MEMBER') THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20105: Sessão %s não encontrada!', p_pid);
    END IF;
    DELETE FROM zunda.autorizacao_acao
     WHERE validade < v_agora - interval '1 day';
    UPDATE zunda.autorizacao_acao SET data_encerramento = v_agora
     WHERE pid = v_sessao.pid AND acao = v_acao AND data_encerramento IS NULL;
    INSERT INTO zunda.autorizacao_acao (acao, pid, inicio_sessao, usuario_sessao, autorizado_por,
                                        data_autorizacao, validade)
    VALUES (v_acao, v_sessao.pid, v_sessao.backend_start, v_sessao.usuario, session_user, v_agora, v_validade);
    RETURN v_validade;
END
$$;
REVOKE EXECUTE ON FUNCTION zunda.autoriza_acao(double precision, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION zunda.autoriza_acao(double precision, text) TO zunda_user;

-- zunda.usa_autorizacao: for the routines of a protected action. The login's own right, or the
-- authorisation granted to this very session for the action (its first use within 2 minutes of the
-- grant, then within 2 minutes of the previous use, the run not ended). Returns the login whose right
-- is used; refuses otherwise.
CREATE OR REPLACE FUNCTION zunda.usa_autorizacao(p_acao text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    v_acao text := upper(btrim(COALESCE(p_acao, '')));
    v_id bigint;
    v_por text;
    v_agora timestamptz := clock_timestamp();
BEGIN
    IF zunda.tem_direito(session_user, v_acao) THEN
        RETURN session_user;
    END IF;
    SELECT a.id_autorizacao_acao, a.autorizado_por INTO v_id, v_por
      FROM zunda.autorizacao_acao a
      JOIN pg_catalog.pg_stat_activity s ON s.pid = a.pid AND s.backend_start = a.inicio_sessao
     WHERE a.pid = pg_catalog.pg_backend_pid() AND a.acao = v_acao AND a.usuario_sessao = session_user
       AND a.data_encerramento IS NULL AND a.validade > v_agora
     ORDER BY a.id_autorizacao_acao DESC
     LIMIT 1
       FOR UPDATE OF a;
    IF v_id IS NULL OR NOT zunda.tem_direito(v_por, v_acao) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20104: Usuário %s sem permissão para esta operação!', session_user);
    END IF;
    UPDATE zunda.autorizacao_acao
       SET data_uso = COALESCE(data_uso, v_agora), validade = GREATEST(validade, v_agora + interval '2 minutes')
     WHERE id_autorizacao_acao = v_id;
    RETURN v_por;
END
$$;
REVOKE EXECUTE ON FUNCTION zunda.usa_autorizacao(text) FROM PUBLIC, zunda_user;

-- zunda.encerra_autorizacao: the screen's run of the action is over; the session's authorisation for it
-- can no longer be used.
CREATE OR REPLACE PROCEDURE zunda.encerra_autorizacao(p_acao text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    UPDATE zunda.autorizacao_acao SET data_encerramento = clock_timestamp()
     WHERE pid = pg_catalog.pg_backend_pid() AND usuario_sessao = session_user
       AND acao = upper(btrim(COALESCE(p_acao, ''))) AND data_encerramento IS NULL;
END
$$;
REVOKE EXECUTE ON PROCEDURE zunda.encerra_autorizacao(text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE zunda.encerra_autorizacao(text) TO zunda_user;

-- The justification of a write-off is stored by the write-off routine with the write-off itself: nobody
-- rewrites it afterwards through a routine of its own.
REVOKE EXECUTE ON PROCEDURE pkg_historico_abertura_camara.grava_justificativa(double precision, text)
    FROM PUBLIC, zunda_user;

-- pkg_quarteio.gera_quarteio_aut_abert_camara: the chilled weighing of one side (the scale's path), as
-- before, except that it never writes a write-off: a side stamped as written off by hand, or already
-- weighed or written off, is refused (the write-off routine writes off again), and the item's rail order
-- must exist. A weighing that waited for another workstation's write-off of the same side therefore
-- fails instead of changing that write-off.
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
    -- A write-off by hand (kind 'M') is the write-off routine's, with its right: never made here, and a side
    -- written off is written off again only there.
    IF v_item.tipo_pesagem = 'M' OR v_item.usuario_baixa IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20101: A baixa manual só é registrada pela tela de baixa manual, com a autorização de um usuário com permissão!';
    END IF;
    IF COALESCE(v_item.id_tabela_pcp_tendal, 0) <> 0
       AND NOT EXISTS (SELECT 1 FROM zunda_pcp.tabela_pcp t WHERE t.id_tabela_pcp = v_item.id_tabela_pcp_tendal) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20080: Ordem de produção %s não cadastrada!', v_item.id_tabela_pcp_tendal);
    END IF;
    IF v_item.peso_liquido <> 0 OR EXISTS (
            SELECT 1 FROM zunda_pcp.quarteio q
             WHERE q.id_registro_abate = v_registro AND q.banda = v_banda AND q.data_estorno IS NULL) THEN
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

ALTER PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision, double precision,
    double precision, double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;

-- pkg_historico_abertura_camara.baixa_manual: the manual write-off of a list of sides, as before, now
-- with the write-off right checked by the server (zunda.usa_autorizacao) and the justification at most
-- 4000 characters (the screen's limit). The one path that writes a write-off, first or again.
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
    -- The write-off right: the login's own, or the authorisation of a user who holds it for this session.
    PERFORM zunda.usa_autorizacao('BAIXA_MANUAL');
    IF char_length(p_justificativa) > 4000 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20106: A justificativa tem %s caracteres! O máximo é 4000.', char_length(p_justificativa));
    END IF;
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
