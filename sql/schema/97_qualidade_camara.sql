-- The chamber at a glance for quality staff: the pH limits of a chamber history as the classification
-- applies them, the figures of the chamber history list, and the company's minimum time between
-- slaughter and a pH reading.

-- The ultimate pH that market rules judge (pH < 6.0 after at least 24 h of maturation; MSA grading takes
-- 5.70; dark cutting is usually called above 5.8) needs that much time after slaughter: a reading stored
-- sooner is told on the collection screen (it is stored all the same). Read by operators like the rest of
-- the company's parameters; set by the administrator.
ALTER TABLE zunda_pec.parametros
    ADD COLUMN IF NOT EXISTS horas_minimas_leitura_ph numeric(6,2) NOT NULL DEFAULT 24
        CHECK (horas_minimas_leitura_ph BETWEEN 0 AND 1000);

-- The limits of a chamber history's pH classification (see 55_routines_camara.sql): ph_minimo, the
-- company's ph_maximo, what a chamber not (yet) matured adds to every upper limit (0 when matured), and
-- the company's minimum hours between slaughter and reading. A half carcass is outside the limits when
-- its pH < ph_minimo or pH > COALESCE(destination limit when the destination disqualifies, ph_maximo)
-- + acrescimo_nao_maturado; a NULL limit does not apply. One row, also for a history of a company
-- without parameters (limits NULL, 24 h).
CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.limites_ph(p_id_historico_abertura_camara integer)
RETURNS TABLE (ph_minimo numeric, ph_maximo numeric, acrescimo_nao_maturado numeric, maturado integer,
               horas_minimas_leitura_ph numeric)
LANGUAGE sql STABLE AS
$$
    SELECT pc.ph_minimo, pc.ph_maximo,
           CASE WHEN m.maturado THEN 0 ELSE COALESCE(pc.ph_maximo_nao_maturado, 0) END,
           CASE WHEN m.maturado THEN 1 ELSE 0 END,
           COALESCE(pp.horas_minimas_leitura_ph, 24)
      FROM (SELECT 1) um
      LEFT JOIN zunda_pec.historico_abertura_camara h
             ON h.id_historico_abertura_camara = p_id_historico_abertura_camara
      LEFT JOIN zunda_pcp.linha_producao l ON l.id_linha_producao = h.id_linha_producao
      LEFT JOIN zunda_pcp.parametros pc ON pc.codigo_empresa = l.codigo_empresa
      LEFT JOIN zunda_pec.parametros pp ON pp.codigo_empresa = l.codigo_empresa
      CROSS JOIN LATERAL (
          SELECT COALESCE(h.maturacao, 0) = 1
                 AND (pp.horas_minimas_maturacao IS NULL
                      OR h.data_fechamento_camara IS NULL OR h.data_abertura_camara IS NULL
                      OR h.data_abertura_camara - h.data_fechamento_camara
                         >= make_interval(secs => pp.horas_minimas_maturacao * 3600)) AS maturado) m
$$;

-- Figures of the chamber histories of a line and slaughter date, for the list, in one statement:
-- half carcasses with a pH / all of them, % of those read outside the limits (one decimal), mean pH
-- (two decimals), 1 when every half carcass has a pH.
CREATE OR REPLACE FUNCTION pkg_historico_abertura_camara.figuras_camara(p_id_historico_abertura_camara integer)
RETURNS TABLE (lidas integer, total_bandas integer, fora_limite numeric, media_ph numeric,
               coleta_completa integer)
LANGUAGE sql STABLE AS
$$
    SELECT x.lidas, x.total,
           CASE WHEN x.lidas > 0 THEN round(100.0 * x.fora / x.lidas, 1) END,
           round(x.media, 2),
           CASE WHEN x.total > 0 AND x.lidas = x.total THEN 1 ELSE 0 END
      FROM (SELECT count(i.valor_ph)::integer AS lidas, count(i.id_hist_abertura_camara_item)::integer AS total, avg(i.valor_ph) AS media,
                   count(*) FILTER (
                       WHERE i.valor_ph < lim.ph_minimo
                          OR i.valor_ph > COALESCE(CASE WHEN COALESCE(dr.desclassifica_ph, dt.desclassifica_ph, 0) = 1
                                                        THEN COALESCE(dr.limite_ph, dt.limite_ph) END,
                                                   lim.ph_maximo) + lim.acrescimo_nao_maturado) AS fora
              FROM pkg_historico_abertura_camara.limites_ph(p_id_historico_abertura_camara) lim
              LEFT JOIN zunda_pec.historico_abertura_camara_item i
                     ON i.id_historico_abertura_camara = p_id_historico_abertura_camara
              LEFT JOIN zunda_pec.registro_abate r ON r.id_registro_abate = i.id_registro_abate
              LEFT JOIN zunda_pec.destino_abate dt ON dt.id_destino_abate = i.id_destino_abate
              LEFT JOIN zunda_pec.destino_abate dr
                     ON dr.id_destino_abate = CASE WHEN i.banda = 1 THEN r.procedencia_final
                                                   ELSE COALESCE(r.procedencia_final_b, r.procedencia_final) END) x
$$;

-- Read-only figures over tables operators read anyway: run with the caller's rights.
REVOKE EXECUTE ON FUNCTION pkg_historico_abertura_camara.limites_ph(integer),
    pkg_historico_abertura_camara.figuras_camara(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_historico_abertura_camara.limites_ph(integer),
    pkg_historico_abertura_camara.figuras_camara(integer) TO zunda_user;
