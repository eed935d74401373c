-- Everything a login :r holds in this database, one line each, by name (no oids): its privileges on the
-- plant's tables, columns, sequences, routines and schemas, on the routines of the system catalog that
-- carry their own grants, and on the database; its attributes, the roles it is in, and the settings it
-- gets here. tst_install_atualizacao.sh compares the lists of two logins in two databases.
SET search_path = pg_catalog;
SELECT 'table ' || n.nspname || '.' || c.relname || ' ' || p
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace,
       unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p
 WHERE (n.nspname ~ '^(zunda|pkg_)' OR n.nspname = 'public') AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND has_table_privilege(:'r', c.oid, p)
UNION ALL
SELECT 'column ' || n.nspname || '.' || c.relname || '.' || a.attname || ' ' || p
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace,
       unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'REFERENCES']) p
 WHERE (n.nspname ~ '^(zunda|pkg_)' OR n.nspname = 'public') AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND a.attnum > 0 AND NOT a.attisdropped AND has_column_privilege(:'r', c.oid, a.attnum, p)
UNION ALL
SELECT 'sequence ' || n.nspname || '.' || c.relname || ' ' || p
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, unnest(ARRAY['USAGE', 'SELECT', 'UPDATE']) p
 WHERE c.relkind = 'S' AND has_sequence_privilege(:'r', c.oid, p)
UNION ALL
SELECT 'routine ' || p.oid::regprocedure::text
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE (n.nspname ~ '^(zunda|pkg_)' OR n.nspname = 'public' OR p.proacl IS NOT NULL)
   AND has_function_privilege(:'r', p.oid, 'EXECUTE')
UNION ALL
SELECT 'schema ' || n.nspname || ' ' || p FROM pg_namespace n, unnest(ARRAY['USAGE', 'CREATE']) p
 WHERE n.nspname !~ '^pg_(toast|temp)' AND has_schema_privilege(:'r', n.oid, p)
UNION ALL
SELECT 'database ' || p FROM unnest(ARRAY['CONNECT', 'TEMPORARY', 'CREATE']) p
 WHERE has_database_privilege(:'r', current_database(), p)
UNION ALL
SELECT 'attributes super=' || rolsuper || ' inherit=' || rolinherit || ' createrole=' || rolcreaterole
       || ' createdb=' || rolcreatedb || ' login=' || rolcanlogin || ' replication=' || rolreplication
       || ' bypassrls=' || rolbypassrls || ' connlimit=' || rolconnlimit || ' validuntil=' || COALESCE(rolvaliduntil::text, '-')
  FROM pg_roles WHERE rolname = :'r'
UNION ALL
SELECT 'member of ' || g.rolname FROM pg_roles g
 WHERE g.rolname <> :'r' AND pg_has_role(:'r', g.oid, 'MEMBER')
UNION ALL
SELECT 'setting ' || CASE WHEN s.setrole = 0 THEN 'of every login' ELSE 'of the login' END
       || CASE WHEN s.setdatabase = 0 THEN ' everywhere: ' ELSE ' here: ' END || cfg
  FROM pg_db_role_setting s, unnest(s.setconfig) cfg
 WHERE (s.setrole = 0 OR s.setrole = (SELECT oid FROM pg_roles WHERE rolname = :'r'))
   AND (s.setdatabase = 0 OR s.setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database()))
ORDER BY 1;
