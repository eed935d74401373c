-- The accounting-inconsistency list is work rows of one database session, as zunda.zunda_session and
-- zunda.clausula_in are: the error screen of one workstation fills its list, shows it and clears it,
-- and two workstations with failed accounting runs at the same moment never see or delete each
-- other's rows. The rows live in zunda_fis.inconsistencia_contabilizacao_dados with the hidden key of
-- the writing session (zunda.chave_sessao()); the name the statements use is an auto-updatable view
-- over the current session's rows. Rows of ended sessions are removed whenever a session deletes its
-- own. Grants: 95_grants_inconsistencia_sessao.sql.

ALTER TABLE zunda_fis.inconsistencia_contabilizacao RENAME TO inconsistencia_contabilizacao_dados;
ALTER TABLE zunda_fis.inconsistencia_contabilizacao_dados
    ADD COLUMN sessao text NOT NULL DEFAULT zunda.chave_sessao();
CREATE INDEX ix_inconsistencia_contabilizacao_sessao
    ON zunda_fis.inconsistencia_contabilizacao_dados (sessao, data);

CREATE VIEW zunda_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT id_inconsistencia_contabilizacao, codigo_empresa, data, chave, especie, documento,
           descricao_erro, usuario
      FROM zunda_fis.inconsistencia_contabilizacao_dados
     WHERE sessao = zunda.chave_sessao();

-- Removes the list rows of sessions that no longer exist (as the owner: the rows are not the caller's).
CREATE OR REPLACE FUNCTION zunda_fis.limpa_inconsistencias_encerradas()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, zunda AS
$$
BEGIN
    DELETE FROM zunda_fis.inconsistencia_contabilizacao_dados d
     WHERE NOT EXISTS (SELECT 1 FROM zunda.chaves_sessoes_ativas() k WHERE k = d.sessao);
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_inconsistencia_contabilizacao_limpa
    AFTER DELETE ON zunda_fis.inconsistencia_contabilizacao_dados
    FOR EACH STATEMENT WHEN (pg_trigger_depth() = 0)
    EXECUTE FUNCTION zunda_fis.limpa_inconsistencias_encerradas();
