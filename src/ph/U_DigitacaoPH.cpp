/*
 * Lists the chamber histories of one production line and slaughter date, lets the operator mark
 * them for printing and opens the pH collection of the one chosen. A change of line or date ends
 * in B_LocalizaClick, which runs a stored routine for that choice and then has m_mestre open the
 * rows in MainTable. Both grid views share one model over MainTable, so a handler first makes the
 * wanted row the current record, then edits and posts it. The collection screen and the print
 * dialog come from replaceable factories, which callers test for null before use. After a
 * collection only the figures of that one row are read again.
 */
#include "ph/U_DigitacaoPH.h"
#include "db/ShortDateFormat.h"

#include <cmath>
#include <memory>
#include <utility>

#include <QCloseEvent>
#include <QColor>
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
#include "db/MesmoValor.h"
#include "db/QueryTableModel.h"
#include "forms/C_DetailGrid5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "library/DigitacaoPHFactory.h"
#include "library/U_ZUNDA.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/SqlDigitacaoPH.h"
#include "ph/TransacaoPH.h"

using zunda::guarded;
using zunda::db::Field;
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
// The factories start with the library's own functions and can be exchanged at run time through
// the register functions below.
DigitacaoPHDetalheFactory g_detalhe = criarDigitacaoPHDetalhe;
PlanilhaPreenchidaFactory g_planilha = criarPlanilhaPreenchida;
} // namespace

// Hands back the factory that was in force, so a caller can put it back when its own is no longer
// wanted. A null factory is accepted: B_AlteraClick then reports that the screen is not available.
DigitacaoPHDetalheFactory registerDigitacaoPHDetalheFactory(DigitacaoPHDetalheFactory factory)
{
    return std::exchange(g_detalhe, factory);
}

// Same exchange as for the collection screen. With a null factory B_PrintClick only tells how many
// histories are marked.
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

// The list's rows for the grids: a click on "Imprimir" runs the form's handler instead of writing the
// value itself, as that handler flips the mark and posts the row.
class ListaModel : public zunda::db::QueryTableModel
{
public:
    // The callback gets the row number of the model, counted from 0, and has to make that row
    // current itself before it touches the record.
    ListaModel(Query* query, QObject* parent, std::function<void(int row)> imprimir)
        : QueryTableModel(query, parent), m_imprimir(std::move(imprimir))
    {
    }

    // A chamber whose half carcasses all have a pH is shown in green.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        // The colour is asked for cell by cell but depends on the row alone, so a complete chamber
        // is green in all its columns. A list without COLETA_COMPLETA gives index -1 and keeps the
        // normal background.
        if (role == Qt::BackgroundRole && index.isValid() && query()) {
            const int c = query()->fieldIndex(QStringLiteral("COLETA_COMPLETA"));
            if (c >= 0 && query()->valueAt(index.row(), c).toDouble() == 1)
                return QColor(200, 240, 200);
        }
        return QueryTableModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Model columns follow the field order of the query, so the field index tells which column
        // was clicked. The value offered by the grid is dropped here, because the handler works
        // out the new one from the record.
        if (index.isValid() && query() && index.column() == query()->fieldIndex(QStringLiteral("IMPRIMIR"))) {
            m_imprimir(index.row());
            return true;
        }
        return QueryTableModel::setData(index, value, role);
    }

private:
    std::function<void(int row)> m_imprimir;
};

// Runs a stored procedure with the list's tag. A routine that generates data commits its work: in a
// transaction of its own when none is open; inside a save the caller brackets, its work joins that
// save and the caller commits (never a transaction this routine did not open).
void executaRotina(const QString& call, const std::function<void(Query&)>& params, bool commit)
{
    // The text has to be in place before params runs, since the callback looks its parameters up
    // by name in this statement. With commit false the call runs without any guard and leaves
    // transactions wholly to the caller.
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(call);
    params(q);
    if (commit)
        numaTransacao(q.database(), [&] { q.ExecSQL(); });
    else
        q.ExecSQL();
}

} // namespace

// Builds the queries first, then the tool bar, filter panel, grid and buttons. Captions are left
// empty on the way and filled in by retranslateUi at the end, when all the widgets and columns it
// touches exist.
TF_DigitacaoPH::TF_DigitacaoPH(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_DigitacaoPH"));

    auto query = [this](const char* name, const QString& sql) {
        auto* q = new Query(QStringLiteral("Data_Base"), this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().SetText(sql);
        return q;
    };
    // The warning callback lets the post rules show a message over this window without knowing the
    // form.
    m_mestre = new HistoricoCamaraMestre(
        MainTable, &UPD_MainTable,
        [this](const QString& texto) {
            QMessageBox::warning(this, tr("Advertência"), texto, QMessageBox::Ok);
        },
        this);

    Q_LinhaProducao = query("Q_LinhaProducao", SqlDigitacaoPH::linhasProducao());
    Q_ValidaRegistroExpedidos = query("Q_ValidaRegistroExpedidos", SqlDigitacaoPH::validaRegistroExpedidos());
    Q_ValidaRegistrosLiberados =
        query("Q_ValidaRegistrosLiberados", SqlDigitacaoPH::validaRegistrosLiberados());
    Q_Relatorio = query("Q_Relatorio", SqlDigitacaoPH::relatorio());
    Q_RelatorioItem = query("Q_RelatorioItem", SqlDigitacaoPH::relatorioItem());

    // Tool bar: only "Preencher Planilha", the two print actions and "Sair".
    auto hideButton = [this](QWidget* button) {
        // A widget in a QToolBar is shown and hidden through the action that holds it, so the
        // action is looked up and hidden instead of the button.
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
    // The filter and print buttons of the base form serve here as the two print actions. Each
    // passes itself along, as B_PrintClick tells the sheets apart by the button.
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
    // Needed for eventFilter to see the focus leave the date edit, which counts as a confirmation
    // of the date.
    cxDateEdit1->installEventFilter(this);
    Label2->setBuddy(cxDateEdit1);
    dataBox->addWidget(Label2);
    dataBox->addWidget(cxDateEdit1);
    fl->addLayout(linhaBox);
    fl->addSpacing(16);
    fl->addLayout(dataBox);
    fl->addStretch(1);
    layout->addWidget(Panel1);
    // activated comes only from a choice by the user, so setting the index in code, as FormShow
    // does, does not start a locate.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            guarded(this, [this] { DBLookupComboBox1CloseUp(); }));
    // Unlike the line's signal, this one also fires when the date is set in code; FormShow
    // therefore blocks it.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this,
            guarded(this, [this] { cxDateEdit1PropertiesChange(); }));

    // The grid: two banded views over the same rows.
    cxGrid1 = new QWidget(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gl = new QVBoxLayout(cxGrid1);
    gl->setContentsMargins(0, 0, 0, 0);
    // The row clicked need not be the current record yet, and the handler flips whatever record is
    // current, so the row is synchronised first.
    auto* model = new ListaModel(MainTable, this, [this](int row) {
        syncCurrentRow(row);
        cxGrid1DBBandedTableView1IMPRIMIRPropertiesEditValueChanged();
    });
    // Makes one view over the shared model. Only the view built with liberada gets the LIBERADA
    // column, so code that runs over both views has to expect a null column for it.
    auto buildView = [&](const QString& name, bool liberada) {
        auto* v = new zunda::DataGrid(name, cxGrid1);
        auto col = [&](const char* field, int band) {
            auto* c = v->addColumn(name + QString::fromLatin1(field), QString::fromLatin1(field));
            c->band = band;
            // Columns are read-only unless opened again below, which happens for IMPRIMIR and
            // LIBERADA only.
            c->readOnly = true;
            return c;
        };
        auto* camara = col("DESCRICAO_CAMARA", 0);
        camara->focusable = false;
        camara->width = 190;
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
        // The chamber's pH figures (computed by the server with the list).
        for (const char* f : {"LIDAS", "TOTAL_BANDAS", "FORA_LIMITE", "MEDIA_PH"}) {
            auto* c = col(f, 3);
            c->width = 48;
            c->focusable = false;
            c->alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        v->columnByField(QStringLiteral("FORA_LIMITE"))->displayFormat = QStringLiteral("0.0");
        v->columnByField(QStringLiteral("FORA_LIMITE"))->width = 80;
        v->columnByField(QStringLiteral("MEDIA_PH"))->width = 62;
        v->columnByField(QStringLiteral("MEDIA_PH"))->displayFormat = QStringLiteral("0.00");
        auto* completa = col("COLETA_COMPLETA", 3);
        completa->kind = zunda::DataGridColumn::Kind::Check;
        completa->focusable = false;
        completa->alignment = Qt::AlignCenter;
        completa->width = 64;
        auto* imprimir = col("IMPRIMIR", 4);
        imprimir->width = 80;
        imprimir->kind = zunda::DataGridColumn::Kind::Check;
        imprimir->readOnly = false;
        imprimir->alignment = Qt::AlignCenter;
        if (liberada) {
            auto* lib = col("LIBERADA", 4);
            lib->kind = zunda::DataGridColumn::Kind::Check;
            lib->readOnly = false;
            lib->postOnChange = true;
            // Starts hidden. B_LocalizaClick shows it when the chosen line uses chamber release.
            lib->visible = false;
            lib->width = 80;
        }
        // Never shown, but it must stay in the view: idDaLinha reads the history's id through it
        // for marking and printing.
        auto* id = col("ID_HISTORICO_ABERTURA_CAMARA", 0);
        id->visible = false;
        QFont bandFont(QStringLiteral("Tahoma"), 10, QFont::Bold);
        v->setBandHeaderStyle(bandFont, Qt::white, QColor(58, 110, 165));
        // The position in this list is the band number given to col above, 0 to 4. Adding or
        // moving a band means changing those numbers and the same list in retranslateUi.
        v->setBands({{QString(), false},
                     {QString(), true},
                     {QString(), true},
                     {QString(), true},
                     {QString(), false}});
        v->setSourceModel(model);
        v->setTabKeyNavigation(true);
        gl->addWidget(v);
        connect(v, &QAbstractItemView::doubleClicked, this, guarded(this, [this] { B_AlteraClick(); }));
        return v;
    };
    cxGrid1DBBandedTableView1 = buildView(QStringLiteral("cxGrid1DBBandedTableView1"), true);
    cxGrid1DBBandedTableView1LIBERADA = cxGrid1DBBandedTableView1->columnByField(QStringLiteral("LIBERADA"));
    cxGrid1DBBandedTableView2 = buildView(QStringLiteral("cxGrid1DBBandedTableView2"), false);
    // Stays hidden, yet it is the view that marcarTodos, b_InverterSelecaoClick and B_PrintClick
    // walk through, so it cannot be dropped as unused.
    cxGrid1DBBandedTableView2->hide();
    layout->addWidget(cxGrid1, 1);
    // Connected after buildView because a Qt view gets a new selection model when its model is
    // set; an earlier connection would hang on the old one.
    connect(cxGrid1DBBandedTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(this, [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    syncCurrentRow(current.row());
            }));
    // The grid follows the current record when the handlers move it.
    connect(MainTable, &Query::currentChanged, this, [this](int rec) {
        QItemSelectionModel* sel = cxGrid1DBBandedTableView1->selectionModel();
        // Together with the test in syncCurrentRow this ends the round trip between grid and
        // table: a move on one side moves the other once, and the echo finds both already on the
        // same row. A negative rec, which is no row, is passed over.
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
        // A click leaves the focus where it is. Otherwise pressing one of these buttons from the
        // date edit would count as leaving it and locate the list again.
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
    // The post rules unhook from MainTable while it is still there: the form's children go in the order
    // they were made, and MainTable was made before them.
    delete m_mestre;
}

// Sets the texts and then fits the widths to them. It can run again on the same widgets, since
// captions and bands are replaced as a whole.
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
        // Same order as in the constructor: camera name, closing, opening, pH figures and marks,
        // as bands 0 to 4.
        v->setBands({{QString(), false},
                     {tr("Fechamento"), true},
                     {tr("Abertura"), true},
                     {tr("Qualidade pH"), true},
                     {QString(), false}});
        const struct
        {
            const char* field;
            QString caption;
        } captions[] = {{"DESCRICAO_CAMARA", tr("Câmara")},
                        {"DATA_FECHAMENTO_CAMARA", tr("Data/Hora")},
                        {"SEQUENCIA_FECHAMENTO", tr("Sequência")},
                        {"DATA_ABERTURA_CAMARA", tr("Data/Hora")},
                        {"SEQUENCIA_ABERTURA", tr("Sequência")},
                        {"LIDAS", tr("Lidas")},
                        {"TOTAL_BANDAS", tr("Total")},
                        {"FORA_LIMITE", tr("Fora Limite %")},
                        {"MEDIA_PH", tr("Média pH")},
                        {"COLETA_COMPLETA", tr("Completa")},
                        {"IMPRIMIR", tr("Imprimir")},
                        {"LIBERADA", tr("Liberada")}};
        // The null test is for LIBERADA, which the second view does not have.
        for (const auto& c : captions)
            if (zunda::DataGridColumn* col = v->columnByField(QString::fromLatin1(c.field)))
                col->caption = c.caption;
        v->applyColumns();
        // A column is at least as wide as its caption in the language ("Fuera Límite %").
        bool alargou = false;
        for (int i = 0; i < v->columns().size(); ++i) {
            zunda::DataGridColumn* col = v->column(i);
            // A negative width is left alone. A column only ever grows here: one of 48 pixels
            // whose caption needs 61 becomes 61, and stays so if a later caption is shorter.
            if (col->width >= 0 && col->width < v->captionWidth(i)) {
                col->width = v->captionWidth(i);
                alargou = true;
            }
        }
        // The columns were applied once with the new captions; a second pass is needed only when a
        // width changed after that.
        if (alargou)
            v->applyColumns();
    }
}

// Gives 0 when no line is chosen or its key is null. B_LocalizaClick passes that 0 on like any
// other line and then finds no company for it.
double TF_DigitacaoPH::linhaEscolhida() const
{
    const QVariant key = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->keyValue() : QVariant();
    return key.isNull() ? 0 : key.toDouble();
}

// The chosen day at midnight, in the numeric form the query parameters take.
double TF_DigitacaoPH::dataEscolhida() const
{
    return zunda::db::dateTimeToDouble(QDateTime(cxDateEdit1->date(), QTime(0, 0)));
}

void TF_DigitacaoPH::FormShow()
{
    TF_EntryGrid5::FormShow();
    Q_LinhaProducao->Close();
    // Closing first makes the query read the lines again each time the form is shown.
    Q_LinhaProducao->Open();
    DBLookupComboBox1->reloadList();
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() > 0 ? 0 : -1);
    {
        // The locate below runs once for the date set here.
        const QSignalBlocker block(cxDateEdit1);
        // The day comes from the server's clock, so a workstation with a wrong date still opens on
        // the server's day.
        cxDateEdit1->setDate(zunda::db::doubleToDateTime(zunda::DataHoraServidor()).date());
    }
    B_LocalizaClick();
    // Keeps the statement of the report items as it was when the form was shown.
    bkpSQL = Q_RelatorioItem->SQL().Text();
    // The window opens wide enough for every column of the list (their widths follow the captions of
    // the language), with room for the grid's scroll bar; the base form then keeps it on the screen.
    zunda::DataGrid* v = cxGrid1DBBandedTableView1;
    // Measured after the locate, which decides whether LIBERADA takes up room. For example,
    // columns of 1200, a row header of 30, a frame of 1 on each side and a scroll bar of 17 need
    // 1249; in a view 1080 wide 169 are missing, and the window grows by that much. It is not made
    // narrower when there is room to spare.
    const int falta = v->horizontalHeader()->length() + v->verticalHeader()->width() + 2 * v->frameWidth() +
                      v->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - v->width();
    if (falta > 0)
        resize(width() + falta, height());
}

// The single way the list is filled, reached from the line, the date, leaving the date edit and
// showing the form. It generates, opens, and then sets what depends on the line.
void TF_DigitacaoPH::B_LocalizaClick()
{
    // Taking the focus away from the date edit runs its exit handler, which locates again: once is
    // enough.
    if (m_localizando)
        return;
    m_localizando = true;
    // Released by the guard, so an exception from the routine or the query does not leave the flag
    // set and block every later locate.
    const auto reset = qScopeGuard([this] { m_localizando = false; });

    // While the operator types a date the edit keeps the focus: each complete date typed is a change.
    if (!(m_mudandoData && cxDateEdit1->hasFocus()))
        TF_EntryGrid5::B_LocalizaClick();
    const double linha = linhaEscolhida();
    const double data = dataEscolhida();
    // Runs and commits before the list is opened, so that what it writes for this line and date is
    // there to be read.
    executaRotina(
        SqlDigitacaoPH::geraHistorico(),
        [&](Query& q) {
            q.ParamByName(QStringLiteral("id_linha_producao")).SetDataType(FieldType::Float);
            q.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(linha);
            q.ParamByName(QStringLiteral("data_abate")).SetDataType(FieldType::Date);
            q.ParamByName(QStringLiteral("data_abate")).SetAsDate(data);
        },
        true);

    m_mestre->abrirLinhaData(linha, data);

    // The list of lines stays on the chosen one: the pH collection screen reads its company and
    // parameters from it.
    bool usaLiberacao = false;
    if (Q_LinhaProducao->Active() &&
        Q_LinhaProducao->Locate(QStringLiteral("ID_LINHA_PRODUCAO"), Variant::fromDouble(linha))) {
        empresaLinha = Q_LinhaProducao->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
        usaLiberacao =
            Q_LinhaProducao->FieldByName(QStringLiteral("UTILIZA_LIBERACAO_CAMARA")).AsInteger() == 1;
    } else {
        // Without this the company of the line chosen before would stay in force for a line that
        // is not in the list.
        empresaLinha = Variant::null();
    }
    cxGrid1DBBandedTableView1LIBERADA->visible = usaLiberacao;
    // The visible flag reaches the grid only when the columns are applied.
    cxGrid1DBBandedTableView1->applyColumns();
}

void TF_DigitacaoPH::DBLookupComboBox1CloseUp()
{
    B_LocalizaClick();
}

void TF_DigitacaoPH::cxDateEdit1PropertiesChange()
{
    m_mudandoData = true;
    // The flag holds only during this call. It tells B_LocalizaClick that the change came from the
    // edit itself, so the base step, which takes the focus away, is left out while the operator is
    // still typing.
    const auto reset = qScopeGuard([this] { m_mudandoData = false; });
    B_LocalizaClick();
}

void TF_DigitacaoPH::cxDateEdit1Exit()
{
    B_LocalizaClick();
}

// Only watches: the event goes on to the base form in either case. The locate runs guarded because
// an exception must not pass through Qt's event delivery.
bool TF_DigitacaoPH::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the calendar drop-down is not leaving the edit.
    if (watched == cxDateEdit1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        zunda::runGuarded(this, [this] { cxDateEdit1Exit(); });
    return TF_EntryGrid5::eventFilter(watched, event);
}

// Rows count from 0 and records from 1, so row 4 is record 5. A closed table, a row outside it or
// the record already current changes nothing, which also keeps the grid and the table from calling
// each other in turn.
void TF_DigitacaoPH::syncCurrentRow(int row)
{
    if (MainTable->Active() && row >= 0 && row < MainTable->RecordCount() && MainTable->RecNo() != row + 1)
        MainTable->SetRecNo(row + 1);
}

// Opens the pH collection of the current history: pending edit posted, items generated, screen
// run, figures refreshed. With a closed or empty list it does nothing.
void TF_DigitacaoPH::B_AlteraClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // Besides storing the pending change, this brings the table out of Edit; atualizarFiguras
    // leaves the row alone unless the table is in Browse.
    if (MainTable->State() == zunda::db::DataSetState::Edit)
        MainTable->Post();
    // Kept in a variable because the refresh at the end looks the row up by id and does not count
    // on the current record being the same.
    const double id = MainTable->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    // The items are generated and committed before the screen is created, and they stay even when
    // there is no screen to show them.
    executaRotina(
        SqlDigitacaoPH::geraItens(),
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
        // Must not come back, as the next statement calls the factory just found to be null.
        zunda::abortSilently();
    }
    // Owned by this form and released when it ends, also when it failed.
    std::unique_ptr<TF_DetailGrid5> detalhe(zunda::digitacaoPHDetalheFactory()(this));
    detalhe->AlteraRegistro(*MainTable);
    // The screen is gone before the figures are read, so nothing of it is still at work on the
    // list when its row is edited.
    detalhe.reset();
    atualizarFiguras(id);
}

// Refreshes one row in place instead of reopening the list, so the other rows and the columns not
// read here keep their values. It makes that row the current record, and does nothing when the id
// is not in the list.
void TF_DigitacaoPH::atualizarFiguras(double idHistorico)
{
    if (!MainTable->Active() || !localizaHistorico(Variant::fromDouble(idHistorico)))
        return;
    Query f(QStringLiteral("Data_Base"));
    f.SQL().Add(SqlDigitacaoPH::figuras());
    f.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistorico);
    f.Open();
    // A row in the middle of an edit is not touched, since the Post below would also end that
    // edit.
    if (f.IsEmpty() || MainTable->State() != zunda::db::DataSetState::Browse)
        return;
    // Written into the row as read: no post rules, nothing to store.
    auto antes = std::exchange(MainTable->BeforePost, nullptr);
    auto depois = std::exchange(MainTable->AfterPost, nullptr);
    // Puts both handlers back on every way out, also when Edit or SetValue throws; otherwise later
    // posts would go without their rules.
    const auto volta = qScopeGuard([&] {
        MainTable->BeforePost = std::move(antes);
        MainTable->AfterPost = std::move(depois);
    });
    MainTable->Edit();
    // Fields are matched by name, and a column of the statement that the list does not have is
    // skipped. A figure added to both is therefore refreshed without a change here.
    for (int i = 0; i < f.FieldCount(); ++i)
        if (Field* c = MainTable->FindField(f.Fields(i).FieldName()))
            c->SetValue(f.Fields(i).Value());
    MainTable->Post();
    MainTable->CommitUpdates();
}

// Reads the id from the hidden view. EditRole gives the value itself and not the text formatted
// for display.
Variant TF_DigitacaoPH::idDaLinha(int row) const
{
    zunda::DataGrid* v = cxGrid1DBBandedTableView2;
    const int col = v->columnIndex(v->columnByField(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")));
    return Variant::fromQVariant(v->gridModel()->index(row, col).data(Qt::EditRole));
}

// On success the row found is the current record, ready for Edit. A null id gives false without a
// search.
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
    // Only a stored 0 becomes 1; 1 becomes 0, and so does a null. The inversion of all rows treats
    // null the other way, as not marked.
    imprimir.SetAsInteger(!imprimir.IsNull() && imprimir.AsFloat() == 0 ? 1 : 0);
    MainTable->Post();
}

// Goes through the view by row but finds each record by its id, so the two need not be in the same
// order. Each row is posted on its own and runs the post rules; a row whose id is null or not
// found is left out.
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
    // Holds the id flipped last, and null until the first flip. With ids 7, 7, 9 and marks 0, 0,
    // 1, the first row sets 7 to 1, the second is skipped and the third sets 9 to 0.
    Variant anterior = Variant::null();
    for (int r = 0; r < rows; ++r) {
        const Variant id = idDaLinha(r);
        // A history the view shows twice in a row is flipped once.
        if (!anterior.isNull() && zunda::db::mesmoValor(id, anterior))
            continue;
        if (!localizaHistorico(id))
            continue;
        MainTable->Edit();
        zunda::db::Field& imprimir = MainTable->FieldByName(QStringLiteral("IMPRIMIR"));
        // Only a stored 1 is cleared; 0 and null become 1.
        imprimir.SetAsInteger(!imprimir.IsNull() && imprimir.AsFloat() == 1 ? 0 : 1);
        MainTable->Post();
        anterior = id;
    }
}

void TF_DigitacaoPH::MainTableBeforePost()
{
    MainTable->BeforePost(*MainTable);
}

// The buttons are set for the new state of the table before the rules that follow a stored row are
// run.
void TF_DigitacaoPH::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
    m_mestre->depoisDeGravar();
}

// Both print buttons end here. The dialog is given only the form, so the kind of sheet goes into
// preenchido and the marked ids into list 0 before it is created.
void TF_DigitacaoPH::B_PrintClick(QObject* sender)
{
    preenchido = sender == B_Filtro ? 0 : 1;
    repaint();

    // Empties the list first, so ids from an earlier print are not printed again with the new
    // ones.
    zunda::LimpaClausulaIn(0);
    zunda::DataGrid* v = cxGrid1DBBandedTableView2;
    const int imprimirCol = v->columnIndex(v->columnByField(QStringLiteral("IMPRIMIR")));
    int marcados = 0;
    for (int r = 0; r < v->gridModel()->rowCount(); ++r) {
        // The mark is read as the view's check state, so a row counts only when its box is fully
        // ticked.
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
        // Ends the action here, so the dialog never opens with an empty list of ids.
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

// Stores an edit still open before the window goes. A Post that throws means true is never
// returned, which closeEvent relies on.
bool TF_DigitacaoPH::FormClose()
{
    if (MainTable->State() == zunda::db::DataSetState::Edit)
        MainTable->Post();
    return true;
}

void TF_DigitacaoPH::closeEvent(QCloseEvent* event)
{
    // Starts as false so that a failure caught by runGuarded counts as a refusal: the event is
    // ignored and the window stays open with the edit that could not be stored.
    bool fechar = false;
    zunda::runGuarded(this, [&] { fechar = FormClose(); });
    if (!fechar) {
        event->ignore();
        return;
    }
    TF_EntryGrid5::closeEvent(event);
}
