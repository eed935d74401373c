-- Foreign keys along the joins the statements make. Left out on purpose, because 0 means "none" there:
-- zunda_pec.parametros.layout_etiqueta_classificacao and historico_abertura_camara_item.
-- id_tabela_pcp_tendal. Left out because the row must outlive its reference: lote_entrada_exclusao
-- (keeps the motive of a deleted lot) and the work rows of zunda.
ALTER TABLE zunda.usuario_empresa ADD CONSTRAINT fk_usuario_empresa_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;

ALTER TABLE zunda_ven.grupo_produto ADD CONSTRAINT fk_grupo_produto_familia
    FOREIGN KEY (id_familia_produto) REFERENCES zunda_ven.familia_produto;
ALTER TABLE zunda_ven.produto ADD CONSTRAINT fk_produto_grupo
    FOREIGN KEY (id_grupo_produto) REFERENCES zunda_ven.grupo_produto;
ALTER TABLE zunda_ven.produto_pcp ADD CONSTRAINT fk_produto_pcp_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_ven.recepcao_produto ADD CONSTRAINT fk_recepcao_produto_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_ven.layout_exp_registro ADD CONSTRAINT fk_layout_exp_registro_layout
    FOREIGN KEY (id_layout_exp) REFERENCES zunda_ven.layout_exp ON DELETE CASCADE;
ALTER TABLE zunda_ven.layout_exp_campo ADD CONSTRAINT fk_layout_exp_campo_registro
    FOREIGN KEY (id_layout_exp_registro) REFERENCES zunda_ven.layout_exp_registro ON DELETE CASCADE;
ALTER TABLE zunda_ven.familia_materia_prima ADD CONSTRAINT fk_familia_mp_familia
    FOREIGN KEY (id_familia_produto) REFERENCES zunda_ven.familia_produto;
ALTER TABLE zunda_ven.familia_materia_prima ADD CONSTRAINT fk_familia_mp_material
    FOREIGN KEY (id_material) REFERENCES zunda_mat.material;

ALTER TABLE zunda_rh.funcionario ADD CONSTRAINT fk_funcionario_entidade
    FOREIGN KEY (id_entidade) REFERENCES zunda_ven.entidade;

ALTER TABLE zunda_mat.camara ADD CONSTRAINT fk_camara_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_mat.camara_evento ADD CONSTRAINT fk_camara_evento_camara
    FOREIGN KEY (id_camara) REFERENCES zunda_mat.camara;
ALTER TABLE zunda_mat.endereco_almoxarifado ADD CONSTRAINT fk_endereco_camara
    FOREIGN KEY (id_camara) REFERENCES zunda_mat.camara;
ALTER TABLE zunda_mat.material ADD CONSTRAINT fk_material_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;

ALTER TABLE zunda_pec.parametros ADD CONSTRAINT fk_parametros_pec_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.especie_gado ADD CONSTRAINT fk_especie_gado_grupo
    FOREIGN KEY (id_grupo_especie) REFERENCES zunda_pec.grupo_especie;
ALTER TABLE zunda_pec.especie_gado ADD CONSTRAINT fk_especie_gado_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pec.tara_grupo_especie ADD CONSTRAINT fk_tara_grupo_especie_grupo
    FOREIGN KEY (id_grupo_especie) REFERENCES zunda_pec.grupo_especie;
ALTER TABLE zunda_pec.tara_grupo_especie ADD CONSTRAINT fk_tara_grupo_especie_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.ordem_compra_gado ADD CONSTRAINT fk_ordem_compra_gado_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.lote_abate ADD CONSTRAINT fk_lote_abate_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.lote_abate ADD CONSTRAINT fk_lote_abate_ordem
    FOREIGN KEY (id_ordem_compra_gado) REFERENCES zunda_pec.ordem_compra_gado;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_lote
    FOREIGN KEY (id_lote_abate) REFERENCES zunda_pec.lote_abate;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_dia
    FOREIGN KEY (id_dia) REFERENCES zunda_pec.dia;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_pesagem
    FOREIGN KEY (id_carcaca_pesagem) REFERENCES zunda_pec.carcaca_pesagem;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_especie
    FOREIGN KEY (id_especie) REFERENCES zunda_pec.especie_gado;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_destino
    FOREIGN KEY (id_destino_abate) REFERENCES zunda_pec.destino_abate;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_endereco_a
    FOREIGN KEY (id_endereco_almoxarifado) REFERENCES zunda_mat.endereco_almoxarifado;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_endereco_b
    FOREIGN KEY (id_endereco_almoxarifado_b) REFERENCES zunda_mat.endereco_almoxarifado;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_procedencia
    FOREIGN KEY (procedencia_final) REFERENCES zunda_pec.destino_abate;
ALTER TABLE zunda_pec.registro_abate ADD CONSTRAINT fk_registro_abate_procedencia_b
    FOREIGN KEY (procedencia_final_b) REFERENCES zunda_pec.destino_abate;
ALTER TABLE zunda_pec.carcaca_pesagem_conferencia ADD CONSTRAINT fk_conferencia_registro
    FOREIGN KEY (id_registro_abate) REFERENCES zunda_pec.registro_abate;
ALTER TABLE zunda_pec.abate_sanitario ADD CONSTRAINT fk_abate_sanitario_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pec.abate_sanitario ADD CONSTRAINT fk_abate_sanitario_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pec.abate_sanitario ADD CONSTRAINT fk_abate_sanitario_camara
    FOREIGN KEY (id_camara) REFERENCES zunda_mat.camara;
ALTER TABLE zunda_pec.abate_sanitario ADD CONSTRAINT fk_abate_sanitario_registro
    FOREIGN KEY (id_registro_abate) REFERENCES zunda_pec.registro_abate;
ALTER TABLE zunda_pec.historico_abertura_camara ADD CONSTRAINT fk_historico_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pec.historico_abertura_camara ADD CONSTRAINT fk_historico_camara
    FOREIGN KEY (id_camara) REFERENCES zunda_mat.camara;
ALTER TABLE zunda_pec.historico_abertura_camara ADD CONSTRAINT fk_historico_funcionario
    FOREIGN KEY (id_entidade_funcionario) REFERENCES zunda_ven.entidade;
ALTER TABLE zunda_pec.historico_abertura_camara_item ADD CONSTRAINT fk_hist_item_historico
    FOREIGN KEY (id_historico_abertura_camara) REFERENCES zunda_pec.historico_abertura_camara;
ALTER TABLE zunda_pec.historico_abertura_camara_item ADD CONSTRAINT fk_hist_item_registro
    FOREIGN KEY (id_registro_abate) REFERENCES zunda_pec.registro_abate;
ALTER TABLE zunda_pec.historico_abertura_camara_item ADD CONSTRAINT fk_hist_item_destino
    FOREIGN KEY (id_destino_abate) REFERENCES zunda_pec.destino_abate;
ALTER TABLE zunda_pec.historico_anomalia ADD CONSTRAINT fk_anomalia_registro
    FOREIGN KEY (id_registro_abate) REFERENCES zunda_pec.registro_abate;
ALTER TABLE zunda_pec.historico_anomalia ADD CONSTRAINT fk_anomalia_motivo
    FOREIGN KEY (motivo_desclassificacao) REFERENCES zunda_pec.motivo_desclassificacao;
ALTER TABLE zunda_pec.pesagem_desossa ADD CONSTRAINT fk_pesagem_desossa_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada;
ALTER TABLE zunda_pec.pesagem_desossa ADD CONSTRAINT fk_pesagem_desossa_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp;
ALTER TABLE zunda_pec.entrada_desossa_retorno ADD CONSTRAINT fk_desossa_retorno_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp;

ALTER TABLE zunda_pcp.parametros ADD CONSTRAINT fk_parametros_pcp_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pcp.linha_producao ADD CONSTRAINT fk_linha_producao_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pcp.linha_producao ADD CONSTRAINT fk_linha_producao_endereco
    FOREIGN KEY (id_endereco_almoxarifado) REFERENCES zunda_mat.endereco_almoxarifado;
ALTER TABLE zunda_pcp.usuario_linha_producao ADD CONSTRAINT fk_usuario_linha_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao ON DELETE CASCADE;
ALTER TABLE zunda_pcp.tabela_pcp ADD CONSTRAINT fk_tabela_pcp_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pcp.historico_horas_tabela_pcp ADD CONSTRAINT fk_historico_horas_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp ON DELETE CASCADE;
ALTER TABLE zunda_pcp.item_tabela_pcp ADD CONSTRAINT fk_item_tabela_pcp_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp ON DELETE CASCADE;
ALTER TABLE zunda_pcp.item_tabela_pcp ADD CONSTRAINT fk_item_tabela_pcp_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pcp.producao_manual ADD CONSTRAINT fk_producao_manual_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp;
ALTER TABLE zunda_pcp.parametro_numero_etiqueta ADD CONSTRAINT fk_param_numero_etiqueta_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pcp.recepcao_item_rastreado ADD CONSTRAINT fk_item_rastreado_recepcao
    FOREIGN KEY (id_recepcao_produto) REFERENCES zunda_ven.recepcao_produto;
ALTER TABLE zunda_pcp.recepcao_item_rastreado ADD CONSTRAINT fk_item_rastreado_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_parametro_lote
    FOREIGN KEY (id_parametro_lote) REFERENCES zunda_pcp.parametro_lote;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_item_tabela
    FOREIGN KEY (id_item_tabela_pcp) REFERENCES zunda_pcp.item_tabela_pcp;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_anterior
    FOREIGN KEY (id_lote_anterior) REFERENCES zunda_pcp.lote_entrada;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_rastreio
    FOREIGN KEY (id_rastreio_origem) REFERENCES zunda_pcp.recepcao_item_rastreado;
ALTER TABLE zunda_pcp.lote_entrada_lote_abate ADD CONSTRAINT fk_lote_entrada_lote_abate_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada ON DELETE CASCADE;
ALTER TABLE zunda_pcp.lote_entrada_lote_abate ADD CONSTRAINT fk_lote_entrada_lote_abate_abate
    FOREIGN KEY (id_lote_abate) REFERENCES zunda_pec.lote_abate;
ALTER TABLE zunda_pcp.conta_corrente_lote ADD CONSTRAINT fk_conta_corrente_lote_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada;
ALTER TABLE zunda_pcp.etiqueta_interna ADD CONSTRAINT fk_etiqueta_interna_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada ON DELETE SET NULL;
ALTER TABLE zunda_pcp.segunda_via ADD CONSTRAINT fk_segunda_via_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada ON DELETE CASCADE;
ALTER TABLE zunda_pcp.prateleira ADD CONSTRAINT fk_prateleira_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pcp.item_prateleira ADD CONSTRAINT fk_item_prateleira_prateleira
    FOREIGN KEY (id_prateleira) REFERENCES zunda_pcp.prateleira ON DELETE CASCADE;
-- A deleted box frees its shelf position.
ALTER TABLE zunda_pcp.item_prateleira ADD CONSTRAINT fk_item_prateleira_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada ON DELETE SET NULL;
ALTER TABLE zunda_pcp.producao_automatica ADD CONSTRAINT fk_producao_automatica_linha
    FOREIGN KEY (id_linha_producao) REFERENCES zunda_pcp.linha_producao;
ALTER TABLE zunda_pcp.producao_automatica ADD CONSTRAINT fk_producao_automatica_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada ON DELETE SET NULL;
ALTER TABLE zunda_pcp.producao_automatica ADD CONSTRAINT fk_producao_automatica_tabela
    FOREIGN KEY (id_tabela_pcp) REFERENCES zunda_pcp.tabela_pcp;
ALTER TABLE zunda_pcp.peca_quarteio ADD CONSTRAINT fk_peca_quarteio_produto
    FOREIGN KEY (sequencial_produto) REFERENCES zunda_ven.produto;
ALTER TABLE zunda_pcp.quarteio ADD CONSTRAINT fk_quarteio_registro
    FOREIGN KEY (id_registro_abate) REFERENCES zunda_pec.registro_abate;
ALTER TABLE zunda_pcp.quarteio ADD CONSTRAINT fk_quarteio_lote
    FOREIGN KEY (id_lote_entrada) REFERENCES zunda_pcp.lote_entrada;
ALTER TABLE zunda_pcp.quarteio ADD CONSTRAINT fk_quarteio_item
    FOREIGN KEY (id_hist_abertura_camara_item) REFERENCES zunda_pec.historico_abertura_camara_item;
ALTER TABLE zunda_pcp.parametro_balanca ADD CONSTRAINT fk_parametro_balanca_empresa
    FOREIGN KEY (codigo_empresa) REFERENCES zunda_fis.empresa;
ALTER TABLE zunda_pcp.parametro_balanca_item ADD CONSTRAINT fk_parametro_balanca_item_param
    FOREIGN KEY (id_parametro_balanca) REFERENCES zunda_pcp.parametro_balanca ON DELETE CASCADE;
ALTER TABLE zunda_pcp.parametro_balanca_item ADD CONSTRAINT fk_parametro_balanca_item_balanca
    FOREIGN KEY (id_balanca) REFERENCES zunda_pcp.balanca;
ALTER TABLE zunda_pcp.parametro_balanca_rfid ADD CONSTRAINT fk_parametro_balanca_rfid_param
    FOREIGN KEY (id_parametro_balanca) REFERENCES zunda_pcp.parametro_balanca ON DELETE CASCADE;
ALTER TABLE zunda_pcp.parametro_balanca_rfid ADD CONSTRAINT fk_parametro_balanca_rfid_antena
    FOREIGN KEY (id_antena_rfid) REFERENCES zunda_pcp.antena_rfid;
ALTER TABLE zunda_pcp.quarteio ADD CONSTRAINT fk_quarteio_lote_estornado
    FOREIGN KEY (id_lote_entrada_estornado) REFERENCES zunda_pcp.lote_entrada;
