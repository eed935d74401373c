-- Operators reach the accounting-inconsistency list only through its view, which shows the rows of
-- their own session (36_inconsistencia_sessao.sql); the table behind it holds every session's rows.
REVOKE ALL ON zunda_fis.inconsistencia_contabilizacao_dados FROM zunda_user, PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON zunda_fis.inconsistencia_contabilizacao TO zunda_user;
GRANT USAGE, SELECT ON SEQUENCE zunda_fis.sq_inconsistencia_contabilizacao TO zunda_user;
REVOKE EXECUTE ON FUNCTION zunda_fis.limpa_inconsistencias_encerradas() FROM PUBLIC, zunda_user;
