-- Operator wording of the constraints an operator can run into on the screens.
INSERT INTO zunda.mensagem_restricao (nome_restricao, mensagem) VALUES
    ('uk_historico_abertura_camara', 'Já existe histórico de abertura para esta câmara, linha e data de abate!'),
    ('uk_hist_abertura_camara_item', 'Esta banda já consta no histórico de abertura da câmara!'),
    ('uk_quarteio_peca_ativa', 'Banda já quarteada! Faça o estorno da pesagem antes de pesar novamente.'),
    ('historico_abertura_camara_item_valor_ph_check', 'Valor de pH inválido! Informe um valor entre 0,00 e 14,00.'),
    ('historico_abertura_camara_item_quebra_manual_check', 'Percentual de quebra inválido! Informe um valor entre 0 e 90.'),
    ('historico_abertura_camara_item_tipo_pesagem_check', 'Tipo de pesagem inválido! Use B (balança) ou M (manual).'),
    ('historico_anomalia_banda_check', 'Banda da anomalia inválida! Use A, B ou AB.'),
    ('historico_anomalia_ponto_controle_check', 'Ponto de controle da anomalia inválido!'),
    ('fk_anomalia_motivo', 'Motivo de desclassificação não cadastrado!'),
    ('fk_historico_camara', 'Câmara não cadastrada!'),
    ('fk_historico_funcionario', 'Inspetor de qualidade não cadastrado!'),
    ('fk_quarteio_lote', 'Não é possível excluir o lote, pois ele pertence a um quarteio! Faça o estorno da pesagem.'),
    ('fk_quarteio_lote_estornado', 'Não é possível excluir o lote, pois ele pertence a um quarteio estornado!'),
    ('fk_pesagem_desossa_lote', 'Não é possível excluir o lote, pois ele já foi lido na Desossa!'),
    ('fk_conta_corrente_lote_lote', 'Não é possível excluir o lote, pois ele possui movimentos na conta corrente!'),
    ('uk_parametro_balanca', 'Já existe parametrização de periféricos para esta estação e empresa!'),
    ('uk_lote_abate', 'Já existe lote de abate com esta sequência na data!'),
    ('uk_entidade_codigo', 'Já existe entidade com este código!'),
    ('uk_camara_codigo', 'Já existe câmara com este código!')
ON CONFLICT (nome_restricao) DO UPDATE SET mensagem = EXCLUDED.mensagem;

-- The plant's single configuration row exists from the start (weighing off until the plant sets it).
INSERT INTO zunda.config_zunda (id_config_zunda, gerar_estoque_abate, utiliza_peso_abate_quarteio)
VALUES (1, NULL, 0) ON CONFLICT DO NOTHING;
