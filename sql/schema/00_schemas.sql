-- The host system's schemas and the role that holds the application privileges.
CREATE SCHEMA IF NOT EXISTS zunda;
CREATE SCHEMA IF NOT EXISTS zunda_pec;
CREATE SCHEMA IF NOT EXISTS zunda_pcp;
CREATE SCHEMA IF NOT EXISTS zunda_mat;
CREATE SCHEMA IF NOT EXISTS zunda_ven;
CREATE SCHEMA IF NOT EXISTS zunda_fis;
CREATE SCHEMA IF NOT EXISTS zunda_rh;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zunda_user') THEN
        CREATE ROLE zunda_user NOLOGIN;
    END IF;
END
$$;
