#pragma once

#include "db/Query.h"
#include "db/Variant.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// ZPL label layouts stored in ZUNDA_VEN.LAYOUT_EXP: named, typed parameters for the layout's data SQL,
// the filling of the "<<NAME>>" and "<<UNICODE NAME>>" placeholders, and the output of a finished text
// to a printer port through the workstation's port map (device or file, tcp://host:port raw, the
// default CUPS queue as plain text, or a raw CUPS job).
//
// Every routine runs in the caller's thread; the database work goes through the session alias
// "Data_Base" and its connection lock, one statement at a time.
namespace zunda::labels {

// Data types of a label parameter, with the numeric codes the layout messages show.
enum class TipoDadoEtiqueta : quint8 { String = 1, Integer = 3, Float = 6, DateTime = 11 };

struct TParametrosEtiqueta
{
    QString nome;
    db::Variant valor;
    TipoDadoEtiqueta tipoDados = TipoDadoEtiqueta::String;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Owns its records. GetParam matches the name ignoring case (locale-aware upper case of both).
class TParametrosEtiquetaList
{
public:
    int Add(std::unique_ptr<TParametrosEtiqueta> item);
    int Add(const QString& nome, const db::Variant& valor, TipoDadoEtiqueta tipo);
    PParametrosEtiqueta Get(int index) const { return m_items.at(index).get(); }
    PParametrosEtiqueta GetParam(const QString& nome) const; // nullptr when absent
    PParametrosEtiqueta Items(int index) const { return Get(index); }
    PParametrosEtiqueta Params(const QString& nome) const { return GetParam(nome); }
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_items;
};

// One row's column, as the placeholders see it.
struct ColunaEtiqueta
{
    QString nome;
    QString valor; // the value as text; for "<<UNICODE NAME>>" the hex digits of UTF-16LE text
};

// Fills one label: "<<NAME>>" of a column (found case-sensitively) is replaced, ignoring case, by the
// value, and "<<UNICODE NAME>>" by the decoded text. Each placeholder of the template is filled once
// (a value is never searched for placeholders). A value holding "^" or "~" inside field data is written
// with ZPL's field hex escapes (^FH added to a field that has none); outside field data it loses them.
QString PreencherEtiquetaZPL(const QString& modelo, const std::vector<ColunaEtiqueta>& colunas);

// A number as the layouts' placeholders show it: every digit it needs and no more, never an exponent,
// decimal comma, no grouping (1000000 → "1000000", 61.25 → "61,25").
QString TextoNumeroEtiqueta(double valor);
// A column's value as a placeholder shows it (numbers as above).
QString TextoCampoEtiqueta(const db::Field& campo);

// The template column of a resolution code ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi).
struct ModelosZPL
{
    QString dpi203, dpi300, dpi600;
};
QString ModeloDaResolucao(const ModelosZPL& modelos, const QString& resolucao);

// Prints one label per row of the layout's data; true when every row was sent. Throws
// std::runtime_error with the operator's text, or the database's error, otherwise.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList& parametros, const QString& portaImpressora,
                         const QString& sqlFixa, const QString& resolucao, double idLayout);

// Sends a text to a printer port; nothing for a blank text. Every failure throws
// "Problemas ao abrir conexão com a porta " + port + " da impressora !".
void EnviarImpressora(const QString& texto, const QString& porta);

// One raw job (UTF-8, nothing added) to the first CUPS queue whose name contains parteNome (upper case
// compare), else the default queue. Fails silently, as a spooler does; returns whether it was queued,
// with the spooler's reason in erro when it was not.
bool ImprimirSpooler(const QString& parteNome, const QString& texto, QString* erro = nullptr);

// The stage at which sending to a port failed.
enum class EtapaEnvio {
    Nenhuma,
    AbrirPorta,    // the device or file could not be opened
    AbrirConexao,  // the printer's socket or the print spooler could not be reached
    EnviarDados,   // the printer did not take the data
    FecharConexao, // the printer dropped the job, or the port could not be closed
};

// Sends bytes to a destination of the port map; false with a reason (and the stage) on failure. Raw TCP
// waits for the printer to take the whole job and close its side (a reset or a refusal is a failure).
bool EnviarBytesPorta(const QByteArray& dados, const QString& porta, bool textoSimples,
                      QString* erro = nullptr, EtapaEnvio* etapa = nullptr);

} // namespace zunda::labels
