/*
 * Drives a search dialog in which a query fills a read-only grid and the operator picks a row. A
 * search or a click on a column title closes the query, rewrites its SQL lines, opens it again,
 * rebuilds the grid's columns and makes the first row current, in that order. The grid's current
 * row and the query's current record follow each other, with m_sincronizando stopping the echo.
 * Accepting the dialog changes no data; the caller reads the result through valorAtual or, for
 * checked rows, valoresSelecionados.
 */
#include "forms/C_PesquisaBase.h"

#include <optional>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/QueryTableModel.h"
#include "forms/C_Global_Form5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"

namespace zunda {

using pesquisa::Caixa;
using pesquisa::Operador;

// Qt keeps override cursors on a stack, so each object has to undo exactly one level. Doing that
// in the destructor also restores the cursor when an exception leaves the scope, and lets these
// objects be nested.
WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

PesquisaBase::PesquisaBase(const QString& objectName, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setStyleHint(QFont::SansSerif);
    setFont(f);

    Query = new db::Query(QStringLiteral("Data_Base"), this);
    Query->setObjectName(QStringLiteral("Query"));
    m_model = new db::QueryTableModel(Query, this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const auto strip = ToolBarStrip::create(this, m_layout, 37, 26);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    B_OK = new SpeedButton(QStringLiteral("B_OK"), ToolBar1);
    B_OK->setGlyph(style()->standardIcon(QStyle::SP_DialogOkButton));
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), ToolBar1);
    B_Cancela->setGlyph(style()->standardIcon(QStyle::SP_DialogCancelButton));
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), ToolBar1);
    B_Localiza->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Tabela = new SpeedButton(QStringLiteral("B_Tabela"), ToolBar1);
    B_Tabela->setGlyph(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ToolBar1->addWidget(B_OK);
    ToolBar1->addWidget(B_Cancela);
    // A tool bar shows and hides an embedded widget through the action that addWidget returns, not
    // through the widget's own visibility. The two actions are kept for that reason.
    m_acaoLocaliza = ToolBar1->addWidget(B_Localiza);
    m_acaoTabela = ToolBar1->addWidget(B_Tabela);
    m_acaoTabela->setVisible(false); // not used
    B_Localiza->setEnabled(false);   // until a word is typed

    Panel_Pesquisa = new QFrame(this);
    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->setFrameShape(QFrame::StyledPanel);
    auto* pv = new QVBoxLayout(Panel_Pesquisa);
    pv->setContentsMargins(6, 6, 6, 4);
    pv->setSpacing(4);
    auto* linha = new QHBoxLayout;
    Word_Search = new QLineEdit(Panel_Pesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel_Pesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel_Pesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    linha->addWidget(Word_Search, 1);
    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    pv->addLayout(linha);
    Panel_Caixa = new QFrame(Panel_Pesquisa);
    Panel_Caixa->setObjectName(QStringLiteral("Panel_Caixa"));
    auto* rl = new QHBoxLayout(Panel_Caixa);
    rl->setContentsMargins(0, 0, 0, 0);
    RadioMaiuscula = new QRadioButton(Panel_Caixa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(Panel_Caixa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel_Caixa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // Agrees with caixa(), which also falls back to upper case when neither of the other two
    // buttons is checked.
    RadioMaiuscula->setChecked(true);
    rl->addWidget(RadioMaiuscula);
    rl->addWidget(RadioMinuscula);
    rl->addWidget(RadioIdentico);
    rl->addStretch(1);
    pv->addWidget(Panel_Caixa);
    m_layout->addWidget(Panel_Pesquisa);

    DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setReadOnly(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSourceModel(m_model);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    m_layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->addAction(QString());
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(Qt::Key_F3);
    OK1 = PopupMenu1->addAction(QString());
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(Qt::Key_Escape);
    for (QAction* a : {Localizar1, OK1, Cancela1}) {
        // The shortcuts act only while the grid itself has the focus. Enter can therefore mean OK
        // on the grid and search in Word_Search, where Localizar2 has the same keys; a wider
        // context would make them ambiguous.
        a->setShortcutContext(Qt::WidgetShortcut);
        // A widget-level shortcut needs the action on that widget; being in the popup menu alone
        // would not make the keys work on the grid.
        DBGrid1->addAction(a);
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QString());
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Localizar2->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->addAction(Localizar2);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });

    connect(B_OK, &QToolButton::clicked, this, guarded(this, [this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guarded(this, [this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guarded(this, [this] { B_LocalizaClick(); }));
    connect(Localizar1, &QAction::triggered, this, guarded(this, [this] { B_LocalizaClick(); }));
    connect(OK1, &QAction::triggered, this, guarded(this, [this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, guarded(this, [this] { B_CancelaClick(); }));
    connect(Localizar2, &QAction::triggered, this, guarded(this, [this] { Word_SearchEnter(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded(this, [this] { DBGrid1DblClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guarded(this, [this](int column) { DBGrid1TitleClick(column); }));

    // The grid's current row is the query's current record, both ways.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Does nothing while the other direction is at work, or when there is no record to
                // move to.
                if (m_sincronizando || !current.isValid() || !Query->Active() || Query->IsEmpty())
                    return;
                m_sincronizando = true;
                runGuarded(this, [&] {
                    // Grid rows count from 0 and RecNo from 1, so row 4 belongs to record 5. The
                    // comparison avoids a move to the record that is already current.
                    if (Query->RecNo() != current.row() + 1)
                        Query->SetRecNo(current.row() + 1);
                });
                m_sincronizando = false;
            });
    connect(Query, &db::Query::currentChanged, this, [this](int rec) {
        // Here rec counts from 0 like the grid rows. Values outside the model's rows are ignored,
        // which covers a query that reports a record the grid does not have.
        if (m_sincronizando || rec < 0 || rec >= DBGrid1->model()->rowCount())
            return;
        m_sincronizando = true;
        const QModelIndex cur = DBGrid1->currentIndex();
        // Keeps the operator's column while the row changes; without a current cell it starts at
        // column 0.
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(rec, cur.isValid() ? cur.column() : 0));
        m_sincronizando = false;
    });

    resize(620, 400);
    PesquisaBase::retranslateUi();
}

// Nothing to release by hand: the query, its model and the controls have parents within the
// dialog's tree, and QObject deletes them with it.
PesquisaBase::~PesquisaBase() = default;

QList<Operador> PesquisaBase::operadores() const
{
    // The order is the order in ComboBox2, and selecionarOperador counts in it from 1: with this
    // list 1 is Iniciado, 3 is Contendo and 9 is Diferente. Reordering changes what the numbers
    // passed there select.
    return {Operador::Iniciado, Operador::Finalizado, Operador::Contendo,
            Operador::Igual,    Operador::Menor,      Operador::MenorIgual,
            Operador::Maior,    Operador::MaiorIgual, Operador::Diferente};
}

QString PesquisaBase::operadorTexto(Operador op) const
{
    switch (op) {
    case Operador::Contendo:
        return tr("Contendo");
    case Operador::Iniciado:
        return tr("Iniciado");
    case Operador::Finalizado:
        return tr("Finalizado");
    // The remaining operators appear as symbols, which are not translated.
    default:
        return pesquisa::simbolo(op);
    }
}

void PesquisaBase::retranslateUi()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Tabela->setText(tr("&Tabela"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    Localizar1->setText(tr("&Localizar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar2->setText(tr("Localizar"));

    // The operators keep their position and meaning; only the words change language.
    const int atual = ComboBox2->currentIndex();
    // The index is saved before clear(), which loses it. Each new item carries its operator as
    // data, so the choice never has to be read back from the translated text.
    const QList<Operador> ops = operadores();
    ComboBox2->clear();
    for (Operador op : ops)
        ComboBox2->addItem(operadorTexto(op), int(op));
    // On the first run the combo box is still empty and the saved index is -1, so the first
    // operator is selected.
    ComboBox2->setCurrentIndex(atual >= 0 && atual < ops.size() ? atual : 0);
}

void PesquisaBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void PesquisaBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // isVisibleTo tells whether the field would be visible once the dialog is, so a hidden search
    // panel counts even here. If words cannot be typed, the grid gets the focus and its Enter, Esc
    // and F3 shortcuts can work.
    if (m_buscaPorPalavra && Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

Operador PesquisaBase::operador() const
{
    const QVariant d = ComboBox2->currentData();
    // Without a selected item there is no data, and the search falls back to Contendo.
    return d.isValid() ? Operador(d.toInt()) : Operador::Contendo;
}

Caixa PesquisaBase::caixa() const
{
    if (RadioMinuscula->isChecked())
        return Caixa::Minuscula;
    if (RadioIdentico->isChecked())
        return Caixa::Identico;
    return Caixa::Maiuscula;
}

QString PesquisaBase::campoPesquisa() const
{
    return ComboBox1->currentText();
}

int PesquisaBase::linhaAtual() const
{
    // The grid's cell has priority. Without one the query's record is used, brought from counting
    // from 1 to counting from 0; -1 means that there is no row.
    const QModelIndex cur = DBGrid1->currentIndex();
    if (cur.isValid())
        return cur.row();
    return Query->Active() && !Query->IsEmpty() ? Query->RecNo() - 1 : -1;
}

db::Variant PesquisaBase::valorAtual(int fieldIndex) const
{
    const int row = linhaAtual();
    // A closed query, no current row or an index out of range all give a null value, so callers
    // need no checks of their own but cannot tell these cases from a NULL in the data.
    if (!Query->Active() || row < 0 || row >= Query->RecordCount() || fieldIndex < 0 ||
        fieldIndex >= Query->FieldCount())
        return db::Variant::null();
    return Query->valueAt(row, fieldIndex);
}

void PesquisaBase::tornarPrimeiraLinhaAtual()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    Query->First();
    int col = 0;
    // The current cell must lie in a visible column. If the first column is hidden, as the check
    // column may be, the search stops at column 1.
    while (col < DBGrid1->model()->columnCount() && DBGrid1->isColumnHidden(col))
        ++col;
    // The query is already on its first record, so the flag keeps the grid's change from being
    // passed back to it.
    m_sincronizando = true;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, col));
    m_sincronizando = false;
}

void PesquisaBase::colunasPorCampo(bool ocultaRowId)
{
    // The columns follow the fields. The grid keeps the columns it has made and hides those it does not
    // need; widths fit the contents whenever the statement's fields change.
    const int n = Query->FieldCount();
    bool mudou = false;
    // Columns are only added here, never removed. With 3 columns and 5 fields, DBGrid1Column4 and
    // DBGrid1Column5 are made; if a later statement has 2 fields, the last three lose their field
    // name and are hidden.
    while (DBGrid1->columns().size() < n)
        DBGrid1->addColumn(QStringLiteral("DBGrid1Column%1").arg(DBGrid1->columns().size() + 1), QString());
    for (int i = 0; i < DBGrid1->columns().size(); ++i) {
        DataGridColumn* c = DBGrid1->column(i);
        const QString campo = i < n ? Query->Fields(i).FieldName() : QString();
        // A column counts as changed only when its field name differs. Opening the same fields
        // again leaves the widths alone, while one changed field makes all the columns fit their
        // contents anew.
        if (c->fieldName != campo) {
            mudou = true;
            c->fieldName = campo;
            c->caption = i < n ? Query->Fields(i).DisplayLabel() : QString();
            c->width = -1;
        }
        c->readOnly = true;
        // Hiding ROWID affects the grid only; the field stays in the query and valorAtual can
        // still read it.
        c->visible =
            i < n && !(ocultaRowId && campo.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    }
    DBGrid1->applyColumns();
    if (mudou)
        DBGrid1->fitColumnsToContents();
}

void PesquisaBase::criarColunasFixas()
{
    // Makes the ten columns that vincularColunasFixas expects: the check column first, then nine
    // read-only ones named DBGrid1Column2 to DBGrid1Column10. The check values 1 and 0 are the
    // ones alterarSelecao writes and valoresSelecionados looks for.
    DataGridColumn* sel =
        DBGrid1->addColumn(QStringLiteral("grdColunSelecionado"), QStringLiteral("SEL"), QString());
    sel->kind = DataGridColumn::Kind::Check;
    sel->checkedValue = 1;
    sel->uncheckedValue = 0;
    for (int i = 1; i <= 9; ++i)
        DBGrid1->addColumn(QStringLiteral("DBGrid1Column%1").arg(i + 1), QString())->readOnly = true;
}

void PesquisaBase::vincularColunasFixas(int deslocamento)
{
    // Binds field i - deslocamento to column i, and needs criarColunasFixas to have run before.
    // With an offset of 1 and 3 fields, column 0 is hidden, columns 1 to 3 show fields 0 to 2, and
    // columns 4 to 9 are cleared and hidden. With an offset of 0 the first field falls on the
    // check column, which gets no caption.
    const int n = Query->FieldCount();
    // Ten columns less the offset is the most that fits: 10 fields with an offset of 1 make 11 and
    // are refused, and the message names 9 as the limit. The check comes before any column is
    // touched.
    if (n + deslocamento > 10)
        throw std::runtime_error(tr("A pesquisa tem %1 colunas; a grade mostra no máximo %2.")
                                     .arg(n)
                                     .arg(10 - deslocamento)
                                     .toStdString());
    for (int i = 0; i < 10; ++i) {
        DataGridColumn* c = DBGrid1->column(i);
        const int campo = i - deslocamento;
        if (i == 0 && deslocamento > 0) {
            c->visible = false; // no multiple selection: the check column stays first, hidden
            continue;
        }
        if (campo < n) {
            c->fieldName = Query->Fields(campo).FieldName();
            c->caption = i == 0 ? QString() : Query->Fields(campo).DisplayLabel();
            c->visible = true;
        } else {
            c->fieldName.clear();
            c->visible = false;
        }
        c->width = -1;
    }
    DBGrid1->applyColumns();
}

void PesquisaBase::alterarSelecao(Selecao modo)
{
    // Opens a closed query first, so it can be called before the list has been loaded. An empty
    // result is left as it is, but a result with rows needs a field named SEL, or the call throws.
    if (!Query->Active())
        Query->Open();
    if (Query->IsEmpty())
        return;
    Query->CheckBrowseMode();
    const int atual = Query->RecNo();
    const int sel = Query->fieldIndex(QStringLiteral("SEL"));
    if (sel < 0)
        throw std::runtime_error("SEL");
    for (int rec = 1; rec <= Query->RecordCount(); ++rec) {
        Query->SetRecNo(rec);
        db::Field& f = Query->Fields(sel);
        const qint64 valor = modo == Selecao::Todos    ? 1
                             : modo == Selecao::Nenhum ? 0
                                                       : (f.AsInteger() == 1 ? 0 : 1);
        // Each record is put into edit mode, changed and posted before the loop moves on, so no
        // change is pending when the next SetRecNo runs.
        Query->Edit();
        f.SetAsInteger(valor);
        Query->Post();
    }
    // The loop ends on the last record; this takes the operator back to the one that was current
    // before.
    Query->SetRecNo(atual);
}

QStringList PesquisaBase::valoresSelecionados(int fieldIndex) const
{
    QStringList valores;
    const int sel = Query->fieldIndex(QStringLiteral("SEL"));
    if (!Query->Active() || sel < 0 || fieldIndex < 0 || fieldIndex >= Query->FieldCount())
        return valores;
    // Reads by row number, from 0, without moving the current record, so the grid does not jump.
    // The list follows the row order and keeps duplicates; it is empty when nothing is checked,
    // and also when the query is closed or a field is not found.
    for (int rec = 0; rec < Query->RecordCount(); ++rec)
        if (Query->valueAt(rec, sel).toInt64() == 1)
            valores << Query->valueAt(rec, fieldIndex).toString();
    return valores;
}

void PesquisaBase::montarColunas()
{
    colunasPorCampo(false);
}

void PesquisaBase::abrirConsulta()
{
    {
        // The inner block ends the wait cursor as soon as the query is open. If opening fails, the
        // cursor is restored too and the steps below do not run.
        WaitCursor espera;
        Query->Open();
    }
    // The columns come before the first row, because tornarPrimeiraLinhaAtual looks for the first
    // visible one.
    montarColunas();
    tornarPrimeiraLinhaAtual();
}

void PesquisaBase::preencherColunas(int defaultField)
{
    ComboBox1->clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
        ComboBox1->addItem(Query->Fields(i).FieldName());
    // defaultField counts from 1: 2 selects the second field. With 5 fields, both 0 and 6 fall
    // back to the first.
    ComboBox1->setCurrentIndex(
        defaultField - 1 >= 0 && defaultField - 1 < ComboBox1->count() ? defaultField - 1 : 0);
}

void PesquisaBase::removerColuna(const QString& fieldName)
{
    // Runs from the end, because removing an item shifts the ones after it; going forward would
    // skip the next item.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ComboBox1->itemText(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            ComboBox1->removeItem(i);
}

void PesquisaBase::selecionarOperador(int defaultOperator)
{
    // Counts from 1 in the order of operadores(); a number outside the list selects the first
    // operator.
    const int i = defaultOperator - 1;
    ComboBox2->setCurrentIndex(i >= 0 && i < ComboBox2->count() ? i : 0);
}

void PesquisaBase::mostrarPesquisa(bool on)
{
    Panel_Pesquisa->setVisible(on);
    m_acaoLocaliza->setVisible(on);
    Localizar1->setVisible(on);
    // Disabling the action as well makes sure that F3 on the grid starts no search while the panel
    // is hidden.
    Localizar1->setEnabled(on);
    // showEvent reads this flag to decide whether the word field or the grid gets the focus.
    m_buscaPorPalavra = on;
}

void PesquisaBase::B_OKClick()
{
    accept();
}

void PesquisaBase::B_CancelaClick()
{
    reject();
}

void PesquisaBase::B_LocalizaClick()
{
    Localizar();
}

void PesquisaBase::Word_SearchEnter()
{
    Localizar();
    // Localizar may have accepted the dialog on a single hit, and then it is no longer visible and
    // the focus stays untouched.
    if (isVisible())
        DBGrid1->setFocus();
}

void PesquisaBase::DBGrid1DblClick()
{
    B_OKClick();
}

void PesquisaBase::Localizar()
{
    // Held in an optional so that the cursor can be given back before the end of the method; every
    // early exit restores it as well.
    std::optional<WaitCursor> espera(std::in_place);
    // A false answer ends the search before the query is closed, so the list shown so far stays.
    if (!antesDaPesquisa())
        return;
    // The condition comes in two parts: the line for the SQL text and the value, which is bound as
    // a parameter below. The typed word itself is therefore not set into the statement here.
    const pesquisa::Condicao c =
        pesquisa::condicao(campoPesquisa(), operador(), caixa(), Word_Search->text());
    QStringList novas{c.linha};
    novas << linhasExtras();
    Query->Close();
    Query->SQL().SetText(pesquisa::comCondicao(Query->SQL().Lines(), novas).join(QLatin1Char('\n')));
    // Parameters are set after the new text, which has to contain the parameter they name, and
    // before Open, which runs the statement with them.
    Query->ParamByName(pesquisa::ParametroPalavra).SetAsString(c.valor);
    parametrosExtras();
    Query->Open();
    montarColunas();
    tornarPrimeiraLinhaAtual();
    // The normal cursor has to be back before confirmaLinhaUnica and B_OKClick, which may involve
    // the operator or end the dialog.
    espera.reset();
    // A single hit is taken as the choice if confirmaLinhaUnica agrees, the same as a double click
    // on it. No hit or several leave the dialog open.
    if (Query->RecordCount() == 1 && confirmaLinhaUnica())
        B_OKClick();
}

void PesquisaBase::DBGrid1TitleClick(int column)
{
    DataGridColumn* c = DBGrid1->column(column);
    if (!c || !Query->Active())
        return;
    WaitCursor espera;
    Query->Close();
    // Only the order is replaced; the rest of the statement, with the condition of an earlier
    // search, is handed over as it stands. The field name of the clicked column is first turned
    // into the name used on the server.
    Query->SQL().SetText(pesquisa::comOrdem(Query->SQL().Lines(), pesquisa::colunaNoServidor(c->fieldName))
                             .join(QLatin1Char('\n')));
    Query->Open();
    montarColunas();
    tornarPrimeiraLinhaAtual();
}

} // namespace zunda
