/*
 * Runs a lookup dialog in which the user ticks several rows and the caller gets one column of them
 * as text. The constructor puts the query into cached mode and adds three selection buttons to the
 * base dialog. Open() wraps the caller's statement, binds Parametros, opens the query and waits
 * for the answer. Parametros must therefore be filled before Open(), and the results are read
 * before the query is closed.
 */
#include "forms/U_PesquisaMultiplaSelecao.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"

using zunda::guarded;

TF_PesquisaMultiplaSelecao::TF_PesquisaMultiplaSelecao(QWidget* parent)
    : zunda::PesquisaBase(QStringLiteral("F_PesquisaMultiplaSelecao"), parent),
      m_cache(std::make_unique<zunda::db::UpdateSQL>())
{
    Panel2 = Panel_Caixa;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // value(2) yields null when the bar has fewer than three actions, and the separator then goes
    // to the end.
    ToolButton2 = ToolBar1->insertSeparator(ToolBar1->actions().value(2));
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));

    // The ticks are kept in the cache; the update object writes nothing anywhere.
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(m_cache.get());

    DBGrid1->setReadOnly(false);
    criarColunasFixas();

    pnlSelecao = new QFrame(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* h = new QHBoxLayout(pnlSelecao);
    h->setContentsMargins(6, 4, 6, 4);
    btnMarcarTodos = new QPushButton(pnlSelecao);
    btnMarcarTodos->setObjectName(QStringLiteral("btnMarcarTodos"));
    btnDesmarcarTodos = new QPushButton(pnlSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterTodos = new QPushButton(pnlSelecao);
    btnInverterTodos->setObjectName(QStringLiteral("btnInverterTodos"));
    for (QPushButton* b : {btnMarcarTodos, btnDesmarcarTodos, btnInverterTodos}) {
        // Otherwise Enter pressed elsewhere in the dialog could click one of these buttons.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    h->addStretch(1);
    layoutPrincipal()->addWidget(pnlSelecao);

    connect(btnMarcarTodos, &QPushButton::clicked, this, guarded(this, [this] { btnMarcarTodosClick(); }));
    connect(btnDesmarcarTodos, &QPushButton::clicked, this,
            guarded(this, [this] { btnDesmarcarTodosClick(); }));
    connect(btnInverterTodos, &QPushButton::clicked, this,
            guarded(this, [this] { btnInverterTodosClick(); }));
    // The PesquisaBase constructor cannot reach this override by a virtual call, so it runs here,
    // once the three buttons exist.
    TF_PesquisaMultiplaSelecao::retranslateUi();
}

// m_cache is destroyed after this body but before the PesquisaBase part, so leaving Query to the
// base would let it outlive its update object. The null keeps later code from using the deleted
// query.
TF_PesquisaMultiplaSelecao::~TF_PesquisaMultiplaSelecao()
{
    // The query goes before the update object it points to.
    delete Query;
    Query = nullptr;
}

void TF_PesquisaMultiplaSelecao::retranslateUi()
{
    PesquisaBase::retranslateUi();
    btnMarcarTodos->setText(tr("Selecionar Todos"));
    btnDesmarcarTodos->setText(tr("Desmarcar Todos"));
    btnInverterTodos->setText(tr("Inverter Seleção"));
}

void TF_PesquisaMultiplaSelecao::montarColunas()
{
    vincularColunasFixas(0);
    DBGrid1->fitColumnsToContents();
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao::Open(const QString& SQL, int ResultField,
                                                            int DefaultField, int DefaultOperator,
                                                            const QString& OrderField)
{
    using namespace zunda;
    Query->Close();
    // SEL becomes field 0 and the caller's columns follow from 1. Each marker stands on a line of
    // its own, so the condition and the order can later be replaced line by line. An OrderField of
    // NOME ends the text with ORDER BY V."nome".
    QStringList linhas{QStringLiteral("SELECT 0 SEL, V.* FROM ("),
                       QStringLiteral("SELECT * FROM ("),
                       SQL,
                       QStringLiteral(") PESQUISA) V"),
                       pesquisa::MarcadorWhere,
                       pesquisa::MarcadorOrderBy};
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY V.") + pesquisa::colunaNoServidor(OrderField.trimmed());
    Query->SQL().SetText(linhas.join(QLatin1Char('\n')));
    for (const auto& [nome, valor] : Parametros)
        Query->ParamByName(nome).SetValue(valor);
    abrirConsulta();

    mostrarPesquisa(true);
    preencherColunas(DefaultField);
    // SEL leaves the list only after DefaultField has been applied, because that number counts the
    // list with SEL still in it.
    removerColuna(QStringLiteral("SEL"));
    selecionarOperador(DefaultOperator);

    if (exec() != QDialog::Accepted) {
        Query->Close();
        // No value, as opposed to an empty list, tells the caller that the dialog was cancelled.
        return std::nullopt;
    }
    QStringList resultado;
    if (Query->Active() && Query->RecordCount() == 1) {
        resultado << Query->valueAt(0, ResultField).toString();
    } else {
        resultado = valoresSelecionados(ResultField);
    }
    Query->Close();
    return resultado;
}

// The three click handlers differ just in the mode they hand to alterarSelecao().
void TF_PesquisaMultiplaSelecao::btnMarcarTodosClick()
{
    alterarSelecao(Selecao::Todos);
}

void TF_PesquisaMultiplaSelecao::btnDesmarcarTodosClick()
{
    alterarSelecao(Selecao::Nenhum);
}

void TF_PesquisaMultiplaSelecao::btnInverterTodosClick()
{
    alterarSelecao(Selecao::Inverter);
}
