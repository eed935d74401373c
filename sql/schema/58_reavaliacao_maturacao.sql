-- What the last re-evaluation of a chamber history's pH classification by maturation time was computed
-- from: the history's maturation flag and closing/opening moments, and the pH and maturation parameters
-- of the companies and destinations the classification reads. desclass_ph_tempo_maturacao runs after
-- every save of a history (the collection screen saves it at each first pH of a half carcass); with the
-- same inputs no item's classification can have changed through them (a new pH is classified by the
-- item's own trigger), so the chamber's items are not classified again one by one on every save.
CREATE TABLE zunda_pec.historico_reavaliacao_maturacao (
    id_historico_abertura_camara integer PRIMARY KEY
        REFERENCES zunda_pec.historico_abertura_camara (id_historico_abertura_camara) ON DELETE CASCADE,
    entradas text NOT NULL
);
