#pragma once

#include "db/Query.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Field-based (text) label layouts: a layout is a list of registers (ZUNDA_VEN.LAYOUT_EXP_REGISTRO),
// each one output line made of fields (ZUNDA_VEN.LAYOUT_EXP_CAMPO). The fields become one select list
// over the layout's data SQL; the rows of that select are cut back into lines by column name.
//
// Text from the layout never becomes SQL text as it is: constants and formats are written as SQL string
// literals, column names as quoted identifiers.
namespace zunda::labels {

struct CampoLayout
{
    int ordemRegistro = 0;
    QString tipo;    // "V" data column, "U" hex UTF-16 column (generator only), other: constant text
    QString formato; // TO_CHAR format of numbers and dates
    std::optional<int> tamanho;
    QString conteudo; // the constant, or the data column's name
    QString nome;
    int fixo = 1;               // of the register: 1 = fixed width (the screen's layouts are always padded)
    bool eliminaEspaco = false; // trim the value
};

// Kinds of data column a field can show; Nenhum gives no expression.
enum class TipoColunaLayout { Nenhum, Numero, DataHora, Texto };
TipoColunaLayout TipoColuna(db::FieldType tipo);

// A data column as a field sees it: its kind and its name as the data layer reports it (the name the
// select list uses, MontarSqlLayout naming the data's columns that way). An empty name: the field's
// CONTEUDO as it stands.
struct ColunaLayout
{
    ColunaLayout(TipoColunaLayout t = TipoColunaLayout::Nenhum, const QString& n = {}) : tipo(t), nome(n) {}
    TipoColunaLayout tipo;
    QString nome;
};

// The data column a field names (CONTEUDO), looked up as the old database did: the name as the data layer
// reports it, in the exact letter case (MontarSqlLayout names the data's columns that way).
ColunaLayout ColunaDoCampo(db::Query& dados, const QString& conteudo);

QString LiteralSql(const QString& texto);      // 'it''s'
QString IdentificadorSql(const QString& nome); // "Name ""x"""

// One field's expression without its alias; empty when the field gives none.
//   comGerador: the generator's rules (register width flag, trim flag, "U" fields);
//   otherwise the screen's rules (always padded to the width, no trim, no "U").
QString ExpressaoCampo(const CampoLayout& campo, const ColunaLayout& coluna, bool comGerador);

// The whole statement over the data SQL: "SELECT e1 AS X1, <CR>e2 AS X1_1 ...   FROM (sql)", or
// "SELECT NULL LINHA FROM (sql)" when no field gives an expression. Later fields of one register get
// the alias of the register followed by "_" and a number, so every column of a register belongs to
// the register's line. colunaDe tells the data column's kind by name (Nenhum when unknown); nomesDados,
// the data's column names as the data layer reports them, renames the data's columns to those names.
QString MontarSqlLayout(const std::vector<CampoLayout>& campos, const QString& sqlDados,
                        const std::function<ColunaLayout(const QString&)>& colunaDe, bool comGerador,
                        const QStringList& nomesDados = {});

// The line a column belongs to: its name up to the first "_" (the whole name without one).
QString GrupoColuna(const QString& nome);

// Cuts one row into lines: consecutive columns of one group are joined, each line trimmed.
QStringList LinhasDaLinhaDados(const QStringList& nomes, const QStringList& valores);

// Lines of every row of an open query, copies × rows in the order copy 1 row 1, copy 1 row 2, ...
QStringList LinhasEtiquetas(db::Query& resultado, int copias);

} // namespace zunda::labels
