/*
 * Shared database helpers for the library. Most functions create a short-lived Query on the
 * connection registered as "Data_Base", run one statement and hand back a plain value, so they
 * need that connection to be available. Table and column names cannot be bound as parameters, so
 * the lookups check them before splicing them into the SQL, while values travel as parameters. The
 * rest is text work without a query: replacing text, decoding hexadecimal and deriving the
 * workstation name that InformaEstacao reports to the session.
 */
#include "library/U_ZUNDA.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <stdexcept>

namespace zunda {

using db::Query;
using db::Variant;

namespace {

constexpr auto kAlias = "Data_Base";

// A name the program splices into a statement: letters, digits, '_' and '$', up to three dotted parts.
void requireName(const QString& what, const QString& name, bool qualified)
{
    // Static, so each pattern is compiled only once. ZUNDA_FIS.EMPRESA passes the dotted pattern
    // but not the single one, and a name starting with a digit passes neither.
    static const QRegularExpression one(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    static const QRegularExpression dotted(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*){0,2}$"));
    if (!(qualified ? dotted : one).match(name.trimmed()).hasMatch())
        throw std::invalid_argument(QStringLiteral("%1 inválido: \"%2\"").arg(what, name).toStdString());
}

// A column expression the program splices into a statement: a column name, or a function applied to
// such expressions ("upper(ESTACAO)", "nvl(A, B)"). No literal, operator or keyword can appear, so the
// expression can only read columns of the row; every value stays a bound parameter.
class ColumnExpression
{
public:
    // Keeps a reference to the text, so the text must outlive the object. requireColumnExpression
    // uses a temporary within one statement, which meets this.
    explicit ColumnExpression(const QString& text) : m_text(text) {}
    // True only if one expression uses up the whole text. For "A B" the expression ends after A,
    // the blank is skipped and B is left over, so the result is false. m_at is not reset, so an
    // object serves for one call.
    bool valid()
    {
        if (!expression())
            return false;
        skipBlanks();
        return m_at == m_text.size();
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }
    bool name()
    {
        skipBlanks();
        // isLetter and isDigit also accept characters of other alphabets; the limit of 128 keeps
        // names to ASCII.
        auto first = [](QChar c) { return (c.isLetter() && c.unicode() < 128) || c == u'_'; };
        auto rest = [&](QChar c) { return first(c) || (c.isDigit() && c.unicode() < 128) || c == u'$'; };
        if (m_at >= m_text.size() || !first(m_text.at(m_at)))
            return false;
        while (m_at < m_text.size() && rest(m_text.at(m_at)))
            ++m_at;
        return true;
    }
    // Consumes c only when it is the next character after blanks. Otherwise just the blanks are
    // skipped, so the caller can try another character.
    bool accept(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Reads a name with optional dotted parts, then optional arguments in parentheses, each read
    // by a recursive call. For "nvl(A, B)" it reads nvl, the parenthesis, A at depth 1, the comma,
    // B and the closing parenthesis. Empty parentheses fail because an argument must begin with a
    // name. The depth limit of 8 bounds the recursion.
    bool expression(int depth = 0)
    {
        if (depth > 8 || !name())
            return false;
        while (accept(u'.'))
            if (!name())
                return false;
        if (!accept(u'('))
            return true;
        do {
            if (!expression(depth + 1))
                return false;
        } while (accept(u','));
        return accept(u')');
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

void requireColumnExpression(const QString& what, const QString& expression)
{
    if (!ColumnExpression(expression).valid())
        throw std::invalid_argument(
            QStringLiteral("%1 inválido: \"%2\"").arg(what, expression).toStdString());
}

} // namespace

// Zero or a negative code stands for all companies and is answered without a query.
QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(
        QStringLiteral("select RAZAO_SOCIAL NOME from ZUNDA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    q.Open();
    return q.FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

// The logo is optional to callers: no row, an empty column, unreadable image data and a failed
// query all give nullptr, and no exception gets out. The caller owns the image.
std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        Query q(QString::fromLatin1(kAlias));
        q.SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM ZUNDA_FIS.EMPRESA"));
        q.SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = pkg_zunda.get_empresa()"));
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return nullptr;
        auto img = std::make_unique<QImage>();
        if (!img->loadFromData(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes()) || img->isNull())
            return nullptr;
        return img;
    } catch (...) {
        return nullptr;
    }
}

QString UsuarioBanco()
{
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("select current_user \"USER\" from dual"));
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

// Returns Campo from the first row whose Chave equals Valor. Table ZUNDA_FIS.EMPRESA, field
// RAZAO_SOCIAL and key CODIGO_EMPRESA give "SELECT RAZAO_SOCIAL FROM ZUNDA_FIS.EMPRESA WHERE
// CODIGO_EMPRESA = :1". A null result can mean that no row matched or that the column is null.
Variant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave, const QString& Filtro,
                   const Variant& Valor)
{
    requireName(QStringLiteral("Nome de tabela"), Tabela, true);
    requireColumnExpression(QStringLiteral("Nome de campo"), Campo);
    requireColumnExpression(QStringLiteral("Nome de campo chave"), Chave);
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela +
                QStringLiteral(" WHERE ") + Chave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside Filtro from escaping the comparison with the key.
    if (!Filtro.isEmpty())
        q.SQL().Add(QStringLiteral("AND (") + Filtro + QStringLiteral(")"));
    q.ParamByName(QStringLiteral("1")).SetAsString(Valor.toSqlText());
    // A null key is sent as null and not as text. In SQL an equality with null matches no row, so
    // the lookup then ends in Variant::null().
    if (Valor.isNull())
        q.ParamByName(QStringLiteral("1")).Clear();
    q.Open();
    if (q.IsEmpty())
        return Variant::null();
    return q.Fields(0).Value();
}

Variant BuscaConfiguracao(const QString& Campo)
{
    // Only an undotted name is accepted, because the same text is used again below to find the
    // field in the result.
    requireName(QStringLiteral("Nome de campo"), Campo, false);
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ZUNDA.CONFIG_ZUNDA"));
    q.Open();
    if (q.IsEmpty())
        return Variant::null();
    return q.FieldByName(Campo).Value();
}

// Reads the company held by the database session, the one set through pkg_zunda.set_empresa when
// the connection was made or changed since.
Variant EmpresaAtual()
{
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("select pkg_zunda.get_empresa() EMPRESA from dual"));
    q.Open();
    return Variant::fromInt(static_cast<int32_t>(q.FieldByName(QStringLiteral("EMPRESA")).AsInteger()));
}

// nextval uses up a number on each call, even if the surrounding transaction is rolled back, so
// gaps in the numbering are normal.
double ProximoValorSequencia(const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The name travels as a bound value and is read by the server as a sequence name, never as SQL.
        Query q(QString::fromLatin1(kAlias));
        q.SQL().Add(QStringLiteral("SELECT nextval(:sequencia) SEQUENCIAL"));
        q.ParamByName(QStringLiteral("sequencia")).SetAsString(nome);
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (...) {
        // Any failure inside the block ends here, so the message names the sequence whatever the
        // cause was.
        throw std::runtime_error(
            (QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!")).toStdString());
    }
}

QString SqlDataHoraServidor()
{
    // The wall clock of the server in the session's time zone, to the second. LOCALTIMESTAMP would give
    // the start of an open transaction, which a long save would report as the time of its stamps.
    return QStringLiteral("SELECT date_trunc('second', clock_timestamp())::timestamp Data FROM DUAL");
}

// The result is a date and time packed in a double; callers turn it back with doubleToDateTime.
double DataHoraServidor()
{
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(SqlDataHoraServidor());
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

// Tells whether the current record holds something to save. A missing, closed or empty data set
// counts as unchanged. Outside Edit and Insert only a modified blob can make the result true.
bool RegistroAlterado(const db::Query* dataSet)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    const db::DataSetState st = dataSet->State();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const db::Field& f = dataSet->Fields(i);
        if (f.IsBlob()) {
            if (f.Modified())
                return true;
        } else if (st == db::DataSetState::Edit) {
            // Compares contents rather than a flag: a 5 changed to 6 and back to 5 is no change.
            if (f.NewValue().toString() != f.OldValue().toString())
                return true;
        } else if (st == db::DataSetState::Insert) {
            // A new record has no old values to compare with, so any filled field counts,
            // including one filled by a default.
            if (!f.IsNull())
                return true;
        }
    }
    return false;
}

void LimpaClausulaIn(int chave)
{
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("DELETE FROM ZUNDA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    q.ExecSQL();
}

// Adds one value under chave, in the column that suits its type. Rows pile up under the same key
// until LimpaClausulaIn removes them, so a caller that starts a new list clears the key first.
void InsereClausulaIn(int chave, const Variant& valor)
{
    QString coluna;
    switch (valor.kind()) {
    case Variant::Kind::SmallInt:
    case Variant::Kind::Integer:
    case Variant::Kind::Single:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
    case Variant::Kind::Byte:
        // The text also closes the column list opened in the INSERT below, so each case must keep
        // its parenthesis.
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case Variant::Kind::Date:
    case Variant::Kind::DateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case Variant::Kind::String:
    case Variant::Kind::WideString:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        // Reached before any statement is built, so a value of another type leaves the table
        // untouched.
        throw std::runtime_error("Tipo de dado inválido!");
    }
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(QStringLiteral("INSERT INTO ZUNDA.CLAUSULA_IN ( CHAVE , ") + coluna);
    q.SQL().Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q.ParamByName(QStringLiteral("DADOS")).SetAsString(valor.toSqlText());
    q.ExecSQL();
}

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto)
{
    // An empty search text would be found at every position without moving forward, and the loop
    // would never end.
    if (procurado.isEmpty())
        return texto;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(procurado, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(texto).mid(from, at - from);
        out += substituto;
        // Continues after the match in the source text, so inserted text is never searched again.
        // Replacing "a" with "aa" in "aba" gives "aabaa" and stops.
        from = at + procurado.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

// Works line by line, so a marker split across two lines is not found. The lines are copied out
// before the query's text is cleared and refilled.
void SubstituiNoSQL(db::Query& query, const QString& marcador, const QString& substituto)
{
    QStringList lines = query.SQL().Lines();
    for (QString& l : lines)
        l = SubstituiTexto(l, marcador, substituto);
    query.SQL().Clear();
    query.SQL().Add(lines);
}

// Decodes pairs of digits into bytes, then pairs of bytes into UTF-16 characters with the low byte
// first: "41004200" gives "AB". A leftover digit or byte at the end is dropped.
QString HexParaTexto(const QByteArray& hex)
{
    QByteArray bytes;
    const qsizetype n = hex.size() / 2;
    bytes.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        bool ok = false;
        const int b = QByteArray(hex.constData() + 2 * i, 2).toInt(&ok, 16);
        // toInt alone would accept a sign, so that "+5" would pass as 5; both characters must
        // therefore be hexadecimal digits.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(hex[2 * i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1])))
            break; // the text ends at the first pair that is no hexadecimal number
        bytes.append(static_cast<char>(b));
    }
    QString out;
    out.reserve(bytes.size() / 2);
    // The casts to unsigned char matter where char is signed: a byte such as E9 would otherwise be
    // extended with ones and spoil the high byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8))));
    return out;
}

// Prefers the ClientName variable of the process and falls back to the computer name when that
// value is unusable. Three characters or fewer count as unusable, so "PC1" is passed over.
QString NomeEstacao()
{
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString limpo = cliente.trimmed();
    const bool inutil = limpo.isEmpty() || limpo == QLatin1String("Console") ||
                        limpo == QLatin1String("MS Sans Serif") || limpo.size() <= 3 ||
                        cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF));
    return (inutil ? NomeComputador() : cliente).toUpper();
}

void InformaEstacao()
{
    InformaEstacao(zunda::db::Database::ByAlias(QString::fromLatin1(kAlias)));
}

// Takes the connection itself, so Database1AfterConnect can use it on the one that has just logged
// in. The false passed to set_config makes the setting last for the session instead of one
// transaction. It is opened as a query because the SELECT returns a row.
void InformaEstacao(zunda::db::Database& database)
{
    Query q;
    q.SetDatabase(&database);
    q.SQL().Add(QStringLiteral("SELECT set_config('zunda.estacao', :estacao, false) AS ESTACAO"));
    q.ParamByName(QStringLiteral("estacao")).SetAsString(NomeEstacao());
    q.Open();
}

// For example, "ws-financeiro-01.local" loses its domain and its sixteenth character and becomes
// "WS-FINANCEIRO-0".
QString NomeComputador(const QString& nomeHost)
{
    // The computer name of a workstation is its short name, upper case, at most 15 characters: the name
    // the plant keys the workstation's device rows by.
    return nomeHost.trimmed().section(QLatin1Char('.'), 0, 0).left(15).toUpper();
}

QString NomeComputador()
{
    return NomeComputador(QSysInfo::machineHostName());
}

// Runs on the connection the caller names, not on the alias fixed above.
void SetaUtilizacaoLayout(const QString& alias, double idLayoutExp)
{
    Query q(alias);
    q.SQL().Add(QStringLiteral(" CALL "));
    q.SQL().Add(QStringLiteral("   pkg_layout_exp.setar_data_utilizacao(:id_layout_exp) "));
    q.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(idLayoutExp);
    q.ExecSQL();
}

// Hands over the session parameters once: the rows are read, joined as NAME=value lines in n_value
// order and then deleted, so a second call finds nothing unless new rows were written. A row named
// "*BDE*BATCH COUNT" with the value 200 becomes "BATCH COUNT=200". In the LIKE pattern the
// asterisks are ordinary characters and only the percent sign is a wildcard.
QString LeParametrosSessao()
{
    Query q(QString::fromLatin1(kAlias));
    q.SQL().Add(
        QStringLiteral("select * from zunda.zunda_session where name like '*BDE*%' order by n_value"));
    q.Open();
    QStringList lines;
    for (q.First(); !q.Eof(); q.Next())
        lines.append(q.FieldByName(QStringLiteral("name")).AsString().remove(QStringLiteral("*BDE*")) +
                     QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value")).AsString());
    q.Close();
    Query d(QString::fromLatin1(kAlias));
    d.SQL().Add(QStringLiteral("delete from zunda.zunda_session where name like '*BDE*%'"));
    d.ExecSQL();
    return lines.join(QLatin1Char('\n'));
}

} // namespace zunda
