/*
 * Runs a modal lookup over a statement the caller has already placed in Query, and reorders a grid
 * by a clicked title. Open sets up the word panel, runs the first search through Localizar and
 * enters the modal loop; the chosen row is copied into Results before Query is closed, so
 * GetResults still answers afterwards. Localizar and the title click both reopen the same Query,
 * then rebind the columns and return to the first row. OrdenarPorColuna stands apart from the
 * dialog and needs only a DataGrid whose source model is a QueryTableModel.
 */
#include "forms/C_PesquisaGlobal.h"

#include <optional>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/QueryTableModel.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

void OrdenarPorColuna(zunda::DataGrid* grid, zunda::DataGridColumn* column)
{
    using namespace zunda;
    auto* modelo = grid ? qobject_cast<db::QueryTableModel*>(grid->sourceModel()) : nullptr;
    if (!modelo || !modelo->query() || !column)
        return;
    db::Query& q = *modelo->query();
    // Held in an optional so that the catch block can end the hourglass before the message box
    // waits for the operator; otherwise it ends with the scope.
    std::optional<WaitCursor> espera(std::in_place);

    struct Copia
    {
        QString nome;
        db::FieldType tipo;
        db::Variant valor;
    };
    // Copied by value before the statement text changes. The copies go back by name after SetText
    // and before Open, and a name the statement in place lacks is skipped.
    std::vector<Copia> parametros;
    for (int i = 0; i < q.ParamCount(); ++i)
        parametros.push_back({q.Params(i).Name(), q.Params(i).DataType(), q.Params(i).Value()});
    const QString textoAntigo = q.SQL().Text();
    auto devolverParametros = [&] {
        for (const Copia& c : parametros)
            if (db::Param* p = q.FindParam(c.nome)) {
                p->SetDataType(c.tipo);
                p->SetValue(c.valor);
            }
    };

    try {
        q.Close();
        q.SQL().SetText(
            pesquisa::ordenarPorColuna(textoAntigo, pesquisa::colunaNoServidor(column->fieldName)));
        devolverParametros();
        q.Open();
    } catch (const std::exception&) {
        espera.reset();
        QMessageBox::critical(grid->window(), QCoreApplication::translate("TF_PesquisaGlobal", "Erro"),
                              QCoreApplication::translate("TF_PesquisaGlobal", "Erro no filtro!"));
        // The same order as above with the old text. A failure of this second Open is not caught
        // here and goes on to the caller.
        q.Close();
        q.SQL().SetText(textoAntigo);
        devolverParametros();
        q.Open();
        abortSilently();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : zunda::PesquisaBase(QStringLiteral("F_PesquisaGlobal"), parent)
{
    // Searching by word here needs no column, operator or case choice: the caller's statement decides.
    ComboBox1->hide();
    ComboBox2->hide();
    Panel_Caixa->hide();
    GroupBox_Modo = new QGroupBox(Panel_Pesquisa);
    GroupBox_Modo->setObjectName(QStringLiteral("GroupBox_Modo"));
    auto* h = new QHBoxLayout(GroupBox_Modo);
    RadioConteudo = new QRadioButton(GroupBox_Modo);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioIniciado = new QRadioButton(GroupBox_Modo);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioFinalizado = new QRadioButton(GroupBox_Modo);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    RadioConteudo->setChecked(true);
    h->addWidget(RadioConteudo);
    h->addWidget(RadioIniciado);
    h->addWidget(RadioFinalizado);
    h->addStretch(1);
    // The cast is unchecked, so the panel's layout must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel_Pesquisa->layout())->addWidget(GroupBox_Modo);
    TF_PesquisaGlobal::retranslateUi();
}

void TF_PesquisaGlobal::retranslateUi()
{
    PesquisaBase::retranslateUi();
    B_Localiza->setText(tr("&Pesquisar"));
    GroupBox_Modo->setTitle(tr("Modo de Pesquisa:"));
    RadioConteudo->setText(tr("Conteúdo"));
    RadioIniciado->setText(tr("Iniciado por"));
    RadioFinalizado->setText(tr("Finalizado por"));
}

void TF_PesquisaGlobal::montarColunas()
{
    colunasPorCampo(false);
}

// Binds the word to the parameter and reopens the query; the statement text is not touched. For "
// silva " the modes give "SILVA%" (Iniciado), "%SILVA" (Finalizado) and "%SILVA%" (Conteudo); an
// empty word gives "%" or "%%". A statement without WordSearch is simply reopened.
void TF_PesquisaGlobal::Localizar()
{
    using namespace zunda;
    {
        WaitCursor espera;
        const QString palavra = Word_Search->text().trimmed().toUpper();
        Query->Close();
        if (db::Param* p = Query->FindParam(QStringLiteral("WordSearch"))) {
            if (RadioIniciado->isChecked())
                p->SetAsString(palavra + QLatin1Char('%'));
            else if (RadioFinalizado->isChecked())
                p->SetAsString(QLatin1Char('%') + palavra);
            else
                p->SetAsString(QLatin1Char('%') + palavra + QLatin1Char('%'));
        }
        Query->Open();
    }
    montarColunas();
    tornarPrimeiraLinhaAtual();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarPorColuna(DBGrid1, DBGrid1->column(column));
    montarColunas();
    tornarPrimeiraLinhaAtual();
}

zunda::db::Variant TF_PesquisaGlobal::Open()
{
    using namespace zunda;
    Results.clear();
    mostrarPesquisa(WordSearch);
    Word_Search->clear();
    Localizar();
    // An accepted dialog may still have no current row, for instance with an empty result; Results
    // then stays empty and Null is returned. The values must be read before the Close below.
    const bool ok = exec() == QDialog::Accepted;
    db::Variant resultado = db::Variant::null();
    if (ok && linhaAtual() >= 0 && Query->Active()) {
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results.push_back(valorAtual(i));
        resultado = valorAtual(ResultField - 1);
    }
    Query->Close();
    return resultado;
}

zunda::db::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // With four columns, 1 to 4 read Results[0] to Results[3], while 0 and 5 give Null. After a
    // cancelled Open each index gives Null, because Open clears Results first.
    if (index < 1 || index > int(Results.size()))
        return zunda::db::Variant::null();
    return Results[index - 1];
}
