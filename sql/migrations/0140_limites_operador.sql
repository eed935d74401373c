-- Limits of an operator's login, far above what any screen takes (a screen's transactions last well
-- under a second; the longest statements, a chamber's history or a big write-off batch, a few seconds):
--   * a transaction left open and idle (a forgotten BEGIN in psql) ends after 5 minutes, releasing its
--     locks;
--   * a statement waits at most 30 seconds for a lock, so a workstation held up by someone else's lock
--     tells its operator "Registro em uso por outro usuário. Tente novamente." instead of freezing;
--   * a statement runs at most 5 minutes.
-- Role settings are not inherited from the group role: each operator login gets them.
-- zunda.aplica_limites_operadores() sets them on every member of zunda_user; the installer runs it
-- after creating operators, and whoever creates an operator login runs it afterwards (administrator
-- only).
CREATE OR REPLACE PROCEDURE zunda.aplica_limites_operadores()
LANGUAGE plpgsql AS
$$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT m.rolname
          FROM pg_catalog.pg_roles m
         WHERE pg_catalog.pg_has_role(m.oid, 'zunda_user', 'MEMBER')
           AND m.rolname <> 'zunda_user' AND NOT m.rolsuper
    LOOP
        EXECUTE format('ALTER ROLE %I SET idle_in_transaction_session_timeout = %L', r.rolname, '5min');
        EXECUTE format('ALTER ROLE %I SET lock_timeout = %L', r.rolname, '30s');
        EXECUTE format('ALTER ROLE %I SET statement_timeout = %L', r.rolname, '5min');
    END LOOP;
END
$$;
REVOKE EXECUTE ON PROCEDURE zunda.aplica_limites_operadores() FROM PUBLIC, zunda_user;
CALL zunda.aplica_limites_operadores();

-- Large objects: no screen stores any. Their functions are revoked from everybody but the
-- administrator in this database (they live in every database's catalogue, so this changes no other
-- database); lo_compat_privileges, which would skip the large objects' own checks, is off by default and
-- only a superuser may turn it on.
DO $$
DECLARE
    f record;
BEGIN
    FOR f IN
        SELECT p.oid::regprocedure AS assinatura
          FROM pg_catalog.pg_proc p
         WHERE p.pronamespace = 'pg_catalog'::regnamespace
           AND (p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f.assinatura);
    END LOOP;
END
$$;
