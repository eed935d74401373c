-- What an operator's own statements may write in the rows the screens write, judged by the login
-- (session_user): the company rules, the "in the operator's own name" rules and the deletion right
-- hold whatever role the operator switched to. On top of the earlier rules:
--   * the write-off stamps (write-off kind 'M', its user, moment and shrink) are written only by the
--     write-off routine (pkg_historico_abertura_camara.baixa_manual), which checks the write-off right;
--   * a rail order stamped on an item must exist (0 or empty: none);
--   * the weighing check is 0 or 1 (or empty);
--   * a chamber is not opened before it was closed (except the opening the screen stamps now at the
--     chamber's first weighing).

CREATE OR REPLACE FUNCTION zunda.tg_historico_camara_operador()
RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF zunda.escrita_do_servidor() THEN
        RETURN NEW;
    END IF;
    IF NEW.id_linha_producao IS DISTINCT FROM OLD.id_linha_producao
       OR NEW.data_abate IS DISTINCT FROM OLD.data_abate THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20070: A linha de produção e a data de abate do histórico não podem ser alteradas!';
    END IF;
    IF zunda.permissao_empresa((SELECT l.codigo_empresa FROM zunda_pcp.linha_producao l
                                 WHERE l.id_linha_producao = OLD.id_linha_producao)) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta linha de produção!', session_user);
    END IF;
    IF NEW.usuario_liberacao IS DISTINCT FROM OLD.usuario_liberacao
       AND NEW.usuario_liberacao IS NOT NULL AND NEW.usuario_liberacao <> session_user THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20072: A liberação da câmara só pode ser registrada em nome do próprio usuário!';
    END IF;
    -- The opening the screen stamps at the chamber's first weighing (the server's time, when the history
    -- had none) is taken as it is.
    IF (NEW.data_fechamento_camara, NEW.data_abertura_camara)
           IS DISTINCT FROM (OLD.data_fechamento_camara, OLD.data_abertura_camara)
       AND NEW.data_abertura_camara < NEW.data_fechamento_camara
       AND NOT (OLD.data_abertura_camara IS NULL
                AND NEW.data_fechamento_camara IS NOT DISTINCT FROM OLD.data_fechamento_camara
                AND NEW.data_abertura_camara BETWEEN LOCALTIMESTAMP - interval '5 minutes' AND LOCALTIMESTAMP) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20103: A abertura da câmara (%s) não pode ser anterior ao seu fechamento (%s)!',
                             to_char(NEW.data_abertura_camara, 'DD/MM/YYYY HH24:MI'),
                             to_char(NEW.data_fechamento_camara, 'DD/MM/YYYY HH24:MI'));
    END IF;
    RETURN NEW;
END
$$;

-- Half-carcass items: the pH and the weighing check are the operator's; the weighing stamps (rail
-- order, weighing user and kind 'B', terminal) may be set while the side is not weighed (the screen
-- stores them just before the quartering routine, and clears them when it fails); once the side holds
-- a weight only the reversal routine changes them. The write-off stamps belong to the write-off
-- routine. The weights, the justification and the classification have no operator grant at all.
CREATE OR REPLACE FUNCTION zunda.tg_historico_item_operador()
RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF zunda.escrita_do_servidor() THEN
        RETURN NEW;
    END IF;
    IF zunda.permissao_empresa((SELECT r.codigo_empresa FROM zunda_pec.registro_abate r
                                 WHERE r.id_registro_abate = OLD.id_registro_abate)) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta carcaça!', session_user);
    END IF;
    IF (NEW.usuario_pesagem IS DISTINCT FROM OLD.usuario_pesagem AND NEW.usuario_pesagem <> session_user)
       OR (NEW.usuario_baixa IS DISTINCT FROM OLD.usuario_baixa AND NEW.usuario_baixa <> session_user) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20073: A pesagem e a baixa só podem ser registradas em nome do próprio usuário!';
    END IF;
    IF OLD.peso_liquido <> 0
       AND (NEW.id_tabela_pcp_tendal, NEW.usuario_pesagem, NEW.tipo_pesagem, NEW.quebra_manual,
            NEW.usuario_baixa, NEW.data_baixa, NEW.nome_terminal)
           IS DISTINCT FROM
           (OLD.id_tabela_pcp_tendal, OLD.usuario_pesagem, OLD.tipo_pesagem, OLD.quebra_manual,
            OLD.usuario_baixa, OLD.data_baixa, OLD.nome_terminal) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20074: Carcaça %s banda %s já pesada! Os dados da pesagem só mudam pelo estorno.',
                             OLD.id_registro_abate, CASE OLD.banda WHEN 1 THEN 'A' ELSE 'B' END);
    END IF;
    IF (NEW.tipo_pesagem = 'M' AND OLD.tipo_pesagem IS DISTINCT FROM 'M')
       OR (NEW.usuario_baixa, NEW.data_baixa, NEW.quebra_manual)
          IS DISTINCT FROM (OLD.usuario_baixa, OLD.data_baixa, OLD.quebra_manual) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20101: A baixa manual só é registrada pela tela de baixa manual, com a autorização de um usuário com permissão!';
    END IF;
    IF NEW.id_tabela_pcp_tendal IS DISTINCT FROM OLD.id_tabela_pcp_tendal
       AND COALESCE(NEW.id_tabela_pcp_tendal, 0) <> 0
       AND NOT EXISTS (SELECT 1 FROM zunda_pcp.tabela_pcp t WHERE t.id_tabela_pcp = NEW.id_tabela_pcp_tendal) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20080: Ordem de produção %s não cadastrada!', NEW.id_tabela_pcp_tendal);
    END IF;
    IF NEW.conferir_pesagem IS DISTINCT FROM OLD.conferir_pesagem AND NEW.conferir_pesagem NOT IN (0, 1) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU001',
            MESSAGE = format('ZUNDA-20102: Conferência de pesagem inválida (%s)! Use 0 ou 1.', NEW.conferir_pesagem);
    END IF;
    RETURN NEW;
END
$$;

-- Anomalies: an operator adds manual anomalies of carcasses of the companies the login may see (created
-- in the login's name, now) and removes only manual anomalies. The user's "no delete" flag
-- (zunda.permissao_usuario.no_delete) does not stop the removal of an anomaly: the screen removes them
-- for any user.
CREATE OR REPLACE FUNCTION zunda.tg_historico_anomalia_operador()
RETURNS trigger LANGUAGE plpgsql AS
$$
DECLARE
    v_registro bigint := CASE WHEN TG_OP = 'DELETE' THEN OLD.id_registro_abate ELSE NEW.id_registro_abate END;
BEGIN
    IF zunda.escrita_do_servidor() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF zunda.permissao_empresa((SELECT r.codigo_empresa FROM zunda_pec.registro_abate r
                                 WHERE r.id_registro_abate = v_registro)) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta carcaça!', session_user);
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF COALESCE(NEW.manual, 0) <> 1 THEN
            RAISE EXCEPTION USING ERRCODE = 'ZU003',
                MESSAGE = 'ZUNDA-20075: Somente anomalias manuais podem ser incluídas pelo usuário!';
        END IF;
        NEW.usuario_criacao := session_user;
        NEW.data_criacao := LOCALTIMESTAMP;
        RETURN NEW;
    END IF;
    IF COALESCE(OLD.manual, 0) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20076: Somente anomalias manuais podem ser excluídas!';
    END IF;
    RETURN OLD;
END
$$;
