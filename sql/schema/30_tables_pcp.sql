-- Schema zunda_pcp: production lines and orders, entry lots (boxes), quarters, workstation device
-- parameters, shelves, automatic production.

CREATE TABLE zunda_pcp.parametros (
    codigo_empresa                 integer PRIMARY KEY,
    bloqueia_quarteio_pesagem_conf integer DEFAULT 0,  -- 2 = the "Conferir" column is shown
    ph_minimo                      numeric(5,2),        -- a pH below it is outside the limits
    ph_maximo                      numeric(5,2),        -- upper pH limit of a matured chamber
    ph_maximo_nao_maturado         numeric(5,2)         -- tolerance added to ph_maximo when not matured
);

CREATE SEQUENCE zunda_pcp.sq_linha_producao;
CREATE TABLE zunda_pcp.linha_producao (
    id_linha_producao            integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_linha_producao'),
    codigo_empresa               integer NOT NULL,
    descricao                    varchar(80) NOT NULL,
    ativa                        integer DEFAULT 1,
    tipo_processo                varchar(1),        -- 'M' slaughter/chamber lines, 'T' rail (tendal) lines
    codigo_fabrica               integer,           -- printed '000' in box numbers
    codigo_almoxarifado_producao integer,
    id_endereco_almoxarifado     integer
);
ALTER SEQUENCE zunda_pcp.sq_linha_producao OWNED BY zunda_pcp.linha_producao.id_linha_producao;

-- Database users bound to a production line.
CREATE TABLE zunda_pcp.usuario_linha_producao (
    id_linha_producao integer NOT NULL,
    usuario           varchar(128) NOT NULL,
    PRIMARY KEY (id_linha_producao, usuario)
);
CREATE INDEX ix_usuario_linha_usuario ON zunda_pcp.usuario_linha_producao (usuario);

-- Production orders. origem 'T' = rail (tendal) order, 'D' = deboning order.
CREATE SEQUENCE zunda_pcp.sq_tabela_pcp;
CREATE TABLE zunda_pcp.tabela_pcp (
    id_tabela_pcp              integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_tabela_pcp'),
    codigo_empresa             integer,
    id_linha_producao          integer,
    origem                     varchar(1),
    descricao                  varchar(120),
    data_producao              date,
    sequencial_produto_retorno integer                 -- product type of the order's raw-material returns
);
ALTER SEQUENCE zunda_pcp.sq_tabela_pcp OWNED BY zunda_pcp.tabela_pcp.id_tabela_pcp;
CREATE INDEX ix_tabela_pcp_linha ON zunda_pcp.tabela_pcp (id_linha_producao, origem);

-- Time history of an order: situacao 'A' running, 'P' paused, 'F' finished; data_fim NULL while the
-- period is open.
CREATE SEQUENCE zunda_pcp.sq_historico_horas_tabela_pcp;
CREATE TABLE zunda_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_historico_horas_tabela_pcp'),
    id_tabela_pcp integer NOT NULL,
    situacao      varchar(1) NOT NULL CHECK (situacao IN ('A', 'P', 'F')),
    data_inicio   timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    data_fim      timestamp,
    usuario       varchar(128) DEFAULT current_user
);
ALTER SEQUENCE zunda_pcp.sq_historico_horas_tabela_pcp
    OWNED BY zunda_pcp.historico_horas_tabela_pcp.id_historico_horas_tabela_pcp;
CREATE INDEX ix_historico_horas_tabela ON zunda_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio);

-- Order items: situacao 'A' active, 'P' paused, 'C' concluded.
CREATE SEQUENCE zunda_pcp.sq_item_tabela_pcp;
CREATE TABLE zunda_pcp.item_tabela_pcp (
    id_item_tabela_pcp    integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_item_tabela_pcp'),
    id_tabela_pcp         integer NOT NULL,
    sequencial_produto    integer NOT NULL,
    quantidade_produzir   numeric(14,3),               -- kg, or pieces for products in units
    percentual_tolerancia numeric(7,3) DEFAULT 0,
    quantidade_produzida  numeric(14,3) DEFAULT 0,
    situacao              varchar(1) DEFAULT 'A' CHECK (situacao IN ('A', 'P', 'C'))
);
ALTER SEQUENCE zunda_pcp.sq_item_tabela_pcp OWNED BY zunda_pcp.item_tabela_pcp.id_item_tabela_pcp;
CREATE INDEX ix_item_tabela_pcp ON zunda_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Manual production entries of an order and product (a label is refused once one exists).
CREATE SEQUENCE zunda_pcp.sq_producao_manual;
CREATE TABLE zunda_pcp.producao_manual (
    id_producao_manual integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_producao_manual'),
    id_tabela_pcp      integer NOT NULL,
    sequencial_produto integer NOT NULL,
    quantidade         numeric(14,3),
    data_criacao       timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario_criacao    varchar(128) DEFAULT current_user
);
ALTER SEQUENCE zunda_pcp.sq_producao_manual OWNED BY zunda_pcp.producao_manual.id_producao_manual;
CREATE INDEX ix_producao_manual ON zunda_pcp.producao_manual (id_tabela_pcp, sequencial_produto);

-- Lot numbers.
CREATE SEQUENCE zunda_pcp.sq_parametro_lote;
CREATE TABLE zunda_pcp.parametro_lote (
    id_parametro_lote integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_parametro_lote'),
    numero_lote       numeric(14) NOT NULL,
    codigo_empresa    integer,
    descricao         varchar(80),
    CONSTRAINT uk_parametro_lote UNIQUE (numero_lote, codigo_empresa)
);
ALTER SEQUENCE zunda_pcp.sq_parametro_lote OWNED BY zunda_pcp.parametro_lote.id_parametro_lote;

-- Box-number parameters per company.
CREATE TABLE zunda_pcp.parametro_numero_etiqueta (
    codigo_empresa       integer PRIMARY KEY,
    imprime_empresa      integer DEFAULT 0,            -- 1 = append the factory code as '000'
    formato_numero_caixa varchar(30)                   -- to_char format; empty = '00000000'
);

-- Traced reception items (raw material whose production is followed by weight).
CREATE SEQUENCE zunda_pcp.sq_recepcao_item_rastreado;
CREATE TABLE zunda_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_recepcao_item_rastreado'),
    id_recepcao_produto        integer NOT NULL,
    sequencial_produto         integer NOT NULL,
    peso                       numeric(12,3),
    ignorar_recepcao           integer DEFAULT 0
);
ALTER SEQUENCE zunda_pcp.sq_recepcao_item_rastreado OWNED BY zunda_pcp.recepcao_item_rastreado.id_recepcao_item_rastreado;

-- Entry lots: one box (or piece) in stock. Quarters point to the lots of their pieces.
-- usuario_criacao defaults to the database user (the label generator's insert does not name it).
-- codigo_almoxarifado is the lot's own warehouse (NULL = the material's).
-- Deleting a lot leaves its motive in lote_entrada_exclusao (trigger of pkg_lote_entrada).
CREATE SEQUENCE zunda_pcp.sq_lote_entrada;
CREATE SEQUENCE zunda_pcp.sq_numero_caixa;
CREATE TABLE zunda_pcp.lote_entrada (
    id_lote_entrada           integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_lote_entrada'),
    numero_caixa              varchar(30),
    expedido                  integer DEFAULT 0,
    cancelado                 integer DEFAULT 0,
    data_producao             date,
    usuario_criacao           varchar(128) DEFAULT current_user,
    data_criacao              timestamp DEFAULT LOCALTIMESTAMP,
    id_tabela_pcp             integer,
    id_parametro_lote         integer,
    id_gancheira              integer,
    id_item_pedido_lote       integer,
    segunda_via               integer DEFAULT 0,
    reprocessamento           integer DEFAULT 0,
    sequencial_produto        integer,
    codigo_almoxarifado       integer,
    peso                      numeric(12,3),
    tipo_movimento            numeric(6),
    especie_movimento         varchar(10),
    data_validade             date,
    quantidade                integer,
    tipo_embalagem            varchar(20),
    tara_total                numeric(12,3),
    reimpressao               integer DEFAULT 0,
    producao                  integer DEFAULT 0,
    tara_embalagem            numeric(12,3),
    tara_caixa                numeric(12,3),
    id_idioma                 integer,
    id_item_tabela_pcp        integer,
    data_impressa             date,
    data_abate                date,
    id_lote_anterior          integer,
    data_congelamento         timestamp,
    sexo                      varchar(1),
    codigo_sif                varchar(20),
    id_local_producao         integer,
    id_linha_producao         integer,
    id_ordem_venda            integer,
    id_pallet                 integer,
    nome_terminal             varchar(60),
    peso_padrao_real          numeric(12,3),
    id_processo               integer,
    agruparprocesso           varchar(30),
    utiliza_processo_producao integer DEFAULT 0,
    qtde_vara                 numeric(10),
    id_recipiente_industrial  integer,
    tara_total_vara           numeric(12,3),
    peso_recipiente           numeric(12,3),
    id_recepcao_origem        integer,
    id_rastreio_origem        integer
);
ALTER SEQUENCE zunda_pcp.sq_lote_entrada OWNED BY zunda_pcp.lote_entrada.id_lote_entrada;
CREATE INDEX ix_lote_entrada_caixa ON zunda_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_rastreio ON zunda_pcp.lote_entrada (id_rastreio_origem);
CREATE INDEX ix_lote_entrada_anterior ON zunda_pcp.lote_entrada (id_lote_anterior);

-- Motive of every deleted lot (an unprinted label undone, or a plain delete).
CREATE SEQUENCE zunda_pcp.sq_lote_entrada_exclusao;
CREATE TABLE zunda_pcp.lote_entrada_exclusao (
    id_lote_entrada_exclusao integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_lote_entrada_exclusao'),
    id_lote_entrada          integer NOT NULL,
    numero_caixa             varchar(30),
    sequencial_produto       integer,
    peso                     numeric(12,3),
    cancelando_impressao     integer NOT NULL,          -- 1 = undo of a label that was not printed
    motivo                   varchar(4000),
    data_exclusao            timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario_exclusao         varchar(128) NOT NULL DEFAULT current_user
);
ALTER SEQUENCE zunda_pcp.sq_lote_entrada_exclusao OWNED BY zunda_pcp.lote_entrada_exclusao.id_lote_entrada_exclusao;

-- Pieces of a box per slaughter lot.
CREATE SEQUENCE zunda_pcp.sq_lote_entrada_lote_abate;
CREATE TABLE zunda_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_lote_entrada_lote_abate'),
    id_lote_entrada            integer NOT NULL,
    id_lote_abate              integer NOT NULL,
    quantidade_peca            integer NOT NULL DEFAULT 0,
    CONSTRAINT uk_lote_entrada_lote_abate UNIQUE (id_lote_entrada, id_lote_abate)
);
ALTER SEQUENCE zunda_pcp.sq_lote_entrada_lote_abate OWNED BY zunda_pcp.lote_entrada_lote_abate.id_lote_entrada_lote_abate;

-- Lot current account: stock movements of a lot (pkg_conta_corrente_lote.incluir).
CREATE SEQUENCE zunda_pcp.sq_conta_corrente_lote;
CREATE TABLE zunda_pcp.conta_corrente_lote (
    id_conta_corrente_lote integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_conta_corrente_lote'),
    id_lote_entrada        integer NOT NULL,
    id_documento           integer,
    sequencial_produto     integer,
    codigo_almoxarifado    integer,
    numero_caixa           varchar(30),
    data_producao          date,
    peso                   numeric(12,3),
    id_lote_entrada_origem integer,
    tipo_movimento         numeric(6),
    especie_movimento      varchar(10),
    entrada_saida          varchar(1) NOT NULL CHECK (entrada_saida IN ('E', 'S')),
    quantidade             numeric(10) NOT NULL DEFAULT 0,
    data_criacao           timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario_criacao        varchar(128) NOT NULL DEFAULT current_user
);
ALTER SEQUENCE zunda_pcp.sq_conta_corrente_lote OWNED BY zunda_pcp.conta_corrente_lote.id_conta_corrente_lote;
CREATE INDEX ix_conta_corrente_lote ON zunda_pcp.conta_corrente_lote (id_lote_entrada, data_criacao);

CREATE TABLE zunda_pcp.etiqueta_interna (
    id_etiqueta_interna integer PRIMARY KEY,
    id_lote_entrada     integer,
    descricao           varchar(120)
);

-- Second copies printed.
CREATE SEQUENCE zunda_pcp.sq_segunda_via;
CREATE TABLE zunda_pcp.segunda_via (
    id_segunda_via        integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_segunda_via'),
    id_lote_entrada       integer,
    id_motivo_segunda_via numeric(6),
    estacao               varchar(60),
    data_criacao          timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario_criacao       varchar(128) NOT NULL DEFAULT current_user
);
ALTER SEQUENCE zunda_pcp.sq_segunda_via OWNED BY zunda_pcp.segunda_via.id_segunda_via;

-- Shelves: tipo_prateleira 'P' holds one product, 'A' loose boxes (no product); positions in
-- item_prateleira by ordem.
CREATE SEQUENCE zunda_pcp.sq_prateleira;
CREATE TABLE zunda_pcp.prateleira (
    id_prateleira      integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_prateleira'),
    tipo_prateleira    varchar(1) NOT NULL CHECK (tipo_prateleira IN ('P', 'A')),
    sequencial_produto integer,
    corredor           integer NOT NULL,
    numero_prateleira  integer NOT NULL,
    descricao          varchar(80)
);
ALTER SEQUENCE zunda_pcp.sq_prateleira OWNED BY zunda_pcp.prateleira.id_prateleira;

CREATE SEQUENCE zunda_pcp.sq_item_prateleira;
CREATE TABLE zunda_pcp.item_prateleira (
    id_item_prateleira integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_item_prateleira'),
    id_prateleira      integer NOT NULL,
    ordem              integer NOT NULL,
    id_lote_entrada    integer,                          -- NULL = free position
    CONSTRAINT uk_item_prateleira UNIQUE (id_prateleira, ordem)
);
ALTER SEQUENCE zunda_pcp.sq_item_prateleira OWNED BY zunda_pcp.item_prateleira.id_item_prateleira;
CREATE INDEX ix_item_prateleira_lote ON zunda_pcp.item_prateleira (id_lote_entrada);

CREATE SEQUENCE zunda_pcp.sq_producao_automatica;
CREATE TABLE zunda_pcp.producao_automatica (
    id_producao_automatica integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_producao_automatica'),
    id_linha_producao      integer,
    id_pre_etiqueta        numeric(14),
    id_lote_entrada        integer,
    data_producao          date,
    data_criacao           timestamp DEFAULT LOCALTIMESTAMP,
    usuario_criacao        varchar(128) DEFAULT current_user,
    string_plc             varchar(4000),
    mensagem_erro          varchar(4000),
    id_tabela_pcp          integer,
    origem_automatica      integer DEFAULT 0
);
ALTER SEQUENCE zunda_pcp.sq_producao_automatica OWNED BY zunda_pcp.producao_automatica.id_producao_automatica;

-- Pieces a half carcass is quartered into at the chamber opening (origem matches the piece digit of
-- the carcass bar code: 1 Traseiro, 2 Ponta de Agulha, 3 Dianteiro). percentual_peso is the share of
-- the half carcass's net weight. Without rows, a side is one piece (origem 0) of its whole weight.
CREATE TABLE zunda_pcp.peca_quarteio (
    origem             integer PRIMARY KEY CHECK (origem BETWEEN 1 AND 9),
    descricao          varchar(60) NOT NULL,
    percentual_peso    numeric(7,3) NOT NULL CHECK (percentual_peso > 0 AND percentual_peso <= 100),
    sequencial_produto integer
);

-- Quarters of a half carcass. origem 'H' chamber-opening weighing, 'E' expedition, 'R' product
-- reception, 'G' hook. data_estorno NULL = in force.
CREATE SEQUENCE zunda_pcp.sq_quarteio;
CREATE TABLE zunda_pcp.quarteio (
    id_quarteio                  integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_quarteio'),
    id_registro_abate            bigint NOT NULL,
    banda                        integer NOT NULL CHECK (banda IN (1, 2)),
    peca                         integer NOT NULL DEFAULT 0,   -- zunda_pcp.peca_quarteio.origem; 0 whole side
    id_lote_entrada              integer,
    id_hist_abertura_camara_item integer,
    origem                       varchar(1) NOT NULL CHECK (origem IN ('H', 'E', 'R', 'G')),
    peso                         numeric(12,3),
    data_criacao                 timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    usuario_criacao              varchar(128) NOT NULL DEFAULT current_user,
    data_estorno                 timestamp,
    usuario_estorno              varchar(128),
    -- A reversal moves the lot here: id_lote_entrada is cleared so the checks that join a side's quarters
    -- to their lots (shipped/boned) no longer see the cancelled lot of an undone weighing.
    id_lote_entrada_estornado    integer
);
ALTER SEQUENCE zunda_pcp.sq_quarteio OWNED BY zunda_pcp.quarteio.id_quarteio;
CREATE INDEX ix_quarteio_registro ON zunda_pcp.quarteio (id_registro_abate, banda);
CREATE INDEX ix_quarteio_item ON zunda_pcp.quarteio (id_hist_abertura_camara_item);
CREATE INDEX ix_quarteio_lote ON zunda_pcp.quarteio (id_lote_entrada);
CREATE INDEX ix_quarteio_usuario ON zunda_pcp.quarteio (usuario_criacao, id_quarteio) WHERE data_estorno IS NULL;
-- A side is quartered at most once at a time (reversed quarters do not count).
CREATE UNIQUE INDEX uk_quarteio_peca_ativa ON zunda_pcp.quarteio (id_registro_abate, banda, peca)
    WHERE data_estorno IS NULL;

-- Scale models.
CREATE SEQUENCE zunda_pcp.sq_balanca;
CREATE TABLE zunda_pcp.balanca (
    id_balanca                 integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_balanca'),
    nome_modelo_balanca        varchar(60) NOT NULL,
    rotina                     varchar(1),
    forma_envio_peso           integer,
    posicao_inicio_seq_pesagem integer,
    tamanho_seq_pesagem        integer
);
ALTER SEQUENCE zunda_pcp.sq_balanca OWNED BY zunda_pcp.balanca.id_balanca;

CREATE SEQUENCE zunda_pcp.sq_antena_rfid;
CREATE TABLE zunda_pcp.antena_rfid (
    id_antena_rfid integer PRIMARY KEY DEFAULT nextval('zunda_pcp.sq_antena_rfid'),
    descricao      varchar(80) NOT NULL
);
ALTER SEQUENCE zunda_pcp.sq_antena_rfid OWNED BY zunda_pcp.antena_rfid.id_antena_rfid;
