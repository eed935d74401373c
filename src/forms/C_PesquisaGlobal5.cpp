/*
 * Runs a caller's SELECT as a derived table in a modal dialog and returns one value of the chosen
 * row. Open builds the text, opens the query, prepares the search panel from its fields and enters
 * the modal loop; a local guard closes the query on each way out, exceptions included.
 */
#include "forms/C_PesquisaGlobal5.h"

#include <QComboBox>

#include "db/Query.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : zunda::PesquisaBase(QStringLiteral("F_PesquisaGlobal5"), parent)
{
}

void TF_PesquisaGlobal5::montarColunas()
{
    colunasPorCampo(true);
}

zunda::db::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                            int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    using namespace zunda;
    // The query is closed again however the dialog ends.
    struct Fecha
    {
        db::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Query};

    Query->Close();
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") PESQUISA"),
                       pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy};
    // The order line goes after the order marker; a blank OrderField adds none.
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + pesquisa::colunaNoServidor(OrderField.trimmed());
    Query->SQL().SetText(linhas.join(QLatin1Char('\n')));
    abrirConsulta();

    mostrarPesquisa(Style == pgWordSearch);
    if (Style == pgWordSearch) {
        // DefaultField counts ROWID too, so the entry is selected before ROWID is removed. With
        // ROWID, CODIGO, NOME, position 3 means NOME.
        preencherColunas(DefaultField);
        removerColuna(QStringLiteral("ROWID"));
        selecionarOperador(DefaultOperator);
    }

    if (exec() != QDialog::Accepted)
        return db::Variant::null();
    return valorAtual(ResultField - 1);
}
