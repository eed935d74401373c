#include "ph/U_DigitacaoPH.h"
#include "db/ShortDateFormat.h"

#include <cmath>
#include <memory>
#include <utility>

#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Database.h"
#include "db/QueryTableModel.h"
#include "forms/C_DetailGrid5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/DigitacaoPHFactory.h"
#include "library/U_ZUNDA.h"

using zunda::guarded;
using zunda::db::FieldType;
using zunda::db::Query;
using zunda::db::Variant;

// The library's entry point opens this list.
QDialog* zunda::criarDigitacaoPH(QWidget* parent)
{
    return new TF_DigitacaoPH(parent);
}

namespace zunda {

namespace {
DigitacaoPHDetalheFactory g_detalhe = criarDigitacaoPHDetalhe;
PlanilhaPreenchidaFactory g_planilha = nullptr;
} // namespace

DigitacaoPHDetalheFactory registerDigitacaoPHDetalheFactory(DigitacaoPHDetalheFactory factory)
{
    return std::exchange(g_detalhe, factory);
}

PlanilhaPreenchidaFactory registerPlanilhaPreenchidaFactory(PlanilhaPreenchidaFactory factory)
{
    return std::exchange(g_planilha, factory);
}

DigitacaoPHDetalheFactory digitacaoPHDetalheFactory()
{
    return g_detalhe;
}

PlanilhaPreenchidaFactory planilhaPreenchidaFactory()
{
    return g_planilha;
}

} // namespace zunda

namespace {

const char* const kMainTable = R"SQL(select /*PRG# 8010*/ h.*,
       l.descricao descricao_linha,
       c.codigo_camara, c.descricao descricao_camara,
       e.codigo_entidade, e.nome nome_entidade,
       0 imprimir
  from zunda_pec.historico_abertura_camara h
  join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
  join zunda_mat.camara c on c.id_camara = h.id_camara
  left join zunda_ven.entidade e on e.id_entidade = h.id_entidade_funcionario
 where h.Id_Linha_Producao = :id_linha_producao
   and h.Data_Abate = :data_abate
 order by c.codigo_camara)SQL";

const char* const kModifySQL = R"SQL(update /*PRG# 8010*/ ZUNDA_PEC.HISTORICO_ABERTURA_CAMARA set
  ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO,
  ID_CAMARA = :ID_CAMARA,
  ID_ENTIDADE_FUNCIONARIO = :ID_ENTIDADE_FUNCIONARIO,
  DATA_ABATE = :DATA_ABATE,
  DATA_FECHAMENTO_CAMARA = :DATA_FECHAMENTO_CAMARA,
  DATA_ABERTURA_CAMARA = :DATA_ABERTURA_CAMARA,
  SEQUENCIA_FECHAMENTO = :SEQUENCIA_FECHAMENTO,
  SEQUENCIA_ABERTURA = :SEQUENCIA_ABERTURA,
  MATURACAO = :MATURACAO,
  DATA_INICIO_COLETA = :DATA_INICIO_COLETA,
  DATA_FIM_COLETA = :DATA_FIM_COLETA,
  DATA_LIBERACAO = :DATA_LIBERACAO,
  USUARIO_LIBERACAO = :USUARIO_LIBERACAO,
  LIBERADA = :LIBERADA
where
  ID_HISTORICO_ABERTURA_CAMARA = :OLD_ID_HISTORICO_ABERTURA_CAMARA)SQL";

// Active slaughter lines of the companies the operator may see, the session's company first.
const char* const kLinhaProducao =
    R"SQL(select /*PRG# 8010*/ l.id_linha_producao, l.codigo_empresa, l.descricao descricao,
       case l.codigo_empresa when pkg_zunda.get_empresa() then 1 else 2 end campo_ordem,
       p.utiliza_liberacao_camara, pc.bloqueia_quarteio_pesagem_conf
  from zunda_pcp.linha_producao l
  join zunda_fis.empresa e on e.codigo_empresa = l.codigo_empresa
  join zunda_pec.parametros p on p.codigo_empresa = l.codigo_empresa
  join zunda_pcp.parametros pc on pc.codigo_empresa = l.codigo_empresa
 where L.ATIVA =1
   and l.tipo_processo = 'M'
   and zunda.permissao_empresa( e.codigo_empresa) = 1
 order by campo_ordem, descricao)SQL";

// Entry lots of the quarters of a history's sides; item 0 means every item of the history.
const char* const kValidaRegistroExpedidos = R"SQL(select /*PRG# 8010*/ le.expedido, le.cancelado
  from zunda_pec.historico_abertura_camara_item i
  join zunda_pcp.quarteio q on i.id_registro_abate = q.id_registro_abate and q.banda = i.banda
  join zunda_pcp.lote_entrada le on le.id_lote_entrada  = q.id_lote_entrada
 where i.id_historico_abertura_camara = :id_historico_abertura_camara
   and i.id_hist_abertura_camara_item = case when :id_hist_abertura_camara_item = 0
                                             then i.id_hist_abertura_camara_item
                                             else :id_hist_abertura_camara_item end)SQL";

// Slaughter records stored in the chamber (side A or side B) slaughtered on or after a date.
const char* const kValidaRegistrosLiberados = R"SQL(SELECT /*PRG# 8010*/ R.ID_REGISTRO_ABATE
  FROM ZUNDA_PEC.REGISTRO_ABATE R
  JOIN ZUNDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
 WHERE E.ID_CAMARA = :ID_CAMARA
   AND R.DATA_ABATE >= :DATA_ABATE
UNION ALL
SELECT /*PRG# 8010*/ R.ID_REGISTRO_ABATE
  FROM ZUNDA_PEC.REGISTRO_ABATE R
  JOIN ZUNDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B
 WHERE E.ID_CAMARA = :ID_CAMARA
   AND R.DATA_ABATE >= :DATA_ABATE)SQL";

// The histories marked for printing (key 0 of the IN-list work rows).
const char* const kRelatorio =
    R"SQL(select /*PRG# 8010*/ h.id_historico_abertura_camara, h.id_linha_producao, h.id_camara,
       h.id_entidade_funcionario, h.data_abate,
       h.data_abertura_camara data,
       to_char(h.data_fechamento_camara, 'DD/MM/YYYY HH24:MI:SS') data_fechamento_camara,
       to_char(h.data_abertura_camara, 'DD/MM/YYYY HH24:MI:SS') data_abertura_camara,
       h.sequencia_fechamento, h.sequencia_abertura, h.maturacao,
       l.descricao descricao_linha, c.codigo_camara, c.descricao descricao_camara, e.codigo_entidade,
       coalesce(e.nome, ' ') nome_entidade,
       emp.codigo_empresa || ' - ' || emp.razao_social empresa,
       'Serviço de Inspeção Federal - SIF ' || emp.sif sif,
       p.observacao_checagem_ph
  from zunda_pec.historico_abertura_camara h
  join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
  join zunda_mat.camara c on c.id_camara = h.id_camara
  join zunda_fis.empresa emp on emp.codigo_empresa = l.codigo_empresa
  left join zunda_ven.entidade e on e.id_entidade = h.id_entidade_funcionario
  left join zunda_pec.parametros p on p.codigo_empresa = l.codigo_empresa
 where h.id_historico_abertura_camara IN (SELECT numero FROM zunda.clausula_in WHERE chave = 0)
 order by descricao_camara)SQL";

// The half carcasses of one history: its items with pH and status (filled sheet), or the chamber's
// slaughter records of the day as side A and side B without pH (collection sheet). The print dialog
// replaces the markers with the sort order.
const char* const kRelatorioItem =
    R"SQL(select /*PRG# 8010*/ x.lote_seq_banda, x.numero_dia, x.valor_ph, x.status, x.lote, x.sequencia_abate,
       c.id_camara, c.codigo_camara, c.descricao descricao_camara,
       count(*) over (partition by c.id_camara, x.status) total_cabecas
  from (select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-' ||
               case i.banda when 1 then 'A' else 'B' end lote_seq_banda,
               d.numero_dia, i.valor_ph, i.resultado_classificacao status,
               to_char(la.sequencia, 'FM00') lote,
               to_char(r.sequencia_abate, 'FM0000') || case i.banda when 1 then 'A' else 'B' end sequencia_abate
          from zunda_pec.historico_abertura_camara_item i
          join zunda_pec.registro_abate r on r.id_registro_abate = i.id_registro_abate
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where i.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
           AND :preenchido = 1
        /*FILTRO2*/
        union all
        select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-A',
               d.numero_dia, cast(null as numeric), '-',
               to_char(la.sequencia, 'FM00'), to_char(r.sequencia_abate, 'FM0000') || 'A'
          from zunda_pec.registro_abate r
          join zunda_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where r.id_linha_producao = :id_linha_producao
           and r.data_abate = :data_abate
           and ea.id_camara = :id_camara
           AND :preenchido = 0
        /*FILTRO2*/
        union all
        select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-B',
               d.numero_dia, cast(null as numeric), '-',
               to_char(la.sequencia, 'FM00'), to_char(r.sequencia_abate, 'FM0000') || 'B'
          from zunda_pec.registro_abate r
          join zunda_mat.endereco_almoxarifado eb on eb.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where r.id_linha_producao = :id_linha_producao
           and r.data_abate = :data_abate
           and eb.id_camara = :id_camara
           AND :preenchido = 0
        /*FILTRO2*/
       ) x
  join zunda_mat.camara c on c.id_camara = :id_camara
/*FILTRO*/)SQL";

// The list's rows for the grids: a click on "Imprimir" runs the form's handler instead of writing the
// value itself, as that handler flips the mark and posts the row.
class ListaModel : public zunda::db::QueryTableModel
{
public:
    ListaModel(Query* query, QObject* parent, std::function<void(int row)> imprimir)
        : QueryTableModel(query, parent), m_imprimir(std::move(imprimir))
    {
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.isValid() && query() && index.column() == query()->fieldIndex(QStringLiteral("IMPRIMIR"))) {
            m_imprimir(index.row());
            return true;
        }
        return QueryTableModel::setData(index, value, role);
    }

private:
    std::function<void(int row)> m_imprimir;
};

// Runs a stored procedure with the list's tag; commits the session's open transaction afterwards when
// the routine is one of those that commit their own work.
void executaRotina(const QString& call, const std::function<void(Query&)>& params, bool commit)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(call);
    params(q);
    if (!commit) {
        q.ExecSQL();
        return;
    }
    // The routine and the commit of its work under one hold of the connection.
    zunda::db::TransactionGuard transacao(q.database());
    q.ExecSQL();
    transacao.commit();
}

bool mesmoValor(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

TF_DigitacaoPH::TF_DigitacaoPH(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_DigitacaoPH"));

    auto query = [this](const char* name, const char* sql) {
        auto* q = new Query(QStringLiteral("Data_Base"), this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().SetText(QString::fromUtf8(sql));
        return q;
    };
    MainTable->SQL().SetText(QString::fromUtf8(kMainTable));
    UPD_MainTable.ModifySQL().SetText(QString::fromUtf8(kModifySQL));
    // Until a line and a date are chosen the list is empty.
    MainTable->ParamByName(QStringLiteral("id_linha_producao")).SetDataType(FieldType::Float);
    MainTable->ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(0);
    MainTable->ParamByName(QStringLiteral("data_abate")).SetDataType(FieldType::Date);
    MainTable->ParamByName(QStringLiteral("data_abate")).Clear();
    MainTable->BeforePost = [this](Query&) { MainTableBeforePost(); };

    Q_LinhaProducao = query("Q_LinhaProducao", kLinhaProducao);
    Q_ValidaRegistroExpedidos = query("Q_ValidaRegistroExpedidos", kValidaRegistroExpedidos);
    Q_ValidaRegistrosLiberados = query("Q_ValidaRegistrosLiberados", kValidaRegistrosLiberados);
    Q_Relatorio = query("Q_Relatorio", kRelatorio);
    Q_RelatorioItem = query("Q_RelatorioItem", kRelatorioItem);

    // Tool bar: only "Preencher Planilha", the two print actions and "Sair".
    auto hideButton = [this](QWidget* button) {
        for (QAction* a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == button)
                a->setVisible(false);
    };
    hideButton(B_Novo);
    hideButton(B_Exclui);
    hideButton(B_Localiza);
    Novo1->setVisible(false);
    Exclui1->setVisible(false);
    Filtro1->setVisible(false);
    Imprime1->setVisible(false);
    connect(B_Filtro, &QToolButton::clicked, this, guarded(this, [this] { B_PrintClick(B_Filtro); }));
    connect(B_Print, &QToolButton::clicked, this, guarded(this, [this] { B_PrintClick(B_Print); }));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Filter panel.
    Panel1 = new QFrame(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(58);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QHBoxLayout(Panel1);
    fl->setContentsMargins(8, 4, 8, 4);
    auto* linhaBox = new QVBoxLayout;
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBLookupComboBox1 = new zunda::DBLookupComboBox(QStringLiteral("DBLookupComboBox1"), Panel1);
    DBLookupComboBox1->setMinimumWidth(320);
    DBLookupComboBox1->setListSource(Q_LinhaProducao, QStringLiteral("ID_LINHA_PRODUCAO"),
                                     QStringLiteral("DESCRICAO"));
    Label1->setBuddy(DBLookupComboBox1);
    linhaBox->addWidget(Label1);
    linhaBox->addWidget(DBLookupComboBox1);
    auto* dataBox = new QVBoxLayout;
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    cxDateEdit1 = new QDateEdit(Panel1);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(zunda::shortDateFormatQt());
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setMinimumWidth(120);
    cxDateEdit1->installEventFilter(this);
    Label2->setBuddy(cxDateEdit1);
    dataBox->addWidget(Label2);
    dataBox->addWidget(cxDateEdit1);
    fl->addLayout(linhaBox);
    fl->addSpacing(16);
    fl->addLayout(dataBox);
    fl->addStretch(1);
    layout->addWidget(Panel1);
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            guarded(this, [this] { DBLookupComboBox1CloseUp(); }));
    connect(cxDateEdit1, &QDateEdit::dateChanged, this,
            guarded(this, [this] { cxDateEdit1PropertiesChange(); }));

    // The grid: two banded views over the same rows.
    cxGrid1 = new QWidget(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gl = new QVBoxLayout(cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    auto* model = new ListaModel(MainTable, this, [this](int row) {
        syncCurrentRow(row);
        cxGrid1DBBandedTableView1IMPRIMIRPropertiesEditValueChanged();
    });
    auto buildView = [&](const QString& name, bool liberada) {
        auto* v = new zunda::DataGrid(name, cxGrid1);
        auto col = [&](const char* field, int band) {
            auto* c = v->addColumn(name + QString::fromLatin1(field), QString::fromLatin1(field));
            c->band = band;
            c->readOnly = true;
            return c;
        };
        auto* camara = col("DESCRICAO_CAMARA", 0);
        camara->focusable = false;
        camara->width = 260;
        auto* fechamento = col("DATA_FECHAMENTO_CAMARA", 1);
        fechamento->kind = zunda::DataGridColumn::Kind::DateTime;
        fechamento->width = 150;
        col("SEQUENCIA_FECHAMENTO", 1)->width = 90;
        auto* abertura = col("DATA_ABERTURA_CAMARA", 2);
        abertura->kind = zunda::DataGridColumn::Kind::DateTime;
        abertura->focusable = false;
        abertura->width = 150;
        auto* seqAbertura = col("SEQUENCIA_ABERTURA", 2);
        seqAbertura->focusable = false;
        seqAbertura->width = 90;
        auto* imprimir = col("IMPRIMIR", 3);
        imprimir->width = 80;
        imprimir->kind = zunda::DataGridColumn::Kind::Check;
        imprimir->readOnly = false;
        imprimir->alignment = Qt::AlignCenter;
        if (liberada) {
            auto* lib = col("LIBERADA", 3);
            lib->kind = zunda::DataGridColumn::Kind::Check;
            lib->readOnly = false;
            lib->postOnChange = true;
            lib->visible = false;
            lib->width = 80;
        }
        auto* id = col("ID_HISTORICO_ABERTURA_CAMARA", 0);
        id->visible = false;
        QFont bandFont(QStringLiteral("Tahoma"), 10, QFont::Bold);
        v->setBandHeaderStyle(bandFont, Qt::white, QColor(58, 110, 165));
        v->setBands({{QString(), false}, {QString(), true}, {QString(), true}, {QString(), false}});
        v->setSourceModel(model);
        v->setTabKeyNavigation(true);
        gl->addWidget(v);
        connect(v, &QAbstractItemView::doubleClicked, this, guarded(this, [this] { B_AlteraClick(); }));
        return v;
    };
    cxGrid1DBBandedTableView1 = buildView(QStringLiteral("cxGrid1DBBandedTableView1"), true);
    cxGrid1DBBandedTableView1LIBERADA = cxGrid1DBBandedTableView1->columnByField(QStringLiteral("LIBERADA"));
    cxGrid1DBBandedTableView2 = buildView(QStringLiteral("cxGrid1DBBandedTableView2"), false);
    cxGrid1DBBandedTableView2->hide();
    layout->addWidget(cxGrid1, 1);
    connect(cxGrid1DBBandedTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(this, [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    syncCurrentRow(current.row());
            }));
    // The grid follows the current record when the handlers move it.
    connect(MainTable, &Query::currentChanged, this, [this](int rec) {
        QItemSelectionModel* sel = cxGrid1DBBandedTableView1->selectionModel();
        if (rec >= 0 && sel->currentIndex().row() != rec) {
            const QModelIndex at = cxGrid1DBBandedTableView1->gridModel()->index(rec, 0);
            sel->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    });

    // Bottom panel: the selection buttons.
    Panel2 = new QFrame(clientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bl = new QHBoxLayout(Panel2);
    bl->setContentsMargins(4, 2, 4, 2);
    auto small = [this](const char* name, QStyle::StandardPixmap glyph) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(style()->standardIcon(glyph));
        b->setFixedSize(26, 24);
        return b;
    };
    b_SelecionarTodos = small("b_SelecionarTodos", QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = small("b_DesmarcarTodos", QStyle::SP_DialogCancelButton);
    b_InverterSelecao = small("b_InverterSelecao", QStyle::SP_BrowserReload);
    bl->addWidget(b_SelecionarTodos);
    bl->addWidget(b_DesmarcarTodos);
    bl->addWidget(b_InverterSelecao);
    bl->addStretch(1);
    layout->addWidget(Panel2);
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            guarded(this, [this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            guarded(this, [this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            guarded(this, [this] { b_InverterSelecaoClick(); }));

    resize(1093, 656 + 41);
    retranslateUi();
}

TF_DigitacaoPH::~TF_DigitacaoPH()
{
    MainTable->BeforePost = nullptr;
}

void TF_DigitacaoPH::retranslateUi()
{
    TF_EntryGrid5::retranslateUi();
    // The list's own texts exist in Portuguese only; the inherited ones follow the language.
    setWindowTitle(tr("Digitação de PH"));
    B_Altera->setText(tr("&Preencher Planilha"));
    B_Altera->setToolTip(tr("Preencher Planilha"));
    B_Filtro->setText(tr("Imprimir Planilha &Coleta"));
    B_Filtro->setToolTip(tr("Imprime Planilha Coleta"));
    B_Print->setText(tr("&Imprimir Planilha Preenchida"));
    B_Print->setToolTip(tr("Imprime Planilha Preenchida"));
    B_Pesquisa_Principal->setText(tr("Pesqui&sa"));
    // Widths in pixels as laid out for the plant's screens, wider where this machine's font needs it.
    const auto largura = [](QToolButton* b, int pixels) {
        b->setFixedWidth(
            qMax(pixels, b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 16));
    };
    largura(B_Altera, 127);
    largura(B_Filtro, 146);
    largura(B_Print, 169);
    Label1->setText(tr("Linha Produção"));
    Label2->setText(tr("Data do Abate"));
    b_SelecionarTodos->setToolTip(tr("Selecionar Todos"));
    b_DesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    b_InverterSelecao->setToolTip(tr("Inverter Seleção"));
    for (zunda::DataGrid* v : {cxGrid1DBBandedTableView1, cxGrid1DBBandedTableView2}) {
        v->setBands(
            {{QString(), false}, {tr("Fechamento"), true}, {tr("Abertura"), true}, {QString(), false}});
        const struct
        {
            const char* field;
            QString caption;
        } captions[] = {{"DESCRICAO_CAMARA", tr("Câmara")},
                        {"DATA_FECHAMENTO_CAMARA", tr("Data/Hora")},
                        {"SEQUENCIA_FECHAMENTO", tr("Sequência")},
                        {"DATA_ABERTURA_CAMARA", tr("Data/Hora")},
                        {"SEQUENCIA_ABERTURA", tr("Sequência")},
                        {"IMPRIMIR", tr("Imprimir")},
                        {"LIBERADA", tr("Liberada")}};
        for (const auto& c : captions)
            if (zunda::DataGridColumn* col = v->columnByField(QString::fromLatin1(c.field)))
                col->caption = c.caption;
        v->applyColumns();
    }
}

double TF_DigitacaoPH::linhaEscolhida() const
{
    const QVariant key = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->keyValue() : QVariant();
    return key.isNull() ? 0 : key.toDouble();
}

double TF_DigitacaoPH::dataEscolhida() const
{
    return zunda::db::dateTimeToDouble(QDateTime(cxDateEdit1->date(), QTime(0, 0)));
}

void TF_DigitacaoPH::FormShow()
{
    TF_EntryGrid5::FormShow();
    Q_LinhaProducao->Close();
    Q_LinhaProducao->Open();
    DBLookupComboBox1->reloadList();
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() > 0 ? 0 : -1);
    {
        // The locate below runs once for the date set here.
        const QSignalBlocker block(cxDateEdit1);
        cxDateEdit1->setDate(zunda::db::doubleToDateTime(zunda::DataHoraServidor()).date());
    }
    B_LocalizaClick();
    bkpSQL = Q_RelatorioItem->SQL().Text();
}

void TF_DigitacaoPH::B_LocalizaClick()
{
    // Taking the focus away from the date edit runs its exit handler, which locates again: once is
    // enough.
    if (m_localizando)
        return;
    m_localizando = true;
    const auto reset = qScopeGuard([this] { m_localizando = false; });

    // While the operator types a date the edit keeps the focus: each complete date typed is a change.
    if (!(m_mudandoData && cxDateEdit1->hasFocus()))
        TF_EntryGrid5::B_LocalizaClick();
    const double linha = linhaEscolhida();
    const double data = dataEscolhida();
    executaRotina(
        QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.gera_historico_abertura_camara("
                       ":id_linha_producao, :data_abate)"),
        [&](Query& q) {
            q.ParamByName(QStringLiteral("id_linha_producao")).SetDataType(FieldType::Float);
            q.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(linha);
            q.ParamByName(QStringLiteral("data_abate")).SetDataType(FieldType::Date);
            q.ParamByName(QStringLiteral("data_abate")).SetAsDate(data);
        },
        true);

    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(linha);
    MainTable->ParamByName(QStringLiteral("data_abate")).SetAsDate(data);
    MainTable->Open();

    // The list of lines stays on the chosen one: the pH collection screen reads its company and
    // parameters from it.
    bool usaLiberacao = false;
    if (Q_LinhaProducao->Active() &&
        Q_LinhaProducao->Locate(QStringLiteral("ID_LINHA_PRODUCAO"), Variant::fromDouble(linha))) {
        empresaLinha = Q_LinhaProducao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
        usaLiberacao =
            Q_LinhaProducao->FieldByName(QStringLiteral("UTILIZA_LIBERACAO_CAMARA")).AsInteger() == 1;
    } else {
        empresaLinha = Variant::null();
    }
    cxGrid1DBBandedTableView1LIBERADA->visible = usaLiberacao;
    cxGrid1DBBandedTableView1->applyColumns();
}

void TF_DigitacaoPH::DBLookupComboBox1CloseUp()
{
    B_LocalizaClick();
}

void TF_DigitacaoPH::cxDateEdit1PropertiesChange()
{
    m_mudandoData = true;
    const auto reset = qScopeGuard([this] { m_mudandoData = false; });
    B_LocalizaClick();
}

void TF_DigitacaoPH::cxDateEdit1Exit()
{
    B_LocalizaClick();
}

bool TF_DigitacaoPH::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the calendar drop-down is not leaving the edit.
    if (watched == cxDateEdit1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        zunda::runGuarded(this, [this] { cxDateEdit1Exit(); });
    return TF_EntryGrid5::eventFilter(watched, event);
}

void TF_DigitacaoPH::syncCurrentRow(int row)
{
    if (MainTable->Active() && row >= 0 && row < MainTable->RecordCount() && MainTable->RecNo() != row + 1)
        MainTable->SetRecNo(row + 1);
}

void TF_DigitacaoPH::B_AlteraClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    if (MainTable->State() == zunda::db::DataSetState::Edit)
        MainTable->Post();
    const double id = MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    executaRotina(
        QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.gera_hist_abertura_camara_item("
                       ":id_historico_abertura_camara)"),
        [&](Query& q) {
            q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetDataType(FieldType::Float);
            q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(id);
        },
        true);

    if (!zunda::digitacaoPHDetalheFactory()) {
        QMessageBox::warning(
            this, tr("Advertência"),
            tr("A tela de coleta de pH não faz parte desta versão da biblioteca. Os itens da "
               "câmara foram gerados, mas a planilha não pode ser preenchida."),
            QMessageBox::Ok);
        zunda::abortSilently();
    }
    // Owned by this form and released when it ends, also when it failed.
    std::unique_ptr<TF_DetailGrid5> detalhe(zunda::digitacaoPHDetalheFactory()(this));
    detalhe->AlteraRegistro(*MainTable);
}

Variant TF_DigitacaoPH::idDaLinha(int row) const
{
    zunda::DataGrid* v = cxGrid1DBBandedTableView2;
    const int col = v->columnIndex(v->columnByField(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")));
    return Variant::fromQVariant(v->gridModel()->index(row, col).data(Qt::EditRole));
}

bool TF_DigitacaoPH::localizaHistorico(const Variant& id)
{
    return !id.isNull() && MainTable->Locate(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"), id);
}

void TF_DigitacaoPH::cxGrid1DBBandedTableView1IMPRIMIRPropertiesEditValueChanged()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    MainTable->Edit();
    zunda::db::Field& imprimir = MainTable->FieldByName(QStringLiteral("IMPRIMIR"));
    imprimir.SetAsInteger(!imprimir.IsNull() && imprimir.AsFloat() == 0 ? 1 : 0);
    MainTable->Post();
}

void TF_DigitacaoPH::marcarTodos(int valor)
{
    // The view shows no groups: every row is already expanded.
    const int rows = cxGrid1DBBandedTableView2->gridModel()->rowCount();
    for (int r = 0; r < rows; ++r) {
        if (!localizaHistorico(idDaLinha(r)))
            continue;
        MainTable->Edit();
        MainTable->FieldByName(QStringLiteral("IMPRIMIR")).SetAsInteger(valor);
        MainTable->Post();
    }
}

void TF_DigitacaoPH::b_SelecionarTodosClick()
{
    marcarTodos(1);
}

void TF_DigitacaoPH::b_DesmarcarTodosClick()
{
    marcarTodos(0);
}

void TF_DigitacaoPH::b_InverterSelecaoClick()
{
    const int rows = cxGrid1DBBandedTableView2->gridModel()->rowCount();
    Variant anterior = Variant::null();
    for (int r = 0; r < rows; ++r) {
        const Variant id = idDaLinha(r);
        // A history the view shows twice in a row is flipped once.
        if (!anterior.isNull() && mesmoValor(id, anterior))
            continue;
        if (!localizaHistorico(id))
            continue;
        MainTable->Edit();
        zunda::db::Field& imprimir = MainTable->FieldByName(QStringLiteral("IMPRIMIR"));
        imprimir.SetAsInteger(!imprimir.IsNull() && imprimir.AsFloat() == 1 ? 0 : 1);
        MainTable->Post();
        anterior = id;
    }
}

void TF_DigitacaoPH::MainTableBeforePost()
{
    Query& q = *MainTable;
    auto field = [&](const char* name) -> zunda::db::Field& {
        return q.FieldByName(QString::fromLatin1(name));
    };

    // Chamber and employee are typed by code on the pH collection screen.
    if (field("CODIGO_CAMARA").IsNull())
        field("ID_CAMARA").Clear();
    else
        field("ID_CAMARA")
            .SetValue(zunda::BuscaValor(QStringLiteral("ZUNDA_MAT.CAMARA"), QStringLiteral("ID_CAMARA"),
                                        QStringLiteral("CODIGO_CAMARA"), QString(),
                                        field("CODIGO_CAMARA").Value()));
    if (field("CODIGO_ENTIDADE").IsNull())
        field("ID_ENTIDADE_FUNCIONARIO").Clear();
    else
        field("ID_ENTIDADE_FUNCIONARIO")
            .SetValue(zunda::BuscaValor(QStringLiteral("ZUNDA_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                        QStringLiteral("CODIGO_ENTIDADE"), QString(),
                                        field("CODIGO_ENTIDADE").Value()));

    if (q.State() != zunda::db::DataSetState::Edit)
        return;

    // The maturation flag decides the pH limits of quarters already made: it is frozen once a lot of
    // the chamber was shipped or boned.
    zunda::db::Field& maturacao = field("MATURACAO");
    if (!mesmoValor(maturacao.NewValue(), maturacao.OldValue())) {
        Q_ValidaRegistroExpedidos->Close();
        Q_ValidaRegistroExpedidos->ParamByName(QStringLiteral("id_hist_abertura_camara_item"))
            .SetDataType(FieldType::Float);
        Q_ValidaRegistroExpedidos->ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetAsFloat(0);
        Q_ValidaRegistroExpedidos->ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetDataType(FieldType::Float);
        Q_ValidaRegistroExpedidos->ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetAsFloat(field("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
        Q_ValidaRegistroExpedidos->Open();
        for (; !Q_ValidaRegistroExpedidos->Eof(); Q_ValidaRegistroExpedidos->Next()) {
            if (Q_ValidaRegistroExpedidos->FieldByName(QStringLiteral("EXPEDIDO")).AsFloat() == 1) {
                QMessageBox::warning(this, tr("Advertência"),
                                     tr("Não é possível alterar o indicativo de Maturação da Câmara, pois já "
                                        "existem carcaças expedidas!"),
                                     QMessageBox::Ok);
                zunda::abortSilently();
            }
            if (Q_ValidaRegistroExpedidos->FieldByName(QStringLiteral("CANCELADO")).AsFloat() == 1) {
                QMessageBox::warning(this, tr("Advertência"),
                                     tr("Não é possível alterar o indicativo de Maturação da Câmara, pois já "
                                        "existem carcaças desossadas!"),
                                     QMessageBox::Ok);
                zunda::abortSilently();
            }
        }
    }

    zunda::db::Field& liberada = field("LIBERADA");
    const double novo = liberada.NewValue().isNull() ? 0 : liberada.NewValue().toDouble();
    const double antigo = liberada.OldValue().isNull() ? 0 : liberada.OldValue().toDouble();
    if (novo == antigo)
        return;
    if (novo != 1) {
        // Taking the release back: not once carcasses of today or later are stored in the chamber.
        const double hoje = std::floor(zunda::DataHoraServidor());
        Q_ValidaRegistrosLiberados->Close();
        Q_ValidaRegistrosLiberados->ParamByName(QStringLiteral("DATA_ABATE")).SetDataType(FieldType::Date);
        Q_ValidaRegistrosLiberados->ParamByName(QStringLiteral("DATA_ABATE")).SetAsDate(hoje);
        Q_ValidaRegistrosLiberados->ParamByName(QStringLiteral("ID_CAMARA")).SetDataType(FieldType::Float);
        Q_ValidaRegistrosLiberados->ParamByName(QStringLiteral("ID_CAMARA"))
            .SetValue(field("ID_CAMARA").Value());
        Q_ValidaRegistrosLiberados->Open();
        if (!Q_ValidaRegistrosLiberados->IsEmpty()) {
            QMessageBox::warning(this, tr("Advertência"),
                                 tr("Atenção não foi possivel desfazer a liberação da Câmara, pois já existe "
                                    "carcaças endereçadas com data posterior!"),
                                 QMessageBox::Ok);
            q.Cancel();
            zunda::abortSilently();
        }
        field("DATA_LIBERACAO").Clear();
        field("USUARIO_LIBERACAO").Clear();
    } else {
        field("DATA_LIBERACAO").SetAsDateTime(zunda::DataHoraServidor());
        field("USUARIO_LIBERACAO").SetAsString(zunda::UsuarioBanco());
    }
}

void TF_DigitacaoPH::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
    const double id = MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    executaRotina(
        QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.desclass_ph_tempo_maturacao("
                       ":id_historico_abertura_camara)"),
        [&](Query& q) {
            q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetDataType(FieldType::Float);
            q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(id);
        },
        false);
}

void TF_DigitacaoPH::B_PrintClick(QObject* sender)
{
    preenchido = sender == B_Filtro ? 0 : 1;
    repaint();

    zunda::LimpaClausulaIn(0);
    zunda::DataGrid* v = cxGrid1DBBandedTableView2;
    const int imprimirCol = v->columnIndex(v->columnByField(QStringLiteral("IMPRIMIR")));
    int marcados = 0;
    for (int r = 0; r < v->gridModel()->rowCount(); ++r) {
        if (v->gridModel()->index(r, imprimirCol).data(Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        zunda::InsereClausulaIn(0, Variant::fromDouble(idDaLinha(r).toDouble()));
        ++marcados;
    }
    if (marcados == 0) {
        QMessageBox::critical(this, tr("Erro"),
                              tr("É necessário selecionar o(s) histórico(s) que deseja Imprimir."),
                              QMessageBox::Ok);
        cxGrid1DBBandedTableView1->setFocus();
        zunda::abortSilently();
    }

    const zunda::PlanilhaPreenchidaFactory factory = zunda::planilhaPreenchidaFactory();
    if (!factory) {
        QMessageBox::information(this, tr("Informação"),
                                 tr("%n histórico(s) marcado(s) para impressão. O diálogo de impressão das "
                                    "planilhas ainda não faz parte desta versão da biblioteca.",
                                    nullptr, marcados),
                                 QMessageBox::Ok);
        return;
    }
    // Owned by this form and released when it ends, also when it failed.
    std::unique_ptr<QDialog> dialogo(factory(this));
    dialogo->exec();
}

bool TF_DigitacaoPH::FormClose()
{
    if (MainTable->State() == zunda::db::DataSetState::Edit)
        MainTable->Post();
    return true;
}

void TF_DigitacaoPH::closeEvent(QCloseEvent* event)
{
    bool fechar = false;
    zunda::runGuarded(this, [&] { fechar = FormClose(); });
    if (!fechar) {
        event->ignore();
        return;
    }
    TF_EntryGrid5::closeEvent(event);
}
