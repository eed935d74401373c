-- Anomalies: an operator adds manual anomalies of carcasses of the companies it may see (created in
-- its own name, now) and removes manual anomalies. The user's "no delete" flag
-- (zunda.permissao_usuario.no_delete) does not stop the removal of an anomaly.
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
