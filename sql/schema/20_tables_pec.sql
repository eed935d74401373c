-- Schema zunda_pec: slaughter (records, lots, weights, destinations), chamber histories and their
-- half-carcass items, anomalies, per-company slaughter parameters.

-- Per-company slaughter parameters ("Parâmetros Compra de Gado"). Column names must not repeat those
-- of zunda_ven.layout_exp (joined unqualified in one statement).
CREATE TABLE zunda_pec.parametros (
    codigo_empresa                 integer PRIMARY KEY,
    utiliza_liberacao_camara       integer DEFAULT 0,     -- 1 = chambers are released ("Liberada")
    observacao_checagem_ph         text,                  -- memo printed on the pH map
    tara_pesagem_carcaca           numeric(12,3) DEFAULT 0,  -- default hook tare, kg
    digita_ph_coletor              integer DEFAULT 0,     -- 1 collector mode, 0 sequential typing
    utiliza_desclassificacao_banda integer DEFAULT 0,     -- 1 anomalies per side, 0 per carcass ('AB')
    -- Hock label layout (zunda_ven.layout_exp); 0 or NULL = none, hence no foreign key.
    layout_etiqueta_classificacao  integer DEFAULT 0,
    quantidade_etiquetas           integer,               -- copies; NULL or 0 counts as 1
    local_imp_etq_rastreabilidade  integer DEFAULT 0,     -- <> 0: label data by weighing id
    -- Minimum hours between closing and opening for a chamber marked "Maturação" to count as matured
    -- in the pH classification; NULL = no minimum.
    horas_minimas_maturacao        numeric(6,2),
    exibir_media_pesagem_carcaca   integer DEFAULT 0,
    codigo_almoxarifado_padrao     integer,
    codigo_tipo_movimentacao       integer,
    utiliza_end_class_final        integer DEFAULT 0,
    grava_dados_porta              integer DEFAULT 0,
    imprime_romaneio_final         integer DEFAULT 0,
    aguarda_estabilizacao          integer DEFAULT 1,
    etq_abate_sem_rastreabilidade  integer DEFAULT 0,
    porta_impressao_etq_abate      varchar(60),
    id_layout_etq_abate            integer,
    quando_imp_etq_carcaca_abate   varchar(1),            -- 'P' at weighing, 'C' at classification
    perc_desconto_acerto_preco     numeric(7,3),
    utiliza_desconto_default_preco integer DEFAULT 0
);

-- Species groups (tares and rules are kept per group).
CREATE TABLE zunda_pec.grupo_especie (
    id_grupo_especie integer PRIMARY KEY,
    descricao        varchar(60) NOT NULL
);

CREATE SEQUENCE zunda_pec.sq_especie_gado;
CREATE TABLE zunda_pec.especie_gado (
    id_especie_gado    integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_especie_gado'),
    descricao          varchar(60) NOT NULL,
    sigla              varchar(10),
    id_grupo_especie   integer,
    sequencial_produto integer                            -- product of the half carcass
);
ALTER SEQUENCE zunda_pec.sq_especie_gado OWNED BY zunda_pec.especie_gado.id_especie_gado;

-- Hook tare of a species group in a company (kg). Without a row the company's tara_pesagem_carcaca
-- applies.
CREATE TABLE zunda_pec.tara_grupo_especie (
    id_grupo_especie integer NOT NULL,
    codigo_empresa   integer NOT NULL,
    tara             numeric(12,3) NOT NULL,
    PRIMARY KEY (id_grupo_especie, codigo_empresa)
);

-- Slaughter destinations and final provenances. desclassifica_ph 1 = a pH outside the limits
-- disqualifies a half carcass for this destination ('NE'); 0 = the destination takes it ('NR').
-- limite_ph, when set, replaces the company's ph_maximo for the destination.
CREATE SEQUENCE zunda_pec.sq_destino_abate;
CREATE TABLE zunda_pec.destino_abate (
    id_destino_abate integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_destino_abate'),
    sigla            varchar(10) NOT NULL,
    descricao        varchar(80),
    desclassifica_ph integer DEFAULT 0,
    limite_ph        numeric(5,2),
    CONSTRAINT uk_destino_abate_sigla UNIQUE (sigla)
);
ALTER SEQUENCE zunda_pec.sq_destino_abate OWNED BY zunda_pec.destino_abate.id_destino_abate;

-- D.I.A. (animal transit document) of the slaughtered animals.
CREATE SEQUENCE zunda_pec.sq_dia;
CREATE TABLE zunda_pec.dia (
    id_dia     integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_dia'),
    numero_dia integer NOT NULL,                          -- document number, a code
    data_emissao date
);
ALTER SEQUENCE zunda_pec.sq_dia OWNED BY zunda_pec.dia.id_dia;

-- Cattle purchase orders: the lots of a day come from them.
CREATE SEQUENCE zunda_pec.sq_ordem_compra_gado;
CREATE TABLE zunda_pec.ordem_compra_gado (
    id_ordem_compra_gado integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_ordem_compra_gado'),
    codigo_empresa       integer NOT NULL,
    numero_ordem         integer NOT NULL,
    data_ordem           date NOT NULL,
    id_entidade_fornecedor integer,
    quantidade_cabecas   integer
);
ALTER SEQUENCE zunda_pec.sq_ordem_compra_gado OWNED BY zunda_pec.ordem_compra_gado.id_ordem_compra_gado;

CREATE SEQUENCE zunda_pec.sq_lote_abate;
CREATE TABLE zunda_pec.lote_abate (
    id_lote_abate        integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_lote_abate'),
    codigo_empresa       integer NOT NULL,
    data_abate           date NOT NULL,
    sequencia            integer NOT NULL,            -- lot of the day, printed '00'
    id_ordem_compra_gado integer,
    CONSTRAINT uk_lote_abate UNIQUE (codigo_empresa, data_abate, sequencia)
);
ALTER SEQUENCE zunda_pec.sq_lote_abate OWNED BY zunda_pec.lote_abate.id_lote_abate;

-- Slaughter weights of both sides (kg).
CREATE SEQUENCE zunda_pec.sq_carcaca_pesagem;
CREATE TABLE zunda_pec.carcaca_pesagem (
    id_carcaca_pesagem integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_carcaca_pesagem'),
    peso1              numeric(12,3),                 -- side 1 (A)
    peso2              numeric(12,3),                 -- side 2 (B)
    data_pesagem       timestamp
);
ALTER SEQUENCE zunda_pec.sq_carcaca_pesagem OWNED BY zunda_pec.carcaca_pesagem.id_carcaca_pesagem;

-- One slaughtered animal with its two sides. id_registro_abate is characters 2-14 of the carcass bar
-- code (13 digits), hence bigint. id_linha_producao is the slaughter line the animal went through:
-- the collection sheet and the chamber histories take a line's records from it.
CREATE SEQUENCE zunda_pec.sq_registro_abate START 1000001;
CREATE TABLE zunda_pec.registro_abate (
    id_registro_abate          bigint PRIMARY KEY DEFAULT nextval('zunda_pec.sq_registro_abate')
                               CHECK (id_registro_abate BETWEEN 1 AND 9999999999999),
    codigo_empresa             integer NOT NULL,
    id_linha_producao          integer,
    id_lote_abate              integer NOT NULL,
    id_dia                     integer,
    id_carcaca_pesagem         integer,
    id_especie                 integer,
    id_destino_abate           integer,               -- destination decided at slaughter
    id_endereco_almoxarifado   integer,               -- storage of side A (1)
    id_endereco_almoxarifado_b integer,               -- storage of side B (2)
    procedencia_final          integer,               -- final provenance of side 1 (and 2 when _b NULL)
    procedencia_final_b        integer,               -- final provenance of side 2
    resultado_classificacao    varchar(2) CHECK (resultado_classificacao IN ('EX', 'NR', 'NE')),
    sequencia_abate            integer NOT NULL,      -- printed '0000'
    data_abate                 date NOT NULL,
    cracha                     varchar(20),           -- carcass tag; labels match its first 4 characters
    imprimiu                   integer DEFAULT 0,
    segunda_via                integer DEFAULT 0,
    usuario_segunda_via        varchar(128)
);
ALTER SEQUENCE zunda_pec.sq_registro_abate OWNED BY zunda_pec.registro_abate.id_registro_abate;
CREATE INDEX ix_registro_abate_data ON zunda_pec.registro_abate (data_abate, id_linha_producao);
CREATE INDEX ix_registro_abate_end_a ON zunda_pec.registro_abate (id_endereco_almoxarifado);
CREATE INDEX ix_registro_abate_end_b ON zunda_pec.registro_abate (id_endereco_almoxarifado_b);
CREATE INDEX ix_registro_abate_lote ON zunda_pec.registro_abate (id_lote_abate);
CREATE INDEX ix_registro_abate_cracha ON zunda_pec.registro_abate (codigo_empresa, data_abate, substr(cracha, 1, 4));

-- Weighing check done for a carcass: its "Conferir" flag can no longer change.
CREATE TABLE zunda_pec.carcaca_pesagem_conferencia (
    id_registro_abate bigint PRIMARY KEY,
    data_conferencia  timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario           varchar(128) NOT NULL DEFAULT current_user,
    peso_conferido    numeric(12,3)
);

-- Sanitary slaughter: animals slaughtered apart by the inspection service; counted as 'AS' on the
-- pH sheets of the line, chamber and date.
CREATE SEQUENCE zunda_pec.sq_abate_sanitario;
CREATE TABLE zunda_pec.abate_sanitario (
    id_abate_sanitario integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_abate_sanitario'),
    codigo_empresa     integer NOT NULL,
    id_linha_producao  integer,
    id_camara          integer,
    data_abate         date NOT NULL,
    id_registro_abate  bigint,
    id_lote_abate      integer,
    motivo             varchar(200)
);
ALTER SEQUENCE zunda_pec.sq_abate_sanitario OWNED BY zunda_pec.abate_sanitario.id_abate_sanitario;
CREATE INDEX ix_abate_sanitario ON zunda_pec.abate_sanitario (data_abate, id_linha_producao, id_camara);

-- Chamber history: one per chamber, production line and slaughter date (generated by
-- pkg_historico_abertura_camara.gera_historico_abertura_camara).
CREATE SEQUENCE zunda_pec.sq_historico_abertura_camara;
CREATE TABLE zunda_pec.historico_abertura_camara (
    id_historico_abertura_camara integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_historico_abertura_camara'),
    id_linha_producao       integer NOT NULL,
    id_camara               integer,
    id_entidade_funcionario integer,                   -- quality inspector
    data_abate              date NOT NULL,
    data_fechamento_camara  timestamp,
    data_abertura_camara    timestamp,
    sequencia_fechamento    integer,
    sequencia_abertura      integer,
    maturacao               integer NOT NULL DEFAULT 0 CHECK (maturacao IN (0, 1)),
    data_inicio_coleta      timestamp,
    data_fim_coleta         timestamp,
    data_liberacao          timestamp,
    usuario_liberacao       varchar(128),
    liberada                integer NOT NULL DEFAULT 0 CHECK (liberada IN (0, 1))
);
ALTER SEQUENCE zunda_pec.sq_historico_abertura_camara
    OWNED BY zunda_pec.historico_abertura_camara.id_historico_abertura_camara;
-- One history per line, chamber and day (NULLS NOT DISTINCT: a history whose chamber was cleared
-- still blocks a second one without chamber).
CREATE UNIQUE INDEX uk_historico_abertura_camara
    ON zunda_pec.historico_abertura_camara (id_linha_producao, data_abate, id_camara) NULLS NOT DISTINCT;

-- One half carcass of a chamber history (generated by gera_hist_abertura_camara_item). The
-- classification columns are computed by the database when valor_ph changes (trigger below).
CREATE SEQUENCE zunda_pec.sq_hist_abertura_camara_item;
CREATE TABLE zunda_pec.historico_abertura_camara_item (
    id_hist_abertura_camara_item integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_hist_abertura_camara_item'),
    id_historico_abertura_camara integer NOT NULL,
    id_registro_abate            bigint NOT NULL,
    id_destino_abate             integer,
    banda                        integer NOT NULL CHECK (banda IN (1, 2)),
    valor_ph                     numeric(5,2) CHECK (valor_ph BETWEEN 0 AND 14),
    resultado_classificacao      varchar(2) CHECK (resultado_classificacao IN ('EX', 'NR', 'NE')),
    desclassificado_ph           integer NOT NULL DEFAULT 0,
    -- Weights of the chilled half carcass (kg), written only by pkg_quarteio; 0 = not weighed, and a
    -- reversal puts them back to 0 so the side can be weighed again.
    peso_bruto                   numeric(12,3) NOT NULL DEFAULT 0,
    peso_liquido                 numeric(12,3) NOT NULL DEFAULT 0,
    tara                         numeric(12,3) NOT NULL DEFAULT 0,
    -- Rail production order of the weighing. A manual write-off stores 0 when no rail order is active,
    -- so 0 means none and there is no foreign key.
    id_tabela_pcp_tendal         integer,
    usuario_pesagem              varchar(128),
    tipo_pesagem                 varchar(1) CHECK (tipo_pesagem IN ('B', 'M')),
    quebra_manual                numeric(7,3) CHECK (quebra_manual BETWEEN 0 AND 90),
    usuario_baixa                varchar(128),
    data_baixa                   timestamp,
    justificativa                text,
    nome_terminal                varchar(60),
    conferir_pesagem             integer DEFAULT 0,
    CONSTRAINT uk_hist_abertura_camara_item UNIQUE (id_historico_abertura_camara, id_registro_abate, banda)
);
ALTER SEQUENCE zunda_pec.sq_hist_abertura_camara_item
    OWNED BY zunda_pec.historico_abertura_camara_item.id_hist_abertura_camara_item;
CREATE INDEX ix_hist_item_registro ON zunda_pec.historico_abertura_camara_item (id_registro_abate, banda);

CREATE TABLE zunda_pec.motivo_desclassificacao (
    sigla        varchar(10) PRIMARY KEY,
    descricao    varchar(120) NOT NULL,
    ativo        integer DEFAULT 1,
    visib_camara integer DEFAULT 0,
    visib_ph     integer DEFAULT 0
);

-- Disqualification anomalies of a slaughter record and side ('A', 'B' or 'AB' = whole carcass). An
-- anomaly with resultado_classificacao 'NE' disqualifies the side(s) it names.
CREATE SEQUENCE zunda_pec.sq_historico_anomalia;
CREATE TABLE zunda_pec.historico_anomalia (
    id_historico_anomalia   integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_historico_anomalia'),
    id_registro_abate       bigint NOT NULL,
    motivo_desclassificacao varchar(10),
    resultado_classificacao varchar(2) CHECK (resultado_classificacao IN ('EX', 'NR', 'NE')),
    ponto_controle          varchar(3) CHECK (ponto_controle IN ('CUR', 'CAL', 'CRO', 'DIF', 'FIN', 'PH', 'CAM')),
    banda                   varchar(2) CHECK (banda IN ('A', 'B', 'AB')),
    manual                  integer DEFAULT 0,
    data_criacao            timestamp DEFAULT LOCALTIMESTAMP,
    usuario_criacao         varchar(128) DEFAULT current_user
);
ALTER SEQUENCE zunda_pec.sq_historico_anomalia OWNED BY zunda_pec.historico_anomalia.id_historico_anomalia;
CREATE INDEX ix_historico_anomalia_registro ON zunda_pec.historico_anomalia (id_registro_abate);

-- Deboning weighings: a box read at deboning (id_lote_entrada), and the raw-material weights of an
-- order's return product.
CREATE SEQUENCE zunda_pec.sq_pesagem_desossa;
CREATE TABLE zunda_pec.pesagem_desossa (
    id_pesagem_desossa integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_pesagem_desossa'),
    id_lote_entrada    integer,
    id_tabela_pcp      integer,
    sequencial_produto integer,
    peso               numeric(12,3),
    data_pesagem       timestamp NOT NULL DEFAULT LOCALTIMESTAMP
);
ALTER SEQUENCE zunda_pec.sq_pesagem_desossa OWNED BY zunda_pec.pesagem_desossa.id_pesagem_desossa;
CREATE INDEX ix_pesagem_desossa_lote ON zunda_pec.pesagem_desossa (id_lote_entrada);
CREATE INDEX ix_pesagem_desossa_op ON zunda_pec.pesagem_desossa (id_tabela_pcp, sequencial_produto);

-- Raw-material returns already entered against an order's deboning weighings.
CREATE SEQUENCE zunda_pec.sq_entrada_desossa_retorno;
CREATE TABLE zunda_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno integer PRIMARY KEY DEFAULT nextval('zunda_pec.sq_entrada_desossa_retorno'),
    id_tabela_pcp      integer NOT NULL,
    sequencial_produto integer,
    id_lote_entrada    integer,
    peso               numeric(12,3) NOT NULL,
    data_entrada       timestamp NOT NULL DEFAULT LOCALTIMESTAMP
);
ALTER SEQUENCE zunda_pec.sq_entrada_desossa_retorno OWNED BY zunda_pec.entrada_desossa_retorno.id_entrada_desossa_retorno;
