-- Schemas zunda (configuration, permissions, error wording), zunda_fis (companies, accounting
-- inconsistencies), zunda_rh (employees), zunda_ven (entities, products, label layouts), zunda_mat
-- (chambers, storage, materials).
--
-- Type conventions of the whole database:
--   * ids are integer, except zunda_pec.registro_abate.id_registro_abate, which is bigint because the
--     carcass bar code carries 13 digits for it;
--   * weights are numeric(12,3) in kg; pH is numeric(5,2); percentages numeric(7,3);
--   * flags are integer 0/1 (NULL reads as 0 wherever the statements wrap them in nvl/COALESCE);
--   * day-only dates (slaughter, production, expiry and printing dates) are of type date: the day is
--     the value, and comparing with a date or a timestamp parameter works without truncation;
--   * moments (closing, opening, collection, write-off, creation) are timestamp without time zone on
--     the server clock (LOCALTIMESTAMP).
-- Foreign keys follow the joins of the statements; columns where 0 means "none" carry no foreign key
-- (see the comment at each).

-- zunda -------------------------------------------------------------------------------------------

-- Plant configuration: exactly one row (the library reads a column by name from the first row).
CREATE TABLE zunda.config_zunda (
    id_config_zunda             integer PRIMARY KEY DEFAULT 1 CHECK (id_config_zunda = 1),
    gerar_estoque_abate         varchar(1),          -- 'A' = weigh chilled half carcasses on the pH screen
    utiliza_peso_abate_quarteio numeric(1) DEFAULT 0 -- 1 = confirm the slaughter weight instead of weighing
);

-- Rights of a database user on the screens: 1 forbids inserting, changing or deleting. No row =
-- nothing forbidden (the get_no_* functions return NULL).
CREATE TABLE zunda.permissao_usuario (
    usuario   varchar(128) PRIMARY KEY,               -- database user name as current_user gives it
    no_insert integer NOT NULL DEFAULT 0 CHECK (no_insert IN (0, 1)),
    no_update integer NOT NULL DEFAULT 0 CHECK (no_update IN (0, 1)),
    no_delete integer NOT NULL DEFAULT 0 CHECK (no_delete IN (0, 1))
);

-- Companies a database user may see. A user without any row sees every company.
CREATE TABLE zunda.usuario_empresa (
    usuario        varchar(128) NOT NULL,
    codigo_empresa integer NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- Operator wording of constraint violations, by constraint name (pkg_erro.mensagem_erro).
CREATE TABLE zunda.mensagem_restricao (
    nome_restricao varchar(128) PRIMARY KEY,
    mensagem       varchar(500) NOT NULL
);

-- zunda_fis ---------------------------------------------------------------------------------------

CREATE TABLE zunda_fis.empresa (
    codigo_empresa integer PRIMARY KEY,
    razao_social   varchar(120) NOT NULL,
    logotipo       bytea,                              -- image (PNG/BMP); NULL = no logo
    sif            varchar(20)                         -- federal inspection service number, a code
);

-- Inconsistencies of the last failed on-line accounting run, as the error screen lists them.
CREATE SEQUENCE zunda_fis.sq_inconsistencia_contabilizacao;
CREATE TABLE zunda_fis.inconsistencia_contabilizacao (
    id_inconsistencia_contabilizacao integer PRIMARY KEY
        DEFAULT nextval('zunda_fis.sq_inconsistencia_contabilizacao'),
    codigo_empresa integer,
    data           timestamp,
    chave          varchar(100),
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro text,
    usuario        varchar(128) DEFAULT current_user
);
ALTER SEQUENCE zunda_fis.sq_inconsistencia_contabilizacao
    OWNED BY zunda_fis.inconsistencia_contabilizacao.id_inconsistencia_contabilizacao;

-- Log the accounting run writes (in its own committed transaction, as the run fails afterwards with an
-- error text holding CTB_ONLINE). grava_inconsistencia copies the user's pending entries into
-- inconsistencia_contabilizacao; zera_inconsistencia marks them processed.
CREATE SEQUENCE zunda_fis.sq_inconsistencia_contabil_log;
CREATE TABLE zunda_fis.inconsistencia_contabil_log (
    id_inconsistencia_contabil_log integer PRIMARY KEY
        DEFAULT nextval('zunda_fis.sq_inconsistencia_contabil_log'),
    usuario        varchar(128) NOT NULL DEFAULT current_user,
    codigo_empresa integer,
    data           timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    chave          varchar(100),
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro text NOT NULL,
    processado     integer NOT NULL DEFAULT 0 CHECK (processado IN (0, 1))
);
ALTER SEQUENCE zunda_fis.sq_inconsistencia_contabil_log
    OWNED BY zunda_fis.inconsistencia_contabil_log.id_inconsistencia_contabil_log;
CREATE INDEX ix_inconsistencia_log_usuario ON zunda_fis.inconsistencia_contabil_log (usuario, processado);

-- zunda_ven ---------------------------------------------------------------------------------------

CREATE SEQUENCE zunda_ven.sq_entidade;
CREATE TABLE zunda_ven.entidade (
    id_entidade     integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_entidade'),
    codigo_entidade integer NOT NULL,                  -- code typed by the operator
    nome            varchar(120) NOT NULL,
    CONSTRAINT uk_entidade_codigo UNIQUE (codigo_entidade)
);
ALTER SEQUENCE zunda_ven.sq_entidade OWNED BY zunda_ven.entidade.id_entidade;

-- Product grouping: product -> group -> family; the family's raw materials carry the yields.
CREATE TABLE zunda_ven.familia_produto (
    id_familia_produto integer PRIMARY KEY,
    descricao          varchar(80) NOT NULL
);
CREATE TABLE zunda_ven.grupo_produto (
    id_grupo_produto   integer PRIMARY KEY,
    id_familia_produto integer,
    descricao          varchar(80) NOT NULL
);

CREATE SEQUENCE zunda_ven.sq_produto;
CREATE TABLE zunda_ven.produto (
    sequencial_produto integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_produto'),
    codigo_produto     integer NOT NULL,               -- printed to_char(codigo_produto, '00000')
    descricao          varchar(120) NOT NULL,
    unidade_medida     varchar(3) NOT NULL DEFAULT 'KG',  -- 'KG' weighed, 'U' units
    id_grupo_produto   integer,
    CONSTRAINT uk_produto_codigo UNIQUE (codigo_produto)
);
ALTER SEQUENCE zunda_ven.sq_produto OWNED BY zunda_ven.produto.sequencial_produto;

-- Product description per label language.
CREATE SEQUENCE zunda_ven.sq_produto_pcp;
CREATE TABLE zunda_ven.produto_pcp (
    id_produto_pcp     integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_produto_pcp'),
    sequencial_produto integer NOT NULL,
    id_idioma          integer NOT NULL,               -- 1 Portuguese, 2 Spanish, 3 English
    descricao          varchar(200) NOT NULL,
    CONSTRAINT uk_produto_pcp UNIQUE (sequencial_produto, id_idioma)
);
ALTER SEQUENCE zunda_ven.sq_produto_pcp OWNED BY zunda_ven.produto_pcp.id_produto_pcp;

-- Product receptions (traced raw material coming into production).
CREATE SEQUENCE zunda_ven.sq_recepcao_produto;
CREATE TABLE zunda_ven.recepcao_produto (
    id_recepcao_produto integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_recepcao_produto'),
    codigo_empresa      integer,
    data_recepcao       timestamp NOT NULL DEFAULT LOCALTIMESTAMP,
    documento           varchar(60)
);
ALTER SEQUENCE zunda_ven.sq_recepcao_produto OWNED BY zunda_ven.recepcao_produto.id_recepcao_produto;

-- Label and export layouts. novo_layout 1 = ZPL layout (layout_etiqueta*) filled from the named
-- parameters of sql; 0 = field layout built from layout_exp_registro/layout_exp_campo over sql.
-- Column names must not repeat those of zunda_pec.parametros (a statement joins both unqualified).
CREATE SEQUENCE zunda_ven.sq_layout_exp;
CREATE TABLE zunda_ven.layout_exp (
    id_layout_exp          integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_layout_exp'),
    descricao              varchar(120) NOT NULL,
    sql                    text,
    novo_layout            integer DEFAULT 0,
    layout_etiqueta        text,                       -- ZPL, 203 dpi
    layout_etiqueta_300dpi text,
    layout_etiqueta_600dpi text,
    ativo                  integer DEFAULT 1,
    prefixo                varchar(20),
    extensao               varchar(10),
    tipo                   varchar(1),                 -- 'E' label, 'X' export file
    id_idioma              integer,
    data_utilizacao        timestamp,                  -- last use (pkg_layout_exp.setar_data_utilizacao)
    usuario_utilizacao     varchar(128),
    quantidade_utilizacao  integer NOT NULL DEFAULT 0
);
ALTER SEQUENCE zunda_ven.sq_layout_exp OWNED BY zunda_ven.layout_exp.id_layout_exp;

CREATE SEQUENCE zunda_ven.sq_layout_exp_registro;
CREATE TABLE zunda_ven.layout_exp_registro (
    id_layout_exp_registro integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_layout_exp_registro'),
    id_layout_exp          integer NOT NULL,
    ordem                  integer NOT NULL,           -- output line
    fixo                   integer DEFAULT 0,          -- 1 = fixed-width fields
    CONSTRAINT uk_layout_exp_registro UNIQUE (id_layout_exp, ordem)
);
ALTER SEQUENCE zunda_ven.sq_layout_exp_registro OWNED BY zunda_ven.layout_exp_registro.id_layout_exp_registro;

CREATE SEQUENCE zunda_ven.sq_layout_exp_campo;
CREATE TABLE zunda_ven.layout_exp_campo (
    id_layout_exp_campo    integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_layout_exp_campo'),
    id_layout_exp_registro integer NOT NULL,
    ordem                  integer NOT NULL,
    tipo                   varchar(1),                 -- 'V' data column, 'U' unicode value, other = constant
    formato                varchar(60),
    tamanho                integer,
    conteudo               varchar(4000),
    nome                   varchar(60),
    elimina_espaco_vazio   integer DEFAULT 0,
    CONSTRAINT uk_layout_exp_campo UNIQUE (id_layout_exp_registro, ordem)
);
ALTER SEQUENCE zunda_ven.sq_layout_exp_campo OWNED BY zunda_ven.layout_exp_campo.id_layout_exp_campo;

-- zunda_rh ----------------------------------------------------------------------------------------

-- Employees and their rights. username is the database user (upper case, as the operators' roles).
CREATE SEQUENCE zunda_rh.sq_funcionario;
CREATE TABLE zunda_rh.funcionario (
    id_funcionario               integer PRIMARY KEY DEFAULT nextval('zunda_rh.sq_funcionario'),
    id_entidade                  integer NOT NULL,
    username                     varchar(128),
    inspetor_qualidade           integer NOT NULL DEFAULT 0,
    permite_baixa_carcaca_manual integer DEFAULT 0,
    permite_impressao_2_via      integer DEFAULT 0,
    CONSTRAINT uk_funcionario_entidade UNIQUE (id_entidade),
    CONSTRAINT uk_funcionario_username UNIQUE (username)
);
ALTER SEQUENCE zunda_rh.sq_funcionario OWNED BY zunda_rh.funcionario.id_funcionario;

-- zunda_mat ---------------------------------------------------------------------------------------

CREATE SEQUENCE zunda_mat.sq_camara;
CREATE TABLE zunda_mat.camara (
    id_camara      integer PRIMARY KEY DEFAULT nextval('zunda_mat.sq_camara'),
    codigo_camara  integer NOT NULL,                  -- code typed by the operator
    descricao      varchar(80) NOT NULL,
    codigo_empresa integer,
    camara_maturacao integer NOT NULL DEFAULT 0,      -- 1 = maturation chamber: new histories start matured
    CONSTRAINT uk_camara_codigo UNIQUE (codigo_camara)
);
ALTER SEQUENCE zunda_mat.sq_camara OWNED BY zunda_mat.camara.id_camara;

-- Closing and opening of a chamber, as the chamber's controller records them. Chamber histories take
-- their closing/opening moments and sequences from here.
CREATE SEQUENCE zunda_mat.sq_camara_evento;
CREATE TABLE zunda_mat.camara_evento (
    id_camara_evento integer PRIMARY KEY DEFAULT nextval('zunda_mat.sq_camara_evento'),
    id_camara        integer NOT NULL,
    tipo_evento      varchar(1) NOT NULL CHECK (tipo_evento IN ('F', 'A')),  -- F closing, A opening
    data_hora        timestamp NOT NULL,
    sequencia        integer NOT NULL
);
ALTER SEQUENCE zunda_mat.sq_camara_evento OWNED BY zunda_mat.camara_evento.id_camara_evento;
CREATE INDEX ix_camara_evento ON zunda_mat.camara_evento (id_camara, tipo_evento, data_hora);

CREATE SEQUENCE zunda_mat.sq_endereco_almoxarifado;
CREATE TABLE zunda_mat.endereco_almoxarifado (
    id_endereco_almoxarifado integer PRIMARY KEY DEFAULT nextval('zunda_mat.sq_endereco_almoxarifado'),
    id_camara                integer NOT NULL,
    codigo_almoxarifado      integer,
    descricao                varchar(80) NOT NULL     -- rail/position inside the chamber
);
ALTER SEQUENCE zunda_mat.sq_endereco_almoxarifado OWNED BY zunda_mat.endereco_almoxarifado.id_endereco_almoxarifado;
CREATE INDEX ix_endereco_camara ON zunda_mat.endereco_almoxarifado (id_camara);

-- Stock parameters per warehouse.
CREATE TABLE zunda_mat.parametro_materiais (
    codigo_almoxarifado  integer PRIMARY KEY,
    dias_futuros_estoque integer DEFAULT 0            -- days a production date may lie ahead of today
);

-- Materials: the stock side of a product, with its default warehouse.
CREATE SEQUENCE zunda_mat.sq_material;
CREATE TABLE zunda_mat.material (
    id_material         integer PRIMARY KEY DEFAULT nextval('zunda_mat.sq_material'),
    sequencial_produto  integer NOT NULL,
    codigo_almoxarifado integer,
    CONSTRAINT uk_material_produto UNIQUE (sequencial_produto)
);
ALTER SEQUENCE zunda_mat.sq_material OWNED BY zunda_mat.material.id_material;

-- Raw materials of a product family with their yield (product -> group -> family -> this -> material).
CREATE SEQUENCE zunda_ven.sq_familia_materia_prima;
CREATE TABLE zunda_ven.familia_materia_prima (
    id_familia_materia_prima integer PRIMARY KEY DEFAULT nextval('zunda_ven.sq_familia_materia_prima'),
    id_familia_produto       integer NOT NULL,
    id_material              integer NOT NULL,
    percentual_rendimento    numeric(7,3)             -- yield in % of the raw material's weight
);
ALTER SEQUENCE zunda_ven.sq_familia_materia_prima OWNED BY zunda_ven.familia_materia_prima.id_familia_materia_prima;
