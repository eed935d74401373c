-- Privileges of the label generator's box bookkeeping, on top of 90_grants.sql (which leaves operators
-- read-only on tables, gives nextval on sequences, and runs the layout use through its routine).
--
-- A label run that creates a box writes its stock lot, flags second copies, links slaughter lots and a
-- shelf position, and takes all of it back when the label does not come out (the delete trigger records
-- the motive). Only the columns those statements name are granted. The pH collection screen switches
-- none of this on (its second copies only read and print); it is here for label requests that number
-- and stock boxes. Layout SQL runs as the operator, read-only (the library opens it that way).

-- Stock lot of a box: created, flagged, taken back.
GRANT INSERT (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
              especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,
              reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,
              id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,
              codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal,
              peso_padrao_real, id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara,
              id_recipiente_industrial, tara_total_vara, peso_recipiente, id_recepcao_origem, id_rastreio_origem)
    ON zunda_pcp.lote_entrada TO zunda_user;
GRANT UPDATE (segunda_via, reprocessamento, cancelado) ON zunda_pcp.lote_entrada TO zunda_user;
-- Taking back the lot of a box whose label did not come out: only a lot the operator created and
-- that has not left, with the motive recorded by the delete trigger. Operators delete no lot otherwise.
CREATE OR REPLACE PROCEDURE pkg_lote_entrada.desfazer_etiqueta(p_id_lote_entrada double precision, p_motivo text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$
BEGIN
    CALL zunda.exige_operador();
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '1', false);
    PERFORM set_config('pkg_lote_entrada.v_motivo_nao_impressao', COALESCE(p_motivo, ''), false);
    DELETE FROM zunda_pcp.lote_entrada
     WHERE id_lote_entrada = p_id_lote_entrada
       AND usuario_criacao = session_user
       AND COALESCE(expedido, 0) = 0;
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '0', false);
EXCEPTION WHEN OTHERS THEN
    PERFORM set_config('pkg_lote_entrada.v_cancelando_impressao', '0', false);
    RAISE;
END
$$;
REVOKE ALL ON PROCEDURE pkg_lote_entrada.desfazer_etiqueta(double precision, text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE pkg_lote_entrada.desfazer_etiqueta(double precision, text) TO zunda_user;

-- Undo of a reprocessed box: its movement of today (the movement itself goes through
-- pkg_conta_corrente_lote.incluir).
GRANT DELETE ON zunda_pcp.conta_corrente_lote TO zunda_user;

-- Second copies printed; a copy that did not come out is taken back.
GRANT INSERT (id_lote_entrada, id_motivo_segunda_via, estacao), DELETE ON zunda_pcp.segunda_via TO zunda_user;

-- Slaughter lots of a box, its shelf position, internal labels, automatic production, order items.
GRANT INSERT (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca),
      UPDATE (quantidade_peca)
    ON zunda_pcp.lote_entrada_lote_abate TO zunda_user;
GRANT UPDATE (id_lote_entrada) ON zunda_pcp.item_prateleira TO zunda_user;
GRANT UPDATE (id_lote_entrada) ON zunda_pcp.etiqueta_interna TO zunda_user;
GRANT INSERT (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,
              data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)
    ON zunda_pcp.producao_automatica TO zunda_user;
GRANT UPDATE (situacao) ON zunda_pcp.item_tabela_pcp TO zunda_user;

-- The printed and second-copy marks of a slaughter record.
GRANT UPDATE (imprimiu, segunda_via, usuario_segunda_via) ON zunda_pec.registro_abate TO zunda_user;
