-- The host system's schemas, the schemas of the stored packages, and the role that holds the
-- application privileges.
--
-- Each stored package of the plant database is a schema of the package's name holding its routines:
-- pkg_quarteio.gera_quarteio_aut_abert_camara(...) instead of zunda_pcp.pkg_quarteio.gera_...(...),
-- because PostgreSQL reads a three-part name as database.schema.routine.
CREATE SCHEMA IF NOT EXISTS zunda;
CREATE SCHEMA IF NOT EXISTS zunda_pec;
CREATE SCHEMA IF NOT EXISTS zunda_pcp;
CREATE SCHEMA IF NOT EXISTS zunda_mat;
CREATE SCHEMA IF NOT EXISTS zunda_ven;
CREATE SCHEMA IF NOT EXISTS zunda_fis;
CREATE SCHEMA IF NOT EXISTS zunda_rh;

CREATE SCHEMA IF NOT EXISTS pkg_zunda;
CREATE SCHEMA IF NOT EXISTS pkg_erro;
CREATE SCHEMA IF NOT EXISTS pkg_inconsistencia_contabil;
CREATE SCHEMA IF NOT EXISTS pkg_historico_abertura_camara;
CREATE SCHEMA IF NOT EXISTS pkg_registro_abate;
CREATE SCHEMA IF NOT EXISTS pkg_quarteio;
CREATE SCHEMA IF NOT EXISTS pkg_parametro_balanca_item;
CREATE SCHEMA IF NOT EXISTS pkg_layout_exp;
CREATE SCHEMA IF NOT EXISTS pkg_lote_entrada;
CREATE SCHEMA IF NOT EXISTS pkg_conta_corrente_lote;
CREATE SCHEMA IF NOT EXISTS pkg_historico_horas_tabela_pcp;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zunda_user') THEN
        CREATE ROLE zunda_user NOLOGIN;
    END IF;
END
$$;
