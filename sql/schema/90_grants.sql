-- Privileges of zunda_user, the role every operator is granted. Operators are real database logins
-- who can open psql, so the server grants what the screens need and nothing more:
--   * reference and configuration tables: SELECT only;
--   * the columns the screens write: UPDATE (or INSERT/DELETE) on those columns only, with the values
--     an operator may put there checked by the triggers of 70_regras_operador.sql;
--   * everything else (weighing and its reversal, write-off quartering, port detection, layout use,
--     lot bookkeeping, the accounting list): routines that run with their owner's rights
--     (SECURITY DEFINER, search_path pinned), check the caller (zunda.exige_operador, and
--     zunda.exige_empresa where a company is concerned) and name session_user as the one who did it;
--   * classification columns: written only by the server (triggers and routines);
--   * sequences: USAGE (nextval), never UPDATE (setval);
--   * audit and log tables: no operator rights; rows are written by routines and triggers;
--   * the session work rows: only through their views (security barriers over the *_dados tables).
--
-- Extending (a new screen that writes): grant the columns its statements name in the section of its
-- table below (GRANT UPDATE (col, ...) / INSERT (col, ...)), add the value rules for operators to
-- 70_regras_operador.sql, and put every other write in a routine: list it under "Routines that run
-- with their owner's rights" (ALTER ... SECURITY DEFINER SET search_path) and under "Routines
-- operators may run", and start its body with CALL zunda.exige_operador(). tests/sql/privilegios.tsv
-- lists, per table and routine, what an operator must be able to do and what must be refused: add the
-- new statements there.

-- Schemas ------------------------------------------------------------------------------------------
REVOKE ALL ON SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh,
    pkg_zunda, pkg_erro, pkg_inconsistencia_contabil, pkg_historico_abertura_camara, pkg_registro_abate,
    pkg_quarteio, pkg_parametro_balanca_item, pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote,
    pkg_historico_horas_tabela_pcp FROM PUBLIC;
GRANT USAGE ON SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh,
    pkg_zunda, pkg_erro, pkg_inconsistencia_contabil, pkg_historico_abertura_camara, pkg_registro_abate,
    pkg_quarteio, pkg_parametro_balanca_item, pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote,
    pkg_historico_horas_tabela_pcp TO zunda_user;

-- Tables: read-only by default -----------------------------------------------------------------------
REVOKE ALL ON ALL TABLES IN SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh
    FROM PUBLIC, zunda_user;
GRANT SELECT ON ALL TABLES IN SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh
    TO zunda_user;
-- Audit and log tables and the tables behind the session views: not even readable.
REVOKE ALL ON zunda.zunda_session_dados, zunda.clausula_in_dados, zunda_pcp.lote_entrada_exclusao,
    zunda_fis.inconsistencia_contabil_log FROM zunda_user;

-- Session work rows: the views reach the current session's rows only.
GRANT SELECT, INSERT, UPDATE, DELETE ON zunda.zunda_session, zunda.clausula_in TO zunda_user;

-- Chamber history list and collection screen: the master row's statement names these columns; the
-- line and day must stay as they are and a release is stamped in the operator's own name.
GRANT UPDATE (id_linha_producao, id_camara, id_entidade_funcionario, data_abate, data_fechamento_camara,
              data_abertura_camara, sequencia_fechamento, sequencia_abertura, maturacao, data_inicio_coleta,
              data_fim_coleta, data_liberacao, usuario_liberacao, liberada)
    ON zunda_pec.historico_abertura_camara TO zunda_user;

-- Items: pH, weighing check, and the weighing/write-off stamps of a side not yet weighed. Weights,
-- justification and classification are the server's.
GRANT UPDATE (valor_ph, conferir_pesagem, id_tabela_pcp_tendal, usuario_pesagem, tipo_pesagem, quebra_manual,
              usuario_baixa, data_baixa, nome_terminal)
    ON zunda_pec.historico_abertura_camara_item TO zunda_user;

-- Anomalies the operator adds and removes (manual ones; creation user and moment set by the server).
GRANT INSERT (id_historico_anomalia, id_registro_abate, motivo_desclassificacao, resultado_classificacao,
              ponto_controle, banda, manual), DELETE
    ON zunda_pec.historico_anomalia TO zunda_user;

-- The accounting-inconsistency list of the error screen: read, and cleared after it was shown.
GRANT DELETE ON zunda_fis.inconsistencia_contabilizacao TO zunda_user;

GRANT SELECT ON public.dual TO zunda_user, PUBLIC;

-- Sequences: next value only.
REVOKE ALL ON ALL SEQUENCES IN SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh
    FROM PUBLIC, zunda_user;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA zunda, zunda_pec, zunda_pcp, zunda_mat, zunda_ven, zunda_fis, zunda_rh
    TO zunda_user;

-- Routines that run with their owner's rights ---------------------------------------------------------
-- Each checks its caller; search_path is pinned so nothing the caller creates is found instead.
ALTER PROCEDURE pkg_historico_abertura_camara.gera_historico_abertura_camara(double precision, timestamp)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_historico_abertura_camara.gera_hist_abertura_camara_item(double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_registro_abate.classifica_ph(double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision, double precision,
    double precision, double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_quarteio.estorna_quart_aut_abert_camara(double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_parametro_balanca_item.setar_porta_serial_balanca(double precision, text)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_layout_exp.setar_data_utilizacao(double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_conta_corrente_lote.incluir(double precision, double precision, double precision,
    double precision, text, timestamp, double precision, double precision, double precision, text, text,
    double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
-- Triggers that write what operators may not: the classification (item and record) and the record of
-- a deleted lot.
ALTER FUNCTION pkg_registro_abate.tg_item_classifica() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION pkg_registro_abate.tg_item_classifica_registro()
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION pkg_lote_entrada.tg_lote_entrada_exclusao() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;

-- Routines operators may run ------------------------------------------------------------------------
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA zunda, pkg_zunda, pkg_erro, pkg_inconsistencia_contabil,
    pkg_historico_abertura_camara, pkg_registro_abate, pkg_quarteio, pkg_parametro_balanca_item,
    pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote, pkg_historico_horas_tabela_pcp
    FROM PUBLIC, zunda_user;
REVOKE EXECUTE ON ALL PROCEDURES IN SCHEMA zunda, pkg_zunda, pkg_erro, pkg_inconsistencia_contabil,
    pkg_historico_abertura_camara, pkg_registro_abate, pkg_quarteio, pkg_parametro_balanca_item,
    pkg_layout_exp, pkg_lote_entrada, pkg_conta_corrente_lote, pkg_historico_horas_tabela_pcp
    FROM PUBLIC, zunda_user;
GRANT EXECUTE ON FUNCTION pkg_zunda.get_empresa(), pkg_zunda.get_no_insert(), pkg_zunda.get_no_update(),
    pkg_zunda.get_no_delete(), zunda.permissao_empresa(double precision),
    zunda.permissao_empresa_usuario(text, double precision), zunda.escrita_do_servidor(), zunda.chave_sessao(),
    pkg_erro.mensagem_erro(text), pkg_lote_entrada.v_cancelando_impressao(),
    pkg_lote_entrada.v_motivo_nao_impressao(), pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(double precision),
    pkg_historico_abertura_camara.bandas_na_camara(integer, date)
    TO zunda_user;
GRANT EXECUTE ON PROCEDURE pkg_zunda.set_empresa(double precision), zunda.set_nls_parameters(),
    zunda.exige_operador(), zunda.exige_empresa(double precision),
    zunda.exige_valor_valido(double precision, text),
    pkg_historico_abertura_camara.gera_historico_abertura_camara(double precision, timestamp),
    pkg_historico_abertura_camara.gera_hist_abertura_camara_item(double precision),
    pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(double precision),
    pkg_registro_abate.classifica_ph(double precision, double precision),
    pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision, double precision,
        double precision, double precision, double precision),
    pkg_quarteio.estorna_quart_aut_abert_camara(double precision, double precision),
    pkg_parametro_balanca_item.setar_porta_serial_balanca(double precision, text),
    pkg_layout_exp.setar_data_utilizacao(double precision),
    pkg_inconsistencia_contabil.grava_inconsistencia(), pkg_inconsistencia_contabil.zera_inconsistencia(),
    pkg_lote_entrada.setar_cancelamento_impressao(double precision, text),
    pkg_conta_corrente_lote.incluir(double precision, double precision, double precision, double precision, text,
        timestamp, double precision, double precision, double precision, text, text, double precision)
    TO zunda_user;
-- The database itself -------------------------------------------------------------------------------
-- Only operators connect; nobody creates temporary objects (a temporary function shadowing a name or
-- reading rows it is handed is how session rows leak). A database copied from this one (CREATE
-- DATABASE ... TEMPLATE) does not inherit these: run CALL zunda.aplica_privilegios_banco() in it.
CREATE OR REPLACE PROCEDURE zunda.aplica_privilegios_banco()
LANGUAGE plpgsql AS
$$
BEGIN
    EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM zunda_user', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO zunda_user', current_database());
END
$$;
REVOKE EXECUTE ON PROCEDURE zunda.aplica_privilegios_banco() FROM PUBLIC;
CALL zunda.aplica_privilegios_banco();
