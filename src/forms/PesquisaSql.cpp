/*
 * Builds and rewrites the WHERE and ORDER BY parts of a search statement. condicao makes the
 * clause and the value to bind to its parameter; comCondicao and comOrdem put such parts into a
 * statement kept as lines, finding the place by marker lines. ordenarPorColuna instead works on
 * the plain text and switches the sort direction of a column.
 */
#include "forms/PesquisaSql.h"

namespace zunda::pesquisa {

QString simbolo(Operador op)
{
    switch (op) {
    case Operador::Igual:
        return QStringLiteral("=");
    case Operador::Menor:
        return QStringLiteral("<");
    case Operador::MenorIgual:
        return QStringLiteral("<=");
    case Operador::Maior:
        return QStringLiteral(">");
    case Operador::MaiorIgual:
        return QStringLiteral(">=");
    case Operador::Diferente:
        return QStringLiteral("<>");
    default:
        // Empty marks the LIKE operators, and condicao relies on that; a new comparison operator
        // needs its case here or it would be taken for one of them.
        return {};
    }
}

QString colunaNoServidor(const QString& fieldName)
{
    QString name = fieldName;
    // PostgreSQL folds unquoted names to lower case, but quoting makes case count. NOME therefore
    // becomes "nome", while a mixed-case Nome keeps its spelling.
    if (name == name.toUpper() && name != name.toLower())
        name = name.toLower();
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

Condicao condicao(const QString& fieldName, Operador op, Caixa caixa, const QString& palavra,
                  const QString& parametro)
{
    const QString coluna = colunaNoServidor(fieldName);
    // LIKE needs text, so the column is cast for it even when case is left alone; a plain
    // comparison under Identico uses the column uncast.
    const bool like = simbolo(op).isEmpty();
    QString expressao;
    QString valor = palavra.trimmed();
    // Column and value must be folded the same way. Contendo with Maiuscula on NOME and the word "
    // ana " gives Upper("nome"::text) LIKE and the value "%ANA%".
    switch (caixa) {
    case Caixa::Maiuscula:
        expressao = QStringLiteral("Upper(%1::text)").arg(coluna);
        valor = valor.toUpper();
        break;
    case Caixa::Minuscula:
        expressao = QStringLiteral("Lower(%1::text)").arg(coluna);
        valor = valor.toLower();
        break;
    case Caixa::Identico:
        expressao = like ? coluna + QStringLiteral("::text") : coluna;
        break;
    }
    QString predicado;
    switch (op) {
    case Operador::Contendo:
        valor = QLatin1Char('%') + valor + QLatin1Char('%');
        predicado = QStringLiteral("LIKE");
        break;
    case Operador::Iniciado:
        valor = valor + QLatin1Char('%');
        predicado = QStringLiteral("LIKE");
        break;
    case Operador::Finalizado:
        valor = QLatin1Char('%') + valor;
        predicado = QStringLiteral("LIKE");
        break;
    default:
        predicado = simbolo(op);
        break;
    }
    // The three-argument arg fills all places in one pass, so a "%1" inside a column name is not
    // replaced. The word itself travels as the bound value, not in the statement.
    return {QStringLiteral("WHERE %1 %2 :%3").arg(expressao, predicado, parametro), valor};
}

int ultimaLinhaCom(const QStringList& linhas, const QString& texto)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].contains(texto))
            return i;
    return -1;
}

QStringList comCondicao(QStringList linhas, const QStringList& novasLinhas)
{
    int inicio = ultimaLinhaCom(linhas, MarcadorWhere);
    int fim = ultimaLinhaCom(linhas, MarcadorOrderBy);
    if (inicio < 0) {
        // A statement without its markers gets them back at the end (the order marker included).
        inicio = int(linhas.size());
        linhas << MarcadorWhere;
        if (fim < 0) {
            linhas << MarcadorOrderBy;
            fim = int(linhas.size()) - 1;
        }
    }
    if (fim < inicio)
        fim = int(linhas.size());
    linhas.erase(linhas.begin() + inicio, linhas.begin() + fim);
    QStringList inserir{MarcadorWhere};
    inserir << novasLinhas;
    for (int i = 0; i < inserir.size(); ++i)
        linhas.insert(inicio + i, inserir[i]);
    return linhas;
}

QStringList comOrdem(QStringList linhas, const QString& colunaEntreAspas)
{
    const int inicio = ultimaLinhaCom(linhas, MarcadorOrderBy);
    // Everything from the order marker to the end is replaced, so nothing else may follow it.
    // Writing the marker again lets the next call find the place.
    if (inicio >= 0)
        linhas.erase(linhas.begin() + inicio, linhas.end());
    linhas << MarcadorOrderBy << QStringLiteral("ORDER BY ") + colunaEntreAspas;
    return linhas;
}

QString ordenarPorColuna(const QString& texto, const QString& colunaEntreAspas)
{
    const int onde = texto.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const int ordem = texto.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    // A "where" found after "order by" does not count as the statement's condition.
    const bool temOnde = onde >= 0 && (ordem < 0 || onde < ordem);

    QString inicio;
    QString condicaoAtual;
    QString ordemAtual;
    if (temOnde) {
        inicio = texto.left(onde);
        // 5 is the length of "where", and the 8 used below is that of "order by".
        condicaoAtual = ordem >= 0 ? texto.mid(onde + 5, ordem - onde - 5) : texto.mid(onde + 5);
    } else {
        inicio = ordem >= 0 ? texto.left(ordem) : texto;
    }
    if (ordem >= 0)
        ordemAtual = texto.mid(ordem + 8);

    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    // Recognises the exact ending this function writes, comment included. A first call on a column
    // sorts ascending, the next descending, and the one after that ascending again; an order on
    // another column starts ascending.
    const bool jaAscendente =
        texto.contains(QStringLiteral(" order by ") + colunaEntreAspas + asc, Qt::CaseInsensitive);

    QString novo = inicio;
    if (temOnde)
        novo += QStringLiteral(" where ") + condicaoAtual.trimmed();
    if (ordemAtual.trimmed() != colunaEntreAspas)
        novo += QStringLiteral(" order by ") + colunaEntreAspas + (jaAscendente ? desc : asc);
    return novo;
}

} // namespace zunda::pesquisa
