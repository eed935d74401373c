/*
 * Turns a label layout's fields into one SQL select over the layout's data, then cuts the rows of
 * that select back into text lines. MontarSqlLayout asks ExpressaoCampo for the SQL of a field and
 * names the result after the field's register. That alias is the only link between the two halves:
 * LinhasEtiquetas reads the column names back and groups values by the part before the first
 * underscore. A change to the alias form therefore has to be matched in GrupoColuna.
 */
#include "labels/LayoutCampos.h"

#include <QHash>
#include <QSet>

namespace zunda::labels {

TipoColunaLayout TipoColuna(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
        return TipoColunaLayout::Numero;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return TipoColunaLayout::DataHora;
    case db::FieldType::String:
        return TipoColunaLayout::Texto;
    default:
        return TipoColunaLayout::Nenhum;
    }
}

ColunaLayout ColunaDoCampo(db::Query& dados, const QString& conteudo)
{
    const db::Field* f = dados.FindField(conteudo);
    // The name must match letter for letter, because it later goes into a quoted identifier, where
    // case counts. Otherwise the result is Nenhum and the field drops out of the select.
    if (!f || f->FieldName() != conteudo)
        return {};
    return {TipoColuna(f->DataType()), f->FieldName()};
}

QString LiteralSql(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString IdentificadorSql(const QString& nome)
{
    QString t = nome;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

namespace {

// The inner quotes are doubled because the setting is itself a SQL literal. It makes D in a format
// print a comma and G a point, so 1234.5 under FM9G999D00 reads 1.234,50.
const QString kNls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");

QString largura(const CampoLayout& c)
{
    // RPAD with a NULL length yields NULL, so a padded field without tamanho loses its whole
    // value.
    return c.tamanho ? QString::number(*c.tamanho) : QStringLiteral("NULL");
}

} // namespace

QString ExpressaoCampo(const CampoLayout& c, const ColunaLayout& colunaDados, bool comGerador)
{
    const TipoColunaLayout tipoColuna = colunaDados.tipo;
    // Without comGerador a "U" field is not a column: its conteudo is written as constant text.
    const bool valor = c.tipo == QLatin1String("V") || (comGerador && c.tipo == QLatin1String("U"));
    const bool fixo = comGerador ? c.fixo == 1 : true;
    const bool apara = comGerador && c.eliminaEspaco;
    QString base;        // the value as text, not padded
    QString baseAparada; // its trimmed form
    if (!valor) {
        base = LiteralSql(c.conteudo);
        baseAparada = QStringLiteral("TRIM(") + base + QLatin1Char(')');
    } else {
        const QString coluna = IdentificadorSql(colunaDados.nome.isEmpty() ? c.conteudo : colunaDados.nome);
        switch (tipoColuna) {
        case TipoColunaLayout::Numero: {
            const QString tc = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") +
                               LiteralSql(c.formato) + QStringLiteral(", ") + kNls + QLatin1Char(')');
            // TO_CHAR keeps leading blanks for the sign and unused digits, so they are trimmed
            // before padding. With format 999 and tamanho 5, 12 becomes "12" plus three blanks.
            if (fixo && !apara)
                return QStringLiteral("RPAD(TRIM(") + tc + QStringLiteral("), ") + largura(c) +
                       QLatin1Char(')');
            base = tc;
            baseAparada = (fixo ? QStringLiteral("TRIM(") : QStringLiteral("TRIM( ")) + tc + QLatin1Char(')');
            break;
        }
        case TipoColunaLayout::DataHora: {
            const QString tc = QStringLiteral("TO_CHAR(") + coluna +
                               (comGerador ? QStringLiteral(" , ") : QStringLiteral(", ")) +
                               LiteralSql(c.formato) + QLatin1Char(')');
            base = tc;
            baseAparada = (fixo ? QStringLiteral("TRIM(") : QStringLiteral("TRIM( ")) + tc + QLatin1Char(')');
            break;
        }
        case TipoColunaLayout::Texto:
            base = coluna;
            baseAparada = QStringLiteral("TRIM(") + coluna + QLatin1Char(')');
            break;
        case TipoColunaLayout::Nenhum:
            return {};
        }
    }
    // Trimming wins over fixed width: such a field is not padded even when fixo is 1.
    if (apara)
        return baseAparada;
    // RPAD also cuts: ABCDEF with tamanho 4 gives ABCD.
    if (fixo)
        return QStringLiteral("RPAD(") + base + QStringLiteral(", ") + largura(c) + QLatin1Char(')');
    return base;
}

QString MontarSqlLayout(const std::vector<CampoLayout>& campos, const QString& sqlDados,
                        const std::function<ColunaLayout(const QString&)>& colunaDe, bool comGerador,
                        const QStringList& nomesDados)
{
    QString lista;
    QHash<QString, int> usados; // alias → fields already named with it
    for (const CampoLayout& c : campos) {
        const bool valor = c.tipo == QLatin1String("V") || (comGerador && c.tipo == QLatin1String("U"));
        const QString expr = ExpressaoCampo(c, valor ? colunaDe(c.conteudo) : ColunaLayout{}, comGerador);
        if (expr.isEmpty())
            continue;
        QString alias = QStringLiteral("X") + QString::number(c.ordemRegistro);
        if (comGerador && c.tipo == QLatin1String("U"))
            alias += QStringLiteral("UNICODE");
        // Three plain fields of register 1 become X1, X1_1 and X1_2. "U" fields count separately
        // from X1UNICODE, which puts them in a group of their own.
        const int n = usados.value(alias, 0);
        usados.insert(alias, n + 1);
        if (n > 0)
            alias += QLatin1Char('_') + QString::number(n);
        const QString item = expr + QStringLiteral(" AS ") + alias;
        if (lista.isEmpty())
            lista = QStringLiteral("SELECT ") + item;
        else
            lista += QStringLiteral(", \r") + item;
    }
    // The data's columns named again as the data layer reports them, so a field reaches a column that
    // the layout's statement wrote unquoted ("AS REG" is "reg" on the server).
    QString t = QStringLiteral(") T");
    QStringList nomes;
    QSet<QString> vistos;
    for (const QString& n : nomesDados) {
        // Names that differ only in case, such as Reg and REG, drop the whole rename list, and the
        // data's columns keep the names the statement gave them. The list renames by position, so
        // nomesDados must follow the column order of sqlDados.
        if (vistos.contains(n.toUpper())) {
            nomes.clear();
            break;
        }
        vistos.insert(n.toUpper());
        nomes << IdentificadorSql(n);
    }
    if (!nomes.isEmpty())
        t += QLatin1Char('(') + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (lista.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + sqlDados + t;
    return lista + QStringLiteral("   FROM (") + sqlDados + t;
}

QString GrupoColuna(const QString& nome)
{
    const qsizetype i = nome.indexOf(QLatin1Char('_'));
    return i < 0 ? nome : nome.left(i);
}

QStringList LinhasDaLinhaDados(const QStringList& nomes, const QStringList& valores)
{
    QStringList linhas;
    if (nomes.isEmpty())
        return linhas;
    QString atual = GrupoColuna(nomes.first());
    QString buffer;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString g = GrupoColuna(nomes.at(i));
        // Only neighbours are joined: X1, X2, X1_1 gives three lines, so a register's fields must
        // arrive together.
        if (g != atual) {
            // Trimming comes after joining, so padding between fields survives and only the line's
            // outer blanks go.
            linhas << buffer.trimmed();
            buffer.clear();
            atual = g;
        }
        buffer += valores.value(i);
    }
    // No group change follows the last column, so its line is added here.
    linhas << buffer.trimmed();
    return linhas;
}

QStringList LinhasEtiquetas(db::Query& resultado, int copias)
{
    QStringList nomes;
    for (int c = 0; c < resultado.FieldCount(); ++c)
        nomes << resultado.Fields(c).FieldName();
    QStringList linhas;
    // Each copy rewinds the result and reads it again, so the query must allow First() after
    // reaching the end. Zero or negative copias gives no lines.
    for (int copia = 0; copia < copias; ++copia)
        for (resultado.First(); !resultado.Eof(); resultado.Next()) {
            QStringList valores;
            for (int c = 0; c < resultado.FieldCount(); ++c)
                valores << resultado.Fields(c).AsString();
            linhas << LinhasDaLinhaDados(nomes, valores);
        }
    return linhas;
}

} // namespace zunda::labels
