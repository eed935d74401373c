-- Row versions of the half-carcass items: every insert and every update that changes a column gives the
-- row the next number of one sequence. A workstation that read the items of a chamber history up to
-- version V re-reads only the rows above V to see what the other workstations (and the database's own
-- reclassification) changed since, without reading the whole chamber again. An update that changes
-- nothing (a reclassification that comes to the same result) keeps the row's version.
CREATE SEQUENCE zunda_pec.sq_hist_item_versao;

ALTER TABLE zunda_pec.historico_abertura_camara_item ADD COLUMN versao bigint NOT NULL DEFAULT 0;

CREATE INDEX ix_hist_item_versao ON zunda_pec.historico_abertura_camara_item (id_historico_abertura_camara, versao);

-- Runs with its owner's rights, so operators need no right on the sequence and cannot set a version.
CREATE OR REPLACE FUNCTION zunda_pec.tg_hist_item_versao()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS
$$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        NEW.versao := OLD.versao;
        IF NEW IS NOT DISTINCT FROM OLD THEN
            RETURN NEW;
        END IF;
    END IF;
    NEW.versao := nextval('zunda_pec.sq_hist_item_versao');
    RETURN NEW;
END
$$;

-- Named to fire after the classification trigger of the same event (triggers fire in name order), so
-- the classification it computes counts as a change.
CREATE TRIGGER tg_hist_item_versao
    BEFORE INSERT OR UPDATE ON zunda_pec.historico_abertura_camara_item
    FOR EACH ROW EXECUTE FUNCTION zunda_pec.tg_hist_item_versao();
