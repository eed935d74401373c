/*
 * Shows the rows of a caller's SELECT modally and returns one value of the chosen row. Open wraps
 * the statement as a derived table, adds the condition and order markers as lines of their own,
 * opens it and then fills the search panel from the open query's fields. The searching itself
 * comes from PesquisaBase.
 */
#include "forms/C_PesquisaGlobal2.h"

#include <QComboBox>

#include "db/Query.h"
#include "forms/controls/SpeedButton.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

using zunda::pesquisa::Operador;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : zunda::PesquisaBase(QStringLiteral("F_PesquisaGlobal2"), parent)
{
    TF_PesquisaGlobal2::retranslateUi();
}

QList<Operador> TF_PesquisaGlobal2::operadores() const
{
    // DefaultOperator of Open is a 1-based position in this list: 1 selects Contendo, 4 Igual.
    // Reordering it changes what callers' numbers mean.
    return {Operador::Contendo, Operador::Iniciado,   Operador::Finalizado,
            Operador::Igual,    Operador::Menor,      Operador::MenorIgual,
            Operador::Maior,    Operador::MaiorIgual, Operador::Diferente};
}

void TF_PesquisaGlobal2::retranslateUi()
{
    PesquisaBase::retranslateUi();
    B_Localiza->setText(tr("&Pesquisar"));
}

zunda::db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                            int DefaultOperator, pgStyle Style)
{
    using namespace zunda;
    struct Fecha
    {
        db::Query* q;
        ~Fecha() { q->Close(); }
    } fecha{Query};

    Query->Close();
    // The caller's SQL ends with a line break, so a trailing "--" comment in it cannot swallow the
    // closing parenthesis.
    Query->SQL().SetText(QStringList{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") PESQUISA"),
                                     pesquisa::MarcadorWhere, pesquisa::MarcadorOrderBy}
                             .join(QLatin1Char('\n')));
    abrirConsulta();
    mostrarPesquisa(Style == pgWordSearch);
    if (Style == pgWordSearch) {
        preencherColunas(DefaultField);
        selecionarOperador(DefaultOperator);
    }
    if (exec() != QDialog::Accepted)
        return db::Variant::null();
    // The value is read before fecha's destructor closes the query.
    return valorAtual(ResultField - 1);
}
