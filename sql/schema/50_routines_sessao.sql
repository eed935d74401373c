-- Stored routines of the plant database.
--
-- Mapping of the stored packages: each package is a schema of the package's name holding its routines,
-- called with parentheses and CALL (functions in select lists, procedures in blocks or with CALL):
--   ZUNDA.PKG_ZUNDA.GET_EMPRESA                    -> pkg_zunda.get_empresa()
--   ZUNDA.PKG_ZUNDA.SET_EMPRESA(:e)                -> CALL pkg_zunda.set_empresa(:e)
--   ZUNDA.PKG_ZUNDA.GET_NO_INSERT/UPDATE/DELETE    -> pkg_zunda.get_no_insert() ...
--   ZUNDA.SET_NLS_PARAMETERS, ZUNDA.PERMISSAO_EMPRESA(e) -> zunda.set_nls_parameters(), zunda.permissao_empresa(e)
--   ZUNDA.PKG_ERRO.MENSAGEM_ERRO(:1)               -> pkg_erro.mensagem_erro(:1)
--   ZUNDA_FIS.PKG_INCONSISTENCIA_CONTABIL.x        -> pkg_inconsistencia_contabil.x()
--   ZUNDA_PEC.PKG_HISTORICO_ABERTURA_CAMARA.x      -> pkg_historico_abertura_camara.x(...)
--   ZUNDA_PEC.PKG_REGISTRO_ABATE.CLASSIFICA_PH     -> pkg_registro_abate.classifica_ph(...)
--   ZUNDA_PCP.PKG_QUARTEIO.x                       -> pkg_quarteio.x(...)
--   ZUNDA_PCP.PKG_PARAMETRO_BALANCA_ITEM.x         -> pkg_parametro_balanca_item.x(...)
--   ZUNDA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO -> pkg_layout_exp.setar_data_utilizacao(...)
--   ZUNDA_PCP.PKG_LOTE_ENTRADA (variables), PKG_CONTA_CORRENTE_LOTE.INCLUIR,
--   PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP -> schemas of those names.
-- Package variables are session settings named <package>.<variable> (set_config/current_setting);
-- like every setting they follow the transaction (a rolled-back change is undone).
-- Numeric arguments are double precision: the library binds its values as floating point, and
-- integer and numeric values convert to it implicitly. Dates are timestamp for the same reason.
-- Errors raised here carry SQLSTATE class ZU and a message 'ZUNDA-2nnnn: <operator text>', which
-- pkg_erro.mensagem_erro unwraps.

-- pkg_zunda.set_empresa: makes the company the session's current company (setting pkg_zunda.empresa);
-- NULL clears it.
CREATE OR REPLACE PROCEDURE pkg_zunda.set_empresa(p_empresa double precision)
LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('pkg_zunda.empresa', COALESCE(trunc(p_empresa)::bigint::text, ''), false);
END
$$;

-- pkg_zunda.get_empresa: the session's current company code; NULL when none was set.
CREATE OR REPLACE FUNCTION pkg_zunda.get_empresa()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT NULLIF(current_setting('pkg_zunda.empresa', true), '')::numeric $$;

-- pkg_zunda.get_no_insert/get_no_update/get_no_delete: 1 when the database user may not insert,
-- change or delete on the screens (zunda.permissao_usuario); NULL when the user has no row.
CREATE OR REPLACE FUNCTION pkg_zunda.get_no_insert()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_insert::numeric FROM zunda.permissao_usuario WHERE usuario = current_user $$;

CREATE OR REPLACE FUNCTION pkg_zunda.get_no_update()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_update::numeric FROM zunda.permissao_usuario WHERE usuario = current_user $$;

CREATE OR REPLACE FUNCTION pkg_zunda.get_no_delete()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_delete::numeric FROM zunda.permissao_usuario WHERE usuario = current_user $$;

-- zunda.permissao_empresa: 1 when the database user may see the company: the user has no row in
-- zunda.usuario_empresa (no restriction) or has a row for that company; otherwise 0.
CREATE OR REPLACE FUNCTION zunda.permissao_empresa_usuario(p_usuario text, p_codigo_empresa double precision)
RETURNS numeric LANGUAGE sql STABLE AS
$$
    SELECT CASE
               WHEN NOT EXISTS (SELECT 1 FROM zunda.usuario_empresa WHERE usuario = p_usuario) THEN 1
               WHEN EXISTS (SELECT 1 FROM zunda.usuario_empresa
                             WHERE usuario = p_usuario AND codigo_empresa = p_codigo_empresa) THEN 1
               ELSE 0
           END::numeric
$$;

CREATE OR REPLACE FUNCTION zunda.permissao_empresa(p_codigo_empresa double precision)
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT zunda.permissao_empresa_usuario(current_user, p_codigo_empresa) $$;

-- Rights on the server side. Operators hold only the grants of 90_grants.sql; what they change beyond
-- them goes through routines that run with their owner's rights (SECURITY DEFINER). Inside such a
-- routine current_user is the owner, so the operator who called it is session_user: the routines use
-- session_user for every check and every "who did it" column.

-- True when the statement runs with the server's rights (a routine of the plant database, a trigger
-- fired by one, or the administrator), false for an operator's own statement.
-- In plpgsql so that its statement is planned once a session: the row triggers ask it for every row
-- written, and a SQL function called from them is planned again at every call.
CREATE OR REPLACE FUNCTION zunda.escrita_do_servidor()
RETURNS boolean LANGUAGE plpgsql STABLE AS
$$
BEGIN
    RETURN NOT pg_catalog.pg_has_role(current_user, 'zunda_user', 'MEMBER')
           OR COALESCE((SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = current_user), false);
END
$$;

-- Refuses a caller that is not an operator of the plant (a member of zunda_user, or the administrator).
CREATE OR REPLACE PROCEDURE zunda.exige_operador()
LANGUAGE plpgsql AS
$$
BEGIN
    IF NOT pg_catalog.pg_has_role(session_user, 'zunda_user', 'MEMBER') THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20001: Usuário %s sem permissão para esta operação!', session_user);
    END IF;
END
$$;

-- Refuses a company the calling operator may not see (zunda.permissao_empresa of session_user).
CREATE OR REPLACE PROCEDURE zunda.exige_empresa(p_codigo_empresa double precision)
LANGUAGE plpgsql AS
$$
BEGIN
    IF p_codigo_empresa IS NOT NULL
       AND zunda.permissao_empresa_usuario(session_user, p_codigo_empresa) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa %s!', session_user, p_codigo_empresa);
    END IF;
END
$$;

-- Refuses a weight or percentage that is not a finite number of at least zero (NaN, infinities and
-- negative values), naming what it is: 'Peso líquido', 'Tara', ...
CREATE OR REPLACE PROCEDURE zunda.exige_valor_valido(p_valor double precision, p_descricao text)
LANGUAGE plpgsql AS
$$
BEGIN
    IF p_valor IS NULL THEN
        RETURN;
    END IF;
    IF p_valor = 'NaN'::double precision OR p_valor IN ('Infinity'::double precision, '-Infinity'::double precision) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20035: %s inválido (%s)! Informe um número.', p_descricao, p_valor);
    END IF;
    IF p_valor < 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20036: %s inválido (%s)! O valor não pode ser negativo.', p_descricao, p_valor);
    END IF;
END
$$;

-- zunda.set_nls_parameters: the session's national settings after the library's own login:
-- numbers with '.' as decimal and ',' as group character (nls.numeric_characters, read by
-- to_char(number, format, nls) when no nls text is given), dates day-first on input and ISO on output
-- (DateStyle), and the date format the plant's texts use (nls.date_format).
CREATE OR REPLACE PROCEDURE zunda.set_nls_parameters()
LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('nls.numeric_characters', '.,', false);
    PERFORM set_config('nls.date_format', 'DD/MM/YYYY HH24:MI:SS', false);
    PERFORM set_config('nls.language', 'BRAZILIAN PORTUGUESE', false);
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
END
$$;

-- pkg_erro.mensagem_erro: the operator's wording of a raw server error text (as the client received
-- it, with or without the "ERROR:" prefix and the DETAIL/CONTEXT lines):
--   * errors raised by the plant's routines ('ZUNDA-2nnnn: text') give their text;
--   * unique, foreign-key, not-null and check violations give the text of zunda.mensagem_restricao for
--     the constraint when there is one, else a Portuguese text naming the table/column;
--   * too long values, bad numbers or dates, numeric overflow, lock conflicts and missing rights get
--     their own texts;
--   * anything else comes back as its first line without the severity prefix.
-- NULL gives NULL; an empty text gives an empty text.
CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(p_erro text)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
    v_texto text;
    v_linha text;
    v_m text[];
    v_restricao text;
    v_msg text;
BEGIN
    IF p_erro IS NULL THEN
        RETURN NULL;
    END IF;
    v_texto := btrim(p_erro, E' \t\r\n');
    IF v_texto = '' THEN
        RETURN '';
    END IF;

    -- Our own errors: everything after the marker up to the DETAIL/HINT/CONTEXT lines.
    v_m := regexp_match(v_texto, 'ZUNDA-2[0-9]{4}:\s*(.*?)\s*(\n(DETAIL|HINT|CONTEXT|DETALHE|DICA|CONTEXTO|LINE|LINHA)[: ].*)?$', 's');
    IF v_m IS NOT NULL THEN
        RETURN v_m[1];
    END IF;

    -- First line without "ERROR:  " / "ERRO:  " / "FATAL:  " prefixes.
    v_linha := split_part(v_texto, E'\n', 1);
    v_linha := regexp_replace(v_linha, '^\s*(ERROR|ERRO|FATAL|PANIC)\s*:\s*', '');
    v_linha := regexp_replace(v_linha, '^[0-9A-Z]{5}:\s+', '');   -- an SQLSTATE prefix

    v_m := regexp_match(v_linha, 'duplicate key value violates unique constraint "([^"]+)"');
    IF v_m IS NOT NULL THEN
        v_restricao := v_m[1];
        SELECT mensagem INTO v_msg FROM zunda.mensagem_restricao WHERE nome_restricao = v_restricao;
        RETURN COALESCE(v_msg, 'Registro já cadastrado! Não é permitido repetir estes dados (' || v_restricao || ').');
    END IF;

    v_m := regexp_match(v_linha, 'update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
    IF v_m IS NOT NULL THEN
        SELECT mensagem INTO v_msg FROM zunda.mensagem_restricao WHERE nome_restricao = v_m[2];
        RETURN COALESCE(v_msg, 'Não é possível excluir ou alterar este registro, pois existem registros dependentes ('
                               || v_m[3] || ').');
    END IF;

    v_m := regexp_match(v_linha, 'insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
    IF v_m IS NOT NULL THEN
        SELECT mensagem INTO v_msg FROM zunda.mensagem_restricao WHERE nome_restricao = v_m[2];
        RETURN COALESCE(v_msg, 'Registro relacionado não encontrado! Verifique os dados informados ('
                               || v_m[1] || ').');
    END IF;

    v_m := regexp_match(v_linha, 'null value in column "([^"]+)"( of relation "([^"]+)")? violates not-null constraint');
    IF v_m IS NOT NULL THEN
        RETURN 'Campo obrigatório não informado: ' || upper(v_m[1])
               || COALESCE(' (' || v_m[3] || ')', '') || '.';
    END IF;

    v_m := regexp_match(v_linha, 'violates check constraint "([^"]+)"');
    IF v_m IS NOT NULL THEN
        v_restricao := v_m[1];
        SELECT mensagem INTO v_msg FROM zunda.mensagem_restricao WHERE nome_restricao = v_restricao;
        RETURN COALESCE(v_msg, 'Valor inválido! A informação não atende à regra ' || v_restricao || '.');
    END IF;

    v_m := regexp_match(v_linha, 'value too long for type character varying\(([0-9]+)\)');
    IF v_m IS NOT NULL THEN
        RETURN 'Texto maior que o tamanho permitido (' || v_m[1] || ' caracteres).';
    END IF;

    v_m := regexp_match(v_linha, 'invalid input syntax for type (numeric|integer|bigint|smallint|double precision|real): "(.*)"');
    IF v_m IS NOT NULL THEN
        RETURN 'Valor numérico inválido: "' || v_m[2] || '".';
    END IF;

    v_m := regexp_match(v_linha, '(invalid input syntax for type (date|timestamp[a-z ]*)|date/time field value out of range): "(.*)"');
    IF v_m IS NOT NULL THEN
        RETURN 'Data inválida: "' || v_m[3] || '".';
    END IF;

    IF v_linha ~ '^numeric field overflow' OR v_linha ~ 'out of range for type' THEN
        RETURN 'Valor numérico fora da faixa permitida.';
    END IF;

    IF v_linha ~ '^division by zero' THEN
        RETURN 'Divisão por zero.';
    END IF;

    IF v_linha ~ '(could not obtain lock|lock timeout|deadlock detected|could not serialize access)' THEN
        RETURN 'Registro em uso por outro usuário. Tente novamente.';
    END IF;

    v_m := regexp_match(v_linha, 'permission denied for (table|schema|sequence|function|procedure|view) (.*)$');
    IF v_m IS NOT NULL THEN
        RETURN 'Usuário sem permissão para esta operação (' || v_m[2] || ').';
    END IF;

    IF v_linha ~ '(server closed the connection|no connection to the server|terminating connection|could not connect)' THEN
        RETURN 'Conexão com o banco de dados perdida. Feche a tela e entre novamente.';
    END IF;

    RETURN v_linha;
END
$$;

-- pkg_inconsistencia_contabil.grava_inconsistencia: copies the database user's pending entries of the
-- accounting log (zunda_fis.inconsistencia_contabil_log, processado = 0) into
-- zunda_fis.inconsistencia_contabilizacao, the list the error screen shows.
CREATE OR REPLACE PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
LANGUAGE plpgsql AS
$$
BEGIN
    CALL zunda.exige_operador();
    INSERT INTO zunda_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro, usuario)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro, usuario
      FROM zunda_fis.inconsistencia_contabil_log
     WHERE usuario = session_user AND processado = 0
     ORDER BY id_inconsistencia_contabil_log;
END
$$;

-- pkg_inconsistencia_contabil.zera_inconsistencia: marks the user's pending log entries processed and
-- removes the user's rows from the list (the caller then deletes what is left of the list).
CREATE OR REPLACE PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
LANGUAGE plpgsql AS
$$
BEGIN
    CALL zunda.exige_operador();
    UPDATE zunda_fis.inconsistencia_contabil_log SET processado = 1
     WHERE usuario = session_user AND processado = 0;
    DELETE FROM zunda_fis.inconsistencia_contabilizacao WHERE usuario = session_user;
END
$$;

-- pkg_layout_exp.setar_data_utilizacao: records a use of the layout: moment, database user, count.
-- An unknown id changes nothing.
CREATE OR REPLACE PROCEDURE pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp double precision)
LANGUAGE plpgsql AS
$$
BEGIN
    CALL zunda.exige_operador();
    UPDATE zunda_ven.layout_exp
       SET data_utilizacao = LOCALTIMESTAMP,
           usuario_utilizacao = session_user,
           quantidade_utilizacao = quantidade_utilizacao + 1
     WHERE id_layout_exp = p_id_layout_exp;
END
$$;

-- pkg_parametro_balanca_item.setar_porta_serial_balanca: stores the serial port detected for a scale
-- item (porta, trimmed) with the moment of the detection. Refuses an empty port, an unknown item, an
-- item of a company the operator may not see and an item not set up for detection
-- (detectar_porta_serial 1): the other ports of a workstation are set by the administrator.
CREATE OR REPLACE PROCEDURE pkg_parametro_balanca_item.setar_porta_serial_balanca(
    p_id_parametro_balanca_item double precision, p_porta text)
LANGUAGE plpgsql AS
$$
DECLARE
    v_empresa integer;
    v_detectar integer;
BEGIN
    CALL zunda.exige_operador();
    IF NULLIF(btrim(p_porta), '') IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = 'ZUNDA-20010: Porta serial da balança não informada!';
    END IF;
    SELECT p.codigo_empresa, COALESCE(i.detectar_porta_serial, 0) INTO v_empresa, v_detectar
      FROM zunda_pcp.parametro_balanca_item i
      JOIN zunda_pcp.parametro_balanca p ON p.id_parametro_balanca = i.id_parametro_balanca
     WHERE i.id_parametro_balanca_item = p_id_parametro_balanca_item
       FOR UPDATE OF i;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20011: Item de balança %s não cadastrado!', p_id_parametro_balanca_item);
    END IF;
    CALL zunda.exige_empresa(v_empresa);
    IF v_detectar <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20012: O item de balança %s não detecta a porta serial! A porta é definida na parametrização de periféricos.',
                             p_id_parametro_balanca_item);
    END IF;
    UPDATE zunda_pcp.parametro_balanca_item
       SET porta = btrim(p_porta), data_deteccao_porta = LOCALTIMESTAMP
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END
$$;
