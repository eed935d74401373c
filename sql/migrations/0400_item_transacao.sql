-- The transaction that wrote each half-carcass item last. Row versions come from a sequence when the row
-- is written, so a transaction that commits after a later one shows a version below one a workstation
-- has already seen: a refresh "above the last version seen" never reads it. A refresh instead reads the
-- rows of every transaction from the oldest one still running at its previous read
-- (pg_snapshot_xmin of that read's snapshot): all older ones had ended then, and were seen.
ALTER TABLE zunda_pec.historico_abertura_camara_item ADD COLUMN transacao_versao xid8;

CREATE INDEX ix_hist_item_transacao_versao
    ON zunda_pec.historico_abertura_camara_item (id_historico_abertura_camara, transacao_versao);

-- Runs with its owner's rights, so operators need no right on the sequence and cannot set a version.
CREATE OR REPLACE FUNCTION zunda_pec.tg_hist_item_versao()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS
$$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        NEW.versao := OLD.versao;
        NEW.transacao_versao := OLD.transacao_versao;
        IF NEW IS NOT DISTINCT FROM OLD THEN
            RETURN NEW;
        END IF;
    END IF;
    NEW.versao := nextval('zunda_pec.sq_hist_item_versao');
    NEW.transacao_versao := pg_current_xact_id();
    RETURN NEW;
END
$$;
