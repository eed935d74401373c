-- Privileges of zunda_user, the role every operator is granted. Operators use the tables and
-- sequences of the plant schemas and run its routines. The session work rows are reached only through
-- their views (the *_dados tables hold every session's rows), and the tables that decide rights
-- (zunda.permissao_usuario, zunda.usuario_empresa) and the error wording are read-only for operators:
-- they are maintained by the administrator.
GRANT USAGE ON SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh,
    pkg_zunda, pkg_erro, pkg_inconsistencia_contabil, pkg_historico_abertura_camara, pkg_registro_abate,
    pkg_quarteio, pkg_parametro_balanca_item, pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote,
    pkg_historico_horas_tabela_pcp TO zunda_user;

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA zunda_pec, zunda_pcp, zunda_mat, zunda_ven,
    zunda_fis, zunda_rh TO zunda_user;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven,
    zunda_fis, zunda_rh TO zunda_user;

GRANT SELECT, UPDATE ON zunda.config_zunda TO zunda_user;
GRANT SELECT ON zunda.permissao_usuario, zunda.usuario_empresa, zunda.mensagem_restricao TO zunda_user;
REVOKE ALL ON zunda.zunda_session_dados, zunda.clausula_in_dados FROM zunda_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON zunda.zunda_session, zunda.clausula_in TO zunda_user;

GRANT SELECT ON public.dual TO zunda_user, PUBLIC;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zunda, pkg_zunda, pkg_erro, pkg_inconsistencia_contabil,
    pkg_historico_abertura_camara, pkg_registro_abate, pkg_quarteio, pkg_parametro_balanca_item,
    pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote, pkg_historico_horas_tabela_pcp TO zunda_user;
GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA zunda, pkg_zunda, pkg_erro, pkg_inconsistencia_contabil,
    pkg_historico_abertura_camara, pkg_registro_abate, pkg_quarteio, pkg_parametro_balanca_item,
    pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote, pkg_historico_horas_tabela_pcp TO zunda_user;
-- Only the owner cleans up other sessions' work rows.
REVOKE EXECUTE ON FUNCTION zunda.limpa_sessoes_encerradas() FROM PUBLIC, zunda_user;

-- Operators may connect to this database.
DO $$
BEGIN
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO zunda_user', current_database());
END
$$;
