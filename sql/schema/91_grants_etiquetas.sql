-- Privileges of label printing (hock labels, the label generator, the label options window).
--
-- What an operator's label run writes, and nothing more, column by column where the run touches only
-- some columns. The layouts themselves (stored SQL that every workstation runs) are read-only for
-- operators: only the administrator changes them, and their use is recorded by a routine that runs
-- with its owner's rights and a pinned search path. The label data SQL runs as the operator, inside a
-- read-only transaction where the label only reads (the library does that).
--
-- These grants stand on their own: they hold whatever broader rights another file gives or takes.

-- Layouts: read only.
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON zunda_ven.layout_exp, zunda_ven.layout_exp_registro,
    zunda_ven.layout_exp_campo FROM zunda_user;
GRANT SELECT ON zunda_ven.layout_exp, zunda_ven.layout_exp_registro, zunda_ven.layout_exp_campo TO zunda_user;

-- The use of a layout is recorded with the operator's login name; the routine alone writes the three
-- usage columns.
CREATE OR REPLACE PROCEDURE pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    UPDATE zunda_ven.layout_exp
       SET data_utilizacao = LOCALTIMESTAMP,
           usuario_utilizacao = session_user,
           quantidade_utilizacao = quantidade_utilizacao + 1
     WHERE id_layout_exp = p_id_layout_exp;
END
$$;
REVOKE ALL ON PROCEDURE pkg_layout_exp.setar_data_utilizacao(double precision) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE pkg_layout_exp.setar_data_utilizacao(double precision) TO zunda_user;

-- Reading what a label shows and checks.
GRANT SELECT ON zunda_pcp.parametro_balanca, zunda_pcp.linha_producao, zunda_pcp.parametro_numero_etiqueta,
    zunda_fis.empresa, zunda_pcp.tabela_pcp, zunda_pcp.item_tabela_pcp, zunda_pcp.producao_manual,
    zunda_pcp.parametro_lote, zunda_ven.produto, zunda_ven.produto_pcp, zunda_ven.grupo_produto,
    zunda_ven.familia_materia_prima, zunda_mat.material, zunda_mat.parametro_materiais,
    zunda_pcp.recepcao_item_rastreado, zunda_ven.recepcao_produto, zunda_pec.pesagem_desossa,
    zunda_pec.entrada_desossa_retorno, zunda_pcp.prateleira, zunda_rh.funcionario TO zunda_user;

-- Box numbers and the keys of what a run creates.
GRANT USAGE ON SEQUENCE zunda_pcp.sq_numero_caixa, zunda_pcp.sq_lote_entrada, zunda_pcp.sq_lote_entrada_lote_abate,
    zunda_pcp.sq_producao_automatica, zunda_pcp.sq_segunda_via TO zunda_user;

-- The stock lot of a box: created by the run, flagged as a second copy or reprocessed, and removed again
-- when its label does not come out (the delete trigger records the motive).
GRANT SELECT, INSERT, DELETE ON zunda_pcp.lote_entrada TO zunda_user;
GRANT UPDATE (segunda_via, reprocessamento, cancelado) ON zunda_pcp.lote_entrada TO zunda_user;
GRANT INSERT ON zunda_pcp.lote_entrada_exclusao TO zunda_user;
GRANT SELECT, INSERT, DELETE ON zunda_pcp.conta_corrente_lote TO zunda_user;

-- Second copies printed (a copy that did not come out is taken back).
GRANT SELECT, INSERT, DELETE ON zunda_pcp.segunda_via TO zunda_user;

-- Slaughter lots of a box, its shelf position, internal labels, automatic production, order items.
GRANT SELECT, INSERT ON zunda_pcp.lote_entrada_lote_abate TO zunda_user;
GRANT UPDATE (quantidade_peca) ON zunda_pcp.lote_entrada_lote_abate TO zunda_user;
GRANT SELECT ON zunda_pcp.item_prateleira TO zunda_user;
GRANT UPDATE (id_lote_entrada) ON zunda_pcp.item_prateleira TO zunda_user;
GRANT SELECT ON zunda_pcp.etiqueta_interna TO zunda_user;
GRANT UPDATE (id_lote_entrada) ON zunda_pcp.etiqueta_interna TO zunda_user;
GRANT INSERT ON zunda_pcp.producao_automatica TO zunda_user;
GRANT UPDATE (situacao) ON zunda_pcp.item_tabela_pcp TO zunda_user;

-- The printed and second-copy marks of a slaughter record.
GRANT UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON zunda_pec.registro_abate TO zunda_user;

-- Work rows of the label filters (keys 1 to 3), private to the session.
GRANT SELECT, INSERT, DELETE ON zunda.clausula_in TO zunda_user;
