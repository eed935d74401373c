-- Chilled weighing of half carcasses: the company's shrink band.

-- Shrink of a weighed side against its slaughter weight (1 - chilled / slaughter, in %): a side outside
-- the company's band is marked on the screen (usually the wrong carcass on the scale, or a scale fault).
-- Chill shrink normally runs 1.3 % to 2.5 %. Read by operators like the rest of the company's parameters;
-- set by the administrator.
ALTER TABLE zunda_pec.parametros
    ADD COLUMN IF NOT EXISTS quebra_resfriamento_minima numeric(5,2) NOT NULL DEFAULT 0.5
        CHECK (quebra_resfriamento_minima BETWEEN -100 AND 100),
    ADD COLUMN IF NOT EXISTS quebra_resfriamento_maxima numeric(5,2) NOT NULL DEFAULT 4.0
        CHECK (quebra_resfriamento_maxima BETWEEN -100 AND 100);
