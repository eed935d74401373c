-- The schema's version: one row per upgrade step applied to this database, written by sql/install.sh in
-- the step's own transaction. Step 0 is the baseline (schema/*.sql), installed or recognised by its
-- objects in a database of an install from before this table; observacao says which.
CREATE TABLE zunda.versao_schema (
    passo        integer PRIMARY KEY CHECK (passo >= 0),
    nome         text NOT NULL,                                -- the step's file name without .sql
    checksum     text NOT NULL,                                -- sha256 of the file (of the baseline's files)
    aplicado_em  timestamp with time zone NOT NULL DEFAULT now(),
    aplicado_por text NOT NULL DEFAULT session_user,
    observacao   text
);
COMMENT ON TABLE zunda.versao_schema IS 'Upgrade steps applied to this database (sql/install.sh); step 0 = baseline';
-- Operators may see which version they work on; only the installer writes here.
REVOKE ALL ON zunda.versao_schema FROM PUBLIC;
GRANT SELECT ON zunda.versao_schema TO zunda_user;
