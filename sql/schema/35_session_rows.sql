-- Work rows private to one database session: zunda.zunda_session (parameters the host leaves for the
-- library) and zunda.clausula_in (IN-lists of reports and labels). Two workstations never see, print
-- from or consume each other's rows.
--
-- The rows live in *_dados tables with a hidden column sessao, filled by default with the key of the
-- writing backend: its pid and the moment the backend started (a pid the server reuses later gets a
-- different key, so a new session never sees rows an ended one left behind). The names the statements
-- use are auto-updatable views over the rows of the current session: INSERT fills sessao by its
-- default, SELECT/UPDATE/DELETE reach only the session's rows. The filter is in the view itself, so it
-- holds for every role, superusers included. Only the views are granted to zunda_user. The views are
-- security barriers: a condition the caller adds (a function of its own in a WHERE clause, say) runs
-- only on rows that already passed the session filter, so it never sees another session's rows.
-- Rows of sessions that have ended are removed whenever a session deletes its own rows.

-- Key of the current backend: '<pid>@<backend start, microseconds since epoch>'.
CREATE OR REPLACE FUNCTION zunda.chave_sessao()
RETURNS text LANGUAGE sql STABLE PARALLEL RESTRICTED AS
$$
    SELECT pg_backend_pid()::text || '@'
           || (extract(epoch FROM a.backend_start) * 1000000)::bigint::text
      FROM pg_stat_get_activity(pg_backend_pid()) a
$$;

-- Keys of the backends alive now. The server keeps the list of backends it read first for the rest of
-- the transaction; it is dropped before reading, so a session that connected since then is listed.
CREATE OR REPLACE FUNCTION zunda.chaves_sessoes_ativas()
RETURNS SETOF text LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    PERFORM pg_stat_clear_snapshot();
    RETURN QUERY
        SELECT a.pid::text || '@' || (extract(epoch FROM a.backend_start) * 1000000)::bigint::text
          FROM pg_stat_get_activity(NULL) a
         WHERE a.pid IS NOT NULL AND a.backend_start IS NOT NULL;
END
$$;

CREATE TABLE zunda.zunda_session_dados (
    sessao  text NOT NULL DEFAULT zunda.chave_sessao(),
    name    varchar(200) NOT NULL,                  -- '*BDE*<parameter>' for the library's rows
    c_value varchar(4000),
    n_value numeric                                  -- order of the lines
);
CREATE INDEX ix_zunda_session_sessao ON zunda.zunda_session_dados (sessao, n_value);

CREATE TABLE zunda.clausula_in_dados (
    sessao   text NOT NULL DEFAULT zunda.chave_sessao(),
    chave    integer NOT NULL,                      -- list key: 0 histories to print, 1 origins, 2 side letters, 3 sides
    numero   numeric,
    data     timestamp,
    caracter varchar(4000)
);
CREATE INDEX ix_clausula_in_sessao ON zunda.clausula_in_dados (sessao, chave);

CREATE VIEW zunda.zunda_session WITH (security_barrier) AS
    SELECT name, c_value, n_value FROM zunda.zunda_session_dados WHERE sessao = zunda.chave_sessao();

CREATE VIEW zunda.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter FROM zunda.clausula_in_dados WHERE sessao = zunda.chave_sessao();

-- Removes the rows of sessions that no longer exist (runs as the owner: the rows are not the caller's).
-- The list of live sessions is read once per statement, after the statement's snapshot: a session that
-- connects later is either in the list or its rows are not visible to the DELETE.
CREATE OR REPLACE FUNCTION zunda.limpa_sessoes_encerradas()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    IF TG_TABLE_NAME = 'zunda_session_dados' THEN
        DELETE FROM zunda.zunda_session_dados d
         WHERE d.sessao <> ALL (ARRAY(SELECT zunda.chaves_sessoes_ativas()));
    ELSE
        DELETE FROM zunda.clausula_in_dados d
         WHERE d.sessao <> ALL (ARRAY(SELECT zunda.chaves_sessoes_ativas()));
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_zunda_session_limpa AFTER DELETE ON zunda.zunda_session_dados
    FOR EACH STATEMENT WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION zunda.limpa_sessoes_encerradas();
CREATE TRIGGER tg_clausula_in_limpa AFTER DELETE ON zunda.clausula_in_dados
    FOR EACH STATEMENT WHEN (pg_trigger_depth() = 0) EXECUTE FUNCTION zunda.limpa_sessoes_encerradas();
