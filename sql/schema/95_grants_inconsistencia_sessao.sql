-- The accounting-inconsistency list (36_inconsistencia_sessao.sql): operators keep what 90_grants.sql
-- gives them on the list's name, now the view over their own session's rows (read, and clear after it
-- was shown), and never reach the table behind it, which holds every session's rows.
REVOKE ALL ON zunda_fis.inconsistencia_contabilizacao_dados FROM PUBLIC, zunda_user;
REVOKE EXECUTE ON FUNCTION zunda_fis.limpa_inconsistencias_encerradas() FROM PUBLIC, zunda_user;
