/*
 * Lets the operator choose one or several rows of a caller's SELECT, optionally filtered by an
 * active/inactive field, and returns the chosen values as text. The caller fills
 * parametrosPesquisa and calls Open, which opens the statement, adjusts the footer panels and
 * enters the modal loop; showEvent then queues the first filtered search. Each search rebuilds the
 * statement in antesDaPesquisa, while linhasExtras and parametrosExtras supply the situation
 * filter from the two check boxes. Marks live in the SEL field, edited in the query's cache. Open
 * resets the parameters at its end, so they must be filled again before each call.
 */
#include "forms/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

using zunda::guarded;

namespace {

// Inactive rows in red; the selected row keeps the grid's white on dark blue.
class CorDaLinha : public QStyledItemDelegate
{
public:
    explicit CorDaLinha(TF_PesquisaGlobal5Report* form) : QStyledItemDelegate(form), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A selected row is left alone, so its palette colours still apply.
        if (!(option->state & QStyle::State_Selected))
            option->palette.setColor(QPalette::Text, m_form->corDaLinha(index.row()));
    }

private:
    TF_PesquisaGlobal5Report* m_form;
};

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : zunda::PesquisaBase(QStringLiteral("F_PesquisaGlobal5Report"), parent),
      m_cache(std::make_unique<zunda::db::UpdateSQL>())
{
    // Changes to SEL are held in the query's cache, and nothing in this class applies them to the
    // database.
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(m_cache.get());

    // The check column has to accept edits, which a read-only grid would refuse.
    DBGrid1->setReadOnly(false);
    criarColunasFixas();
    // Must follow criarColunasFixas: the fixed columns take indexes 0 to 9, so this one becomes
    // 10, the index montarColunas uses.
    auto* ativo = DBGrid1->addColumn(QStringLiteral("grdColunAtivo"), QString());
    ativo->readOnly = true;
    ativo->visible = false;
    DBGrid1->applyColumns();
    // A view does not take ownership of its delegate; the form, passed as its parent, deletes it.
    DBGrid1->setItemDelegate(new CorDaLinha(this));

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(6, 4, 6, 4);
    pnlSelecao = new QFrame(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* hs = new QHBoxLayout(pnlSelecao);
    hs->setContentsMargins(0, 0, 0, 0);
    btnMarcarTodos = new QPushButton(pnlSelecao);
    btnMarcarTodos->setObjectName(QStringLiteral("btnMarcarTodos"));
    btnDesmarcarTodos = new QPushButton(pnlSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterTodos = new QPushButton(pnlSelecao);
    btnInverterTodos->setObjectName(QStringLiteral("btnInverterTodos"));
    for (QPushButton* b : {btnMarcarTodos, btnDesmarcarTodos, btnInverterTodos}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these instead of choosing the row.
        b->setAutoDefault(false);
        hs->addWidget(b);
    }
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ha = new QHBoxLayout(pnlAtivo);
    ha->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ha->addWidget(chkAtivos);
    ha->addWidget(chkInativos);
    rodape->addWidget(pnlSelecao);
    rodape->addStretch(1);
    rodape->addWidget(pnlAtivo);
    layoutPrincipal()->addLayout(rodape);

    connect(btnMarcarTodos, &QPushButton::clicked, this,
            guarded(this, [this] { alterarSelecao(Selecao::Todos); }));
    connect(btnDesmarcarTodos, &QPushButton::clicked, this,
            guarded(this, [this] { alterarSelecao(Selecao::Nenhum); }));
    connect(btnInverterTodos, &QPushButton::clicked, this,
            guarded(this, [this] { alterarSelecao(Selecao::Inverter); }));
    // clicked is not emitted by setChecked, so Open can preset both boxes without starting a
    // search.
    connect(chkAtivos, &QCheckBox::clicked, this, guarded(this, [this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, guarded(this, [this] { chkInativosClick(); }));

    restaurarParametros();
    TF_PesquisaGlobal5Report::retranslateUi();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    // The query goes before the update object it points to.
    delete Query;
    // m_cache is destroyed only after this body, and the base destructor runs later still; the
    // null keeps it from seeing a dangling pointer.
    Query = nullptr;
}

void TF_PesquisaGlobal5Report::retranslateUi()
{
    PesquisaBase::retranslateUi();
    btnMarcarTodos->setText(tr("Selecionar Todos"));
    btnDesmarcarTodos->setText(tr("Desmarcar Todos"));
    btnInverterTodos->setText(tr("Inverter Seleção"));
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
}

void TF_PesquisaGlobal5Report::restaurarParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

QString TF_PesquisaGlobal5Report::textoDoComando() const
{
    return QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                       zunda::pesquisa::MarcadorWhere, zunda::pesquisa::MarcadorOrderBy}
        .join(QLatin1Char('\n'));
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    using namespace zunda;
    std::optional<QStringList> resultado;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        // An unnamed situation field is taken as ATIVO when that text occurs in the statement, in
        // upper or lower case. This comes before abrirConsulta because montarColunas reads the
        // name.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");

        Query->Close();
        Query->SQL().SetText(textoDoComando());
        abrirConsulta();

        const bool multipla = p.utilizaMultiplasSelecao;
        pnlSelecao->setVisible(multipla);
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        // The first search therefore shows active rows only, when there is a situation field.
        chkAtivos->setChecked(true);
        chkInativos->setChecked(false);
        mostrarPesquisa(p.Style == pgWordSearch);
        m_buscaPorPalavra = p.Style == pgWordSearch;
        // DefaultField is a position among all fields, so the selection is made before the
        // situation field is taken out of the list.
        preencherColunas(p.DefaultField);
        if (!p.nomeCampoAtivo.isEmpty())
            removerColuna(p.nomeCampoAtivo);
        selecionarOperador(p.DefaultOperator);

        if (exec() == QDialog::Accepted) {
            QStringList valores;
            if (multipla) {
                // SEL is field 0 in multiple choice, so the 1-based ResultField is already the
                // right 0-based index: 2 reads the second data field. Single choice has no SEL and
                // subtracts 1. A lone row counts as chosen even when unmarked; with several rows
                // and no mark the list is empty, which differs from the nullopt of a cancel.
                if (Query->Active() && Query->RecordCount() == 1)
                    valores << Query->valueAt(0, p.ResultField).toString();
                else
                    valores = valoresSelecionados(p.ResultField);
            } else {
                valores << valorAtual(p.ResultField - 1).toString();
            }
            resultado = valores;
        }
    } catch (...) {
        // The operator is told; the caller gets nothing, as for a cancel.
        presentException(this, std::current_exception());
        resultado.reset();
    }
    // Reached after a choice, a cancel and a failure alike, so no setting carries over to the next
    // call.
    Query->Close();
    restaurarParametros();
    return resultado;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event)
{
    PesquisaBase::showEvent(event);
    // The first search runs once the dialog's own loop turns (a single match closes it at once).
    QTimer::singleShot(0, this, guarded(this, [this] {
                           // The dialog may have been closed before the timer fires.
                           if (isVisible())
                               Localizar();
                       }));
}

bool TF_PesquisaGlobal5Report::antesDaPesquisa()
{
    // isVisibleTo tells whether the panel itself was hidden, even while the dialog is not on
    // screen.
    if (pnlAtivo->isVisibleTo(this) && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        QMessageBox::information(this, tr("Informação"),
                                 tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    // The statement is built again; the order of a title click stays.
    QStringList linhas = textoDoComando().split(QLatin1Char('\n'));
    const QStringList atuais = Query->SQL().Lines();
    const int ordem = zunda::pesquisa::ultimaLinhaCom(atuais, zunda::pesquisa::MarcadorOrderBy);
    // The fresh text ends with the order marker. That line is replaced by the current statement's
    // tail from its marker on, so an ORDER BY below it survives while the old conditions above it
    // are dropped.
    if (ordem >= 0) {
        linhas.removeLast();
        linhas << atuais.mid(ordem);
    }
    Query->Close();
    Query->SQL().SetText(linhas.join(QLatin1Char('\n')));
    return true;
}

QStringList TF_PesquisaGlobal5Report::linhasExtras()
{
    // Both boxes ticked means no filter; neither ticked has already been stopped by
    // antesDaPesquisa. Only one ticked adds the condition.
    if (!pnlAtivo->isVisibleTo(this) || chkAtivos->isChecked() == chkInativos->isChecked())
        return {};
    return {QStringLiteral("AND %1 = :SITUACAO_ATIVO")
                .arg(zunda::pesquisa::colunaNoServidor(parametrosPesquisa.nomeCampoAtivo))};
}

void TF_PesquisaGlobal5Report::parametrosExtras()
{
    // The parameter exists only when linhasExtras added its line. Ativos alone binds "1", Inativos
    // alone "0".
    if (zunda::db::Param* p = Query->FindParam(QStringLiteral("SITUACAO_ATIVO")))
        p->SetAsString(chkAtivos->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TF_PesquisaGlobal5Report::montarColunas()
{
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    // Grid column 0 is the check column. In multiple choice SEL, field 0, lands on it; in single
    // choice the shift of 1 puts field 0 in column 1.
    vincularColunasFixas(multipla ? 0 : 1);
    zunda::DataGridColumn* ativo = DBGrid1->column(10);
    ativo->fieldName = parametrosPesquisa.nomeCampoAtivo;
    ativo->visible = false;
    DBGrid1->applyColumns();
    QHeaderView* h = DBGrid1->horizontalHeader();
    // The count includes SEL, so a multiple choice with two data fields still stretches.
    // Interactive mode is set before fitting, because stretched sections cannot be resized by
    // code.
    if (Query->FieldCount() > 3) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->fitColumnsToContents();
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
    }
}

// Black stands for active or unknown, red for any other value: numeric 1 and the text " 1 " are
// black, 0 is red. Without a situation panel, an open query, the field or a valid row, the answer
// is black.
QColor TF_PesquisaGlobal5Report::corDaLinha(int row) const
{
    if (!pnlAtivo->isVisibleTo(this) || !Query->Active())
        return Qt::black;
    const int campo = Query->fieldIndex(parametrosPesquisa.nomeCampoAtivo);
    if (campo < 0 || row < 0 || row >= Query->RecordCount())
        return Qt::black;
    const zunda::db::Variant v = Query->valueAt(row, campo);
    const bool ativo = v.isNumeric() ? v.toDouble() == 1 : v.toString().trimmed() == QLatin1String("1");
    return ativo ? QColor(Qt::black) : QColor(Qt::red);
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick()
{
    if (parametrosPesquisa.utilizaMultiplasSelecao && Query->Active() && !Query->IsEmpty()) {
        // SetRecNo counts from 1, linhaAtual from 0. The double-clicked row is marked in addition
        // to those already marked, and must be posted before B_OKClick so that Open finds it among
        // the selected values.
        Query->SetRecNo(linhaAtual() + 1);
        Query->Edit();
        Query->FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
        Query->Post();
    }
    B_OKClick();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    // A click searches again at once; unticking the last box brings the message of antesDaPesquisa
    // and leaves the rows as they are.
    Localizar();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    Localizar();
}
