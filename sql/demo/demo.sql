-- Demo data: operators (login roles whose passwords come in as psql variables pw_<NAME>).
SELECT format('CREATE ROLE %I LOGIN', r) FROM unnest(ARRAY['OPERADOR','SUPERVISOR','INSPETOR']) r
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) \gexec
ALTER ROLE "OPERADOR" PASSWORD :'pw_OPERADOR';
ALTER ROLE "SUPERVISOR" PASSWORD :'pw_SUPERVISOR';
ALTER ROLE "INSPETOR" PASSWORD :'pw_INSPETOR';
GRANT zunda_user TO "OPERADOR", "SUPERVISOR", "INSPETOR";
