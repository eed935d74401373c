-- Chilled weighing of half carcasses: the company's shrink band and what an operator may write.

-- Shrink of a weighed side against its slaughter weight (1 - chilled / slaughter, in %): a side outside
-- the company's band is marked on the screen (usually the wrong carcass on the scale, or a scale fault).
-- Chill shrink normally runs 1.3 % to 2.5 %.
ALTER TABLE zunda_pec.parametros
    ADD COLUMN IF NOT EXISTS quebra_resfriamento_minima numeric(5,2) NOT NULL DEFAULT 0.5
        CHECK (quebra_resfriamento_minima BETWEEN -100 AND 100),
    ADD COLUMN IF NOT EXISTS quebra_resfriamento_maxima numeric(5,2) NOT NULL DEFAULT 4.0
        CHECK (quebra_resfriamento_maxima BETWEEN -100 AND 100);

-- Quarters, their entry lots' slaughter links and an item's weights are written only by the quartering
-- routines, which check the side (not weighed twice, weight above zero, nothing shipped or boned before
-- a reversal) and lock the slaughter record against a second workstation. They run with their owner's
-- rights and a fixed search path; operators execute them but cannot write those rows or columns
-- themselves.
ALTER PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision,
        double precision, double precision, double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER PROCEDURE pkg_quarteio.estorna_quart_aut_abert_camara(double precision, double precision)
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
REVOKE ALL ON PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision,
        double precision, double precision, double precision, double precision) FROM PUBLIC;
REVOKE ALL ON PROCEDURE pkg_quarteio.estorna_quart_aut_abert_camara(double precision, double precision)
    FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE pkg_quarteio.gera_quarteio_aut_abert_camara(double precision, double precision,
        double precision, double precision, double precision, double precision) TO zunda_user;
GRANT EXECUTE ON PROCEDURE pkg_quarteio.estorna_quart_aut_abert_camara(double precision, double precision)
    TO zunda_user;

REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zunda_pcp.quarteio, zunda_pcp.lote_entrada_lote_abate FROM zunda_user;
GRANT SELECT ON zunda_pcp.quarteio, zunda_pcp.lote_entrada_lote_abate TO zunda_user;

-- Items: the screen's modify statement, the classification the database computes when a pH changes and
-- the anomaly and write-off columns; never the weights.
REVOKE UPDATE ON zunda_pec.historico_abertura_camara_item FROM zunda_user;
GRANT UPDATE (valor_ph, resultado_classificacao, desclassificado_ph, id_destino_abate, id_tabela_pcp_tendal,
              usuario_pesagem, tipo_pesagem, quebra_manual, usuario_baixa, data_baixa, justificativa,
              nome_terminal, conferir_pesagem)
    ON zunda_pec.historico_abertura_camara_item TO zunda_user;

-- What the weighing reads: rail lines and their users, rail orders, the workstation's scales and
-- antennas, slaughter weights, the write-off permission, the shrink band.
GRANT SELECT ON zunda_pcp.linha_producao, zunda_pcp.usuario_linha_producao, zunda_pcp.tabela_pcp,
    zunda_pcp.historico_horas_tabela_pcp, zunda_pcp.parametro_balanca, zunda_pcp.parametro_balanca_item,
    zunda_pcp.balanca, zunda_pcp.antena_rfid, zunda_pcp.parametro_balanca_rfid, zunda_pec.carcaca_pesagem,
    zunda_pec.registro_abate, zunda_pec.parametros, zunda_rh.funcionario
    TO zunda_user;
