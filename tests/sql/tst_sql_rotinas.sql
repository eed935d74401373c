-- Session, permission, error-wording, compatibility and stock-lot routines.
\set ON_ERROR_STOP 1

-- Error wording: raw server texts -> operator texts.
CREATE TEMP TABLE caso_erro (bruto text, esperado text);
INSERT INTO caso_erro VALUES
    (NULL, NULL),
    ('', ''),
    (E'ERROR:  ZUNDA-20033: Carcaça 1000001 banda A já quarteada! Faça o estorno da pesagem antes de pesar novamente.\nCONTEXT:  PL/pgSQL function pkg_quarteio.gera_quarteio_aut_abert_camara(double precision) line 60 at RAISE',
     'Carcaça 1000001 banda A já quarteada! Faça o estorno da pesagem antes de pesar novamente.'),
    (E'ERROR:  duplicate key value violates unique constraint "uk_camara_codigo"\nDETAIL:  Key (codigo_camara)=(1) already exists.',
     'Já existe câmara com este código!'),
    ('ERROR:  duplicate key value violates unique constraint "pk_sem_texto"',
     'Registro já cadastrado! Não é permitido repetir estes dados (pk_sem_texto).'),
    (E'ERROR:  insert or update on table "historico_anomalia" violates foreign key constraint "fk_anomalia_motivo"\nDETAIL:  Key (motivo_desclassificacao)=(XX) is not present in table "motivo_desclassificacao".',
     'Motivo de desclassificação não cadastrado!'),
    ('ERROR:  update or delete on table "lote_entrada" violates foreign key constraint "fk_x" on table "segunda_via"',
     'Não é possível excluir ou alterar este registro, pois existem registros dependentes (segunda_via).'),
    ('ERROR:  null value in column "data_abate" of relation "lote_abate" violates not-null constraint',
     'Campo obrigatório não informado: DATA_ABATE (lote_abate).'),
    ('ERROR:  new row for relation "historico_abertura_camara_item" violates check constraint "historico_abertura_camara_item_valor_ph_check"',
     'Valor de pH inválido! Informe um valor entre 0,00 e 14,00.'),
    ('ERROR:  value too long for type character varying(10)', 'Texto maior que o tamanho permitido (10 caracteres).'),
    ('ERROR:  invalid input syntax for type numeric: "5,6x"', 'Valor numérico inválido: "5,6x".'),
    ('ERROR:  permission denied for table permissao_usuario', 'Usuário sem permissão para esta operação (permissao_usuario).'),
    ('ERROR:  canceling statement due to lock timeout', 'Registro em uso por outro usuário. Tente novamente.'),
    (E'ERROR:  relation "zunda.nada" does not exist\nLINE 1: select * from zunda.nada', 'relation "zunda.nada" does not exist');
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT * FROM caso_erro LOOP
        IF pkg_erro.mensagem_erro(c.bruto) IS DISTINCT FROM c.esperado THEN
            RAISE EXCEPTION 'mensagem_erro(%) = % expected %', c.bruto, pkg_erro.mensagem_erro(c.bruto), c.esperado;
        END IF;
    END LOOP;
END $$;

-- A real violation goes through the wording too.
DO $$
BEGIN
    BEGIN
        INSERT INTO zunda_mat.camara (codigo_camara, descricao) VALUES (1, 'DUPLICADA');
        RAISE EXCEPTION 'duplicate chamber code accepted';
    EXCEPTION WHEN unique_violation THEN
        IF pkg_erro.mensagem_erro(SQLERRM) <> 'Já existe câmara com este código!' THEN
            RAISE EXCEPTION 'got %', pkg_erro.mensagem_erro(SQLERRM);
        END IF;
    END;
END $$;

-- Current company of the session.
DO $$
BEGIN
    IF pkg_zunda.get_empresa() IS NOT NULL THEN RAISE EXCEPTION 'company set before set_empresa'; END IF;
    CALL pkg_zunda.set_empresa(2);
    IF pkg_zunda.get_empresa() <> 2 THEN RAISE EXCEPTION 'get_empresa after set_empresa(2): %', pkg_zunda.get_empresa(); END IF;
    CALL pkg_zunda.set_empresa(NULL);
    IF pkg_zunda.get_empresa() IS NOT NULL THEN RAISE EXCEPTION 'set_empresa(NULL) did not clear'; END IF;
END $$;

-- Permission flags and company visibility per database user (NULL = no row): the login's, so each case
-- takes the user as its session user (a role switch alone changes nothing).
CREATE TEMP TABLE caso_permissao (usuario text, no_insert numeric, no_update numeric, no_delete numeric,
                                  ve_empresa_1 numeric, ve_empresa_2 numeric);
INSERT INTO caso_permissao VALUES
    ('OPERADOR', 0, 0, 1, 1, 1),
    ('SUPERVISOR', 0, 0, 0, 1, 1),
    ('INSPETOR', 1, 0, 1, 1, 0),
    ('zunda_admin', NULL, NULL, NULL, 1, 1);
GRANT SELECT ON caso_permissao TO zunda_user;
DO $$
DECLARE
    c record;
    r record;
BEGIN
    FOR c IN SELECT * FROM caso_permissao LOOP
        EXECUTE format('SET SESSION AUTHORIZATION %I', c.usuario);
        SELECT pkg_zunda.get_no_insert() AS i, pkg_zunda.get_no_update() AS u, pkg_zunda.get_no_delete() AS d,
               zunda.permissao_empresa(1) AS e1, zunda.permissao_empresa(2) AS e2 INTO r;
        RESET SESSION AUTHORIZATION;
        IF (r.i, r.u, r.d, r.e1, r.e2) IS DISTINCT FROM (c.no_insert, c.no_update, c.no_delete, c.ve_empresa_1, c.ve_empresa_2) THEN
            RAISE EXCEPTION 'user %: got % expected %', c.usuario, r, c;
        END IF;
    END LOOP;
END $$;

-- Operators cannot change the tables that decide their rights, nor read other sessions' work rows.
DO $$
BEGIN
    SET ROLE "OPERADOR";
    BEGIN
        UPDATE zunda.permissao_usuario SET no_delete = 0;
        RAISE EXCEPTION 'operator changed the permission table';
    EXCEPTION WHEN insufficient_privilege THEN NULL;
    END;
    BEGIN
        PERFORM count(*) FROM zunda.clausula_in_dados;
        RAISE EXCEPTION 'operator read every session''s work rows';
    EXCEPTION WHEN insufficient_privilege THEN NULL;
    END;
    RESET ROLE;
END $$;

-- Oracle-style helpers of the plants' layouts.
DO $$
BEGIN
    IF (SELECT count(*) FROM dual) <> 1 THEN RAISE EXCEPTION 'dual must have one row'; END IF;
    IF nvl(NULL::numeric, 0) <> 0 OR nvl('a'::text, 'b') <> 'a' OR nvl(NULL::integer, 2.5) <> 2.5 THEN
        RAISE EXCEPTION 'nvl';
    END IF;
    IF to_char(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''') <> '1.234,50'
       OR to_char(1234.5::double precision, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''') <> '1,234.50'
       OR to_char(5.6, 'FM0.00', 'NLS_NUMERIC_CHARACTERS='',.''') <> '5.60'      -- '.' in a format is literal
       OR to_char(12, 'FM00000', 'NLS_NUMERIC_CHARACTERS='',.''') <> '00012'
       OR to_char(NULL::numeric, '990D00', NULL) IS NOT NULL THEN
        RAISE EXCEPTION 'to_char with NLS: % % %', to_char(1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''),
            to_char(1234.5::double precision, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,'''), to_char(5.6, 'FM0.00', 'NLS_NUMERIC_CHARACTERS='',.''');
    END IF;
    CALL zunda.set_nls_parameters();
    IF to_char(2.5, 'FM0D0', NULL) <> '2.5' THEN RAISE EXCEPTION 'session NLS not used'; END IF;
END $$;

-- Every sequence the library reads by name exists and gives values to an operator.
SET ROLE "OPERADOR";
SELECT nextval('zunda_pec.sq_historico_anomalia'), nextval('zunda_pcp.sq_numero_caixa'),
       nextval('zunda_pcp.sq_lote_entrada'), nextval('zunda_pcp.sq_producao_automatica'),
       nextval('zunda_pcp.sq_lote_entrada_lote_abate') \gset
RESET ROLE;

-- A lot deleted while undoing an unprinted label records its motive; a plain delete records none.
INSERT INTO zunda_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso) VALUES (900001, '00000099', 12.5), (900002, '00000100', 3);
CALL pkg_lote_entrada.setar_cancelamento_impressao(1, '04-Falha na impressão');
DELETE FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = 900001;
CALL pkg_lote_entrada.setar_cancelamento_impressao(0);
DELETE FROM zunda_pcp.lote_entrada WHERE id_lote_entrada = 900002;
DO $$
BEGIN
    IF (SELECT cancelando_impressao || '|' || motivo || '|' || numero_caixa FROM zunda_pcp.lote_entrada_exclusao
         WHERE id_lote_entrada = 900001) IS DISTINCT FROM '1|04-Falha na impressão|00000099' THEN
        RAISE EXCEPTION 'motive of the unprinted label not recorded';
    END IF;
    IF (SELECT cancelando_impressao || '|' || COALESCE(motivo, '-') FROM zunda_pcp.lote_entrada_exclusao
         WHERE id_lote_entrada = 900002) IS DISTINCT FROM '0|-' THEN
        RAISE EXCEPTION 'plain delete recorded a motive';
    END IF;
END $$;

-- Lot current account: the 12 positional arguments of the reprocessing block.
INSERT INTO zunda_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso, sequencial_produto) VALUES (900003, '00000101', 20, 3);
CALL pkg_conta_corrente_lote.incluir(900003, NULL, 3, 10, '00000101', '2024-05-02 10:30', 20.0, 900003, 7, 'REP', 'S', 0);
DO $$
BEGIN
    IF (SELECT count(*) FROM zunda_pcp.conta_corrente_lote WHERE id_lote_entrada = 900003 AND entrada_saida = 'S'
           AND peso = 20 AND data_producao = date '2024-05-02' AND usuario_criacao = current_user
           AND data_criacao >= date_trunc('day', LOCALTIMESTAMP)) <> 1 THEN
        RAISE EXCEPTION 'current account movement not recorded';
    END IF;
    BEGIN
        CALL pkg_conta_corrente_lote.incluir(42, NULL, 3, 10, 'x', NULL, 1, 42, 7, 'REP', 'S', 0);
        RAISE EXCEPTION 'unknown lot accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN NULL;
    END;
END $$;

-- Situation of production orders (demo: 1 running, 3 never started, 4 finished).
DO $$
BEGIN
    IF (pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(1), pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(3),
        pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(4))
       IS DISTINCT FROM ('Iniciada'::text, 'Não Iniciada'::text, 'Finalizada'::text) THEN
        RAISE EXCEPTION 'order situations wrong';
    END IF;
END $$;

-- Scale port detection (on an item set up for it) and layout use.
UPDATE zunda_pcp.parametro_balanca_item SET detectar_porta_serial = 1 WHERE id_parametro_balanca_item = 1;
CALL pkg_parametro_balanca_item.setar_porta_serial_balanca(1, ' COM7 ');
CALL pkg_layout_exp.setar_data_utilizacao(1);
DO $$
BEGIN
    IF (SELECT porta FROM zunda_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1) <> 'COM7' THEN
        RAISE EXCEPTION 'detected port not stored';
    END IF;
    IF (SELECT quantidade_utilizacao FROM zunda_ven.layout_exp WHERE id_layout_exp = 1) <> 1
       OR (SELECT data_utilizacao FROM zunda_ven.layout_exp WHERE id_layout_exp = 1) IS NULL THEN
        RAISE EXCEPTION 'layout use not recorded';
    END IF;
    BEGIN
        CALL pkg_parametro_balanca_item.setar_porta_serial_balanca(999999, 'COM1');
        RAISE EXCEPTION 'unknown scale item accepted';
    EXCEPTION WHEN SQLSTATE 'ZU001' THEN NULL;
    END;
END $$;

-- Accounting inconsistencies: recorded from the user's log, then cleared.
INSERT INTO zunda_fis.inconsistencia_contabil_log (codigo_empresa, chave, especie, documento, descricao_erro)
VALUES (1, 'NF 123', 'NFE', '123', 'Conta contábil não parametrizada'), (1, 'NF 124', 'NFE', '124', 'Centro de custo inválido');
CALL pkg_inconsistencia_contabil.grava_inconsistencia();
DO $$
BEGIN
    IF (SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao) <> 2 THEN RAISE EXCEPTION 'inconsistencies not recorded'; END IF;
END $$;
CALL pkg_inconsistencia_contabil.zera_inconsistencia();
CALL pkg_inconsistencia_contabil.grava_inconsistencia();
DO $$
BEGIN
    IF (SELECT count(*) FROM zunda_fis.inconsistencia_contabilizacao) <> 0 THEN RAISE EXCEPTION 'cleared inconsistencies came back'; END IF;
END $$;
