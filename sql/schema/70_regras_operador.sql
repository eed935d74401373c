-- What an operator's own statements may change in the rows the screens write. The grants
-- (90_grants.sql) decide which columns an operator may name at all; these triggers decide which values
-- an operator may put there. They apply only to an operator's own statements: the plant's routines
-- (SECURITY DEFINER) and the administrator write through zunda.escrita_do_servidor().
--
-- Who did it: usuario_* columns an operator writes must name the operator (or be cleared), so nobody
-- records a release, a weighing or a write-off in another user's name.

-- Chamber histories: the line and the slaughter day identify a history (the generator owns them); the
-- history's company must be one the operator may see; a release is recorded in the operator's name.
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
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta linha de produção!', current_user);
    END IF;
    IF NEW.usuario_liberacao IS DISTINCT FROM OLD.usuario_liberacao
       AND NEW.usuario_liberacao IS NOT NULL AND NEW.usuario_liberacao <> current_user THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20072: A liberação da câmara só pode ser registrada em nome do próprio usuário!';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_historico_camara_operador BEFORE UPDATE ON zunda_pec.historico_abertura_camara
    FOR EACH ROW EXECUTE FUNCTION zunda.tg_historico_camara_operador();

-- Half-carcass items: the pH and the weighing check are the operator's; the weighing and write-off
-- stamps (rail order, weighing user and kind, shrink, write-off user and moment, terminal) may be set
-- while the side is not weighed (the screens store them just before the quartering routine, and clear
-- them when it fails); once the side holds a weight only the reversal routine changes them, or a new
-- write-off by hand of a side written off by hand. The
-- weights, the justification and the classification have no operator grant at all.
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
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta carcaça!', current_user);
    END IF;
    IF (NEW.usuario_pesagem IS DISTINCT FROM OLD.usuario_pesagem AND NEW.usuario_pesagem <> current_user)
       OR (NEW.usuario_baixa IS DISTINCT FROM OLD.usuario_baixa AND NEW.usuario_baixa <> current_user) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20073: A pesagem e a baixa só podem ser registradas em nome do próprio usuário!';
    END IF;
    IF OLD.peso_liquido <> 0
       AND (NEW.id_tabela_pcp_tendal, NEW.usuario_pesagem, NEW.tipo_pesagem, NEW.quebra_manual,
            NEW.usuario_baixa, NEW.data_baixa, NEW.nome_terminal)
           IS DISTINCT FROM
           (OLD.id_tabela_pcp_tendal, OLD.usuario_pesagem, OLD.tipo_pesagem, OLD.quebra_manual,
            OLD.usuario_baixa, OLD.data_baixa, OLD.nome_terminal)
       -- A side written off by hand may be written off again, in the operator's own name (the quartering
       -- routine then updates its quarters in the same transaction).
       AND NOT COALESCE(OLD.tipo_pesagem = 'M' AND NEW.tipo_pesagem = 'M' AND NEW.usuario_baixa = current_user
                        AND NEW.usuario_pesagem IS NOT DISTINCT FROM OLD.usuario_pesagem
                        AND NEW.data_baixa IS DISTINCT FROM OLD.data_baixa AND NEW.quebra_manual IS NOT NULL,
                        false) THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20074: Carcaça %s banda %s já pesada! Os dados da pesagem só mudam pelo estorno.',
                             OLD.id_registro_abate, CASE OLD.banda WHEN 1 THEN 'A' ELSE 'B' END);
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_historico_item_operador BEFORE UPDATE ON zunda_pec.historico_abertura_camara_item
    FOR EACH ROW EXECUTE FUNCTION zunda.tg_historico_item_operador();

-- Anomalies: an operator adds manual anomalies of carcasses of the companies it may see (created in
-- its own name, now) and removes only manual anomalies, unless the user may not delete
-- (zunda.permissao_usuario.no_delete = 1).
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
            MESSAGE = format('ZUNDA-20002: Usuário %s sem permissão para a empresa desta carcaça!', current_user);
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF COALESCE(NEW.manual, 0) <> 1 THEN
            RAISE EXCEPTION USING ERRCODE = 'ZU003',
                MESSAGE = 'ZUNDA-20075: Somente anomalias manuais podem ser incluídas pelo usuário!';
        END IF;
        NEW.usuario_criacao := current_user;
        NEW.data_criacao := LOCALTIMESTAMP;
        RETURN NEW;
    END IF;
    IF COALESCE(OLD.manual, 0) <> 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = 'ZUNDA-20076: Somente anomalias manuais podem ser excluídas!';
    END IF;
    IF COALESCE(pkg_zunda.get_no_delete(), 0) = 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'ZU003',
            MESSAGE = format('ZUNDA-20077: Usuário %s sem permissão para excluir!', current_user);
    END IF;
    RETURN OLD;
END
$$;

CREATE TRIGGER tg_historico_anomalia_operador BEFORE INSERT OR DELETE ON zunda_pec.historico_anomalia
    FOR EACH ROW EXECUTE FUNCTION zunda.tg_historico_anomalia_operador();
