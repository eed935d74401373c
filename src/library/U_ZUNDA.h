#pragma once

#include "db/Query.h"
#include "db/Variant.h"

#include <QImage>
#include <QString>

#include <memory>

// Small database routines that many screens share. Each creates its own short-lived query on the
// session alias "Data_Base" (SetaUtilizacaoLayout takes the alias), keeps no state and locks nothing
// beyond the connection's own lock. Database failures arrive as zunda::db::DatabaseError; the
// refusals named below are std::runtime_error (or std::invalid_argument) with the text to show.
namespace zunda {

// Company name in upper case; "<Todas>" for a code of 0 or less; empty when the company does not exist.
QString NomeEmpresa(double codigoEmpresa);
// The session company's logo, or nullptr (no row, no image, an image that cannot be read, any failure).
std::unique_ptr<QImage> LogotipoEmpresa();
// The database user (the operator).
QString UsuarioBanco();
// First column of "SELECT Campo FROM Tabela WHERE Chave = :1 [AND (Filtro)]", or Null without a row.
// Tabela must be a name (it may be schema-qualified); Campo and Chave a column name or a function applied
// to column names ("upper(ESTACAO)"); anything else is refused with std::invalid_argument before any
// statement runs. Filtro is a condition written in the program. Valor is always bound.
db::Variant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave,
                       const QString& Filtro, const db::Variant& Valor);
// A column of the configuration table's first row, or Null when the table is empty. Campo must be a name.
db::Variant BuscaConfiguracao(const QString& Campo);
// The session's company as an Integer variant (0 when the database has none set).
db::Variant EmpresaAtual();
// Next value of a sequence (name trimmed); any failure becomes "Sequence " + name + " não existe!".
double ProximoValorSequencia(const QString& sequencia);
// The server clock, in days since 1899-12-30.
double DataHoraServidor();
// The statement that reads it (one column, DATA), to be opened with other reads in one round trip.
QString SqlDataHoraServidor();
// Whether the dataset's current record holds an edit.
bool RegistroAlterado(const db::Query* dataSet);
// The IN-list work rows of one key: clear, then insert one value at a time.
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const db::Variant& valor); // "Tipo de dado inválido!" for other kinds
// Left-to-right replacement of every occurrence; replacements are not scanned again.
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);
// SubstituiTexto on every line of the query's statement (the query is not opened).
void SubstituiNoSQL(db::Query& query, const QString& marcador, const QString& substituto);
// Pairs of hex digits read as UTF-16 little-endian text ("41004200" → "AB"); stops at a pair that is no
// hex number; an odd trailing byte is dropped.
QString HexParaTexto(const QByteArray& hex);
// The workstation's name: the remote-desktop client's name when it is usable, else the computer name.
QString NomeEstacao();
// Tells the server this session's workstation (NomeEstacao, in the session setting zunda.estacao), which
// the server writes into its trail of changes. On "Data_Base", or on the given connection.
void InformaEstacao();
void InformaEstacao(db::Database& database);
// The computer name: the short host name (up to the first dot), upper case, at most 15 characters.
QString NomeComputador(const QString& nomeHost);
QString NomeComputador();
// Records on the given alias that an export layout was used.
void SetaUtilizacaoLayout(const QString& alias, double idLayoutExp);
// The host's "*BDE*" session rows as "name=value" lines, consumed: a second call finds none.
QString LeParametrosSessao();

} // namespace zunda
