#pragma once

#include <QString>
#include <QStringList>

// Statement building of the lookup dialogs, apart from running it: the wrapped statement with its two
// marker lines, the search condition (the typed word always travels as a bound parameter), the order
// chosen by a title click, and the where/order split of OrdenarPorColuna.
namespace zunda::pesquisa {

inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Name of the parameter that carries the typed word into the search condition.
inline const QString ParametroPalavra = QStringLiteral("PALAVRA_PESQUISA");

// Case handling of the search ("&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class Caixa { Maiuscula, Minuscula, Identico };

// Search operators. The three word operators build a LIKE pattern; the others compare.
enum class Operador {
    Contendo,
    Iniciado,
    Finalizado,
    Igual,
    Menor,
    MenorIgual,
    Maior,
    MaiorIgual,
    Diferente
};

// The comparison symbol of an operator ("=", "<", ...); empty for the LIKE operators.
QString simbolo(Operador op);

// The column as the server knows it, in double quotes. The data layer reports a name the server gave in
// lower case in upper case (the plant's code knows columns in upper case), so an all-upper-case name goes
// back to lower case; a mixed-case alias ("Código") is the server's own. Embedded quotes are doubled.
QString colunaNoServidor(const QString& fieldName);

// One search condition: the line "WHERE ..." naming the parameter, and the value to bind to it.
struct Condicao
{
    QString linha;
    QString valor;
};

// The condition for the chosen column, operator and case handling on the trimmed word. The column goes
// through text for the case functions and LIKE (as the plant's original database converted implicitly);
// an "&Idêntico" comparison compares the column as it is, the server reading the bound text in the
// column's type.
Condicao condicao(const QString& fieldName, Operador op, Caixa caixa, const QString& palavra,
                  const QString& parametro = ParametroPalavra);

// Index of the last line that holds text, or -1.
int ultimaLinhaCom(const QStringList& linhas, const QString& texto);

// Replaces the condition: the lines from the last WHERE marker up to (not including) the last ORDER BY
// marker give way to the WHERE marker followed by the new lines. The order stays.
QStringList comCondicao(QStringList linhas, const QStringList& novasLinhas);

// Replaces the order: the lines from the last ORDER BY marker to the end give way to the marker and
// "ORDER BY " + the column. The condition stays.
QStringList comOrdem(QStringList linhas, const QString& colunaEntreAspas);

// The title-click rewrite of a caller's own statement: the text before "where" (or "order by"), the
// condition kept, and the order on the quoted field, ascending first and descending on a second click.
QString ordenarPorColuna(const QString& texto, const QString& colunaEntreAspas);

} // namespace zunda::pesquisa
