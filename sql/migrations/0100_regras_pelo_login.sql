-- The rules judge the person who logged in. An operator may switch the current role (SET ROLE
-- zunda_user, the group every operator belongs to): current_user then names the group, which has no
-- company rows, no permission row and is nobody. Every "who is it" question of the rules, their helpers
-- and the "who did it" defaults therefore asks session_user, the login of the connection, which no
-- operator can change. Inside a routine that runs with its owner's rights session_user is still the
-- calling operator.

-- 1 when the login may not insert / change / delete on the screens (zunda.permissao_usuario); NULL when
-- the login has no row.
CREATE OR REPLACE FUNCTION pkg_zunda.get_no_insert()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_insert::numeric FROM zunda.permissao_usuario WHERE usuario = session_user $$;

CREATE OR REPLACE FUNCTION pkg_zunda.get_no_update()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_update::numeric FROM zunda.permissao_usuario WHERE usuario = session_user $$;

CREATE OR REPLACE FUNCTION pkg_zunda.get_no_delete()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT no_delete::numeric FROM zunda.permissao_usuario WHERE usuario = session_user $$;

-- 1 when the login may see the company (no row in zunda.usuario_empresa, or a row for it); otherwise 0.
CREATE OR REPLACE FUNCTION zunda.permissao_empresa(p_codigo_empresa double precision)
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT zunda.permissao_empresa_usuario(session_user, p_codigo_empresa) $$;

-- True when the statement runs with the server's rights: a routine of the plant database (current_user
-- is then the routine's owner, who owns the plant's schemas), a trigger fired by one, or a superuser.
-- An operator's own statement is never the server's, whatever role the operator switched to.
CREATE OR REPLACE FUNCTION zunda.escrita_do_servidor()
RETURNS boolean LANGUAGE plpgsql STABLE AS
$$
BEGIN
    RETURN COALESCE((SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = current_user), false)
           OR current_user = (SELECT pg_catalog.pg_get_userbyid(n.nspowner) FROM pg_catalog.pg_namespace n
                               WHERE n.nspname = 'zunda');
END
$$;

-- "Who did it" columns filled by default name the login.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT n.nspname, t.relname, a.attname
          FROM pg_catalog.pg_attrdef d
          JOIN pg_catalog.pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
          JOIN pg_catalog.pg_class t ON t.oid = d.adrelid
          JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace
         WHERE n.nspname IN ('zunda', 'zunda_pec', 'zunda_pcp', 'zunda_mat', 'zunda_ven', 'zunda_fis', 'zunda_rh')
           AND t.relkind IN ('r', 'p')
           AND lower(pg_catalog.pg_get_expr(d.adbin, d.adrelid)) = 'current_user'
    LOOP
        EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I SET DEFAULT session_user', c.nspname, c.relname, c.attname);
    END LOOP;
END
$$;
