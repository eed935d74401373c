/*
 * Turns a stored label layout and the rows of its data SQL into finished ZPL texts and hands each
 * text to a printer port. ImprimirEtiquetaZPL drives the path: it loads the layout, picks the
 * template for the resolution, binds the caller's parameters and then fills and sends one label
 * per row. The filler is a single pass over the template that treats values inside field data
 * differently from values elsewhere. Output branches on the resolved port into a device write, a
 * raw TCP job or a CUPS client program. Low-level senders return false with a reason, which
 * EnviarImpressora turns into an exception for the operator.
 */
#include "labels/U_EtiquetaZPL.h"

#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "labels/LeituraLayout.h"
#include "library/U_ZUNDA.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// Receives the technical reason of a failed job; the operator's message names just the port.
Q_LOGGING_CATEGORY(lcEtiqueta, "zunda.labels.printer")

namespace zunda::labels {

using db::Query;
using db::Variant;

// --- parameter list -------------------------------------------------------------------------------

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> item)
{
    // The list takes ownership. The item must not be null, because GetParam dereferences each
    // record it passes.
    m_items.push_back(std::move(item));
    return Count() - 1;
}

// Names are not checked for duplicates: a second record with the same name is stored, but GetParam
// keeps returning the first.
int TParametrosEtiquetaList::Add(const QString& nome, const Variant& valor, TipoDadoEtiqueta tipo)
{
    auto p = std::make_unique<TParametrosEtiqueta>();
    p->nome = nome;
    p->valor = valor;
    p->tipoDados = tipo;
    return Add(std::move(p));
}

// A linear search that returns the first match. The pointer belongs to the list and survives later
// Add calls, since the records live on the heap and the vector moves just their owners.
PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& nome) const
{
    const QLocale local;
    const QString procurado = local.toUpper(nome);
    for (const auto& p : m_items)
        if (local.toUpper(p->nome) == procurado)
            return p.get();
    return nullptr;
}

// --- filling ------------------------------------------------------------------------------------

namespace {

// A value inside field data with the field hex indicator on: the characters that would end the field
// or start a command, and the indicator itself, as hex escapes ("^" → "_5E" with indicator "_").
QString escaparDadosCampo(const QString& valor, QChar indicador)
{
    // With indicator "_", the value "50~_A" becomes "50_7E_5FA". The indicator itself has to be
    // escaped, or the printer would read the characters after it as hex digits.
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor) {
        if (c == QLatin1Char('^') || c == QLatin1Char('~') || c == indicador)
            r += indicador + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

bool temComando(const QString& valor)
{
    return valor.contains(QLatin1Char('^')) || valor.contains(QLatin1Char('~'));
}

// A piece of template text after cutting. The flag lets the filler escape or strip values while
// the template's own commands stay untouched.
struct ParteModelo
{
    bool valor; // a filled placeholder; otherwise the template's own text
    QString texto;
};

} // namespace

// Walks the template from command to command. For "^FO10,10^FD<<NOME>>^FS" and the value "A^B",
// "^FO10,10" is copied, the field data is found to hold a dangerous value, and the result is
// "^FO10,10^FH^FDA_5EB^FS".
QString PreencherEtiquetaZPL(const QString& modelo, const std::vector<ColunaEtiqueta>& colunas)
{
    // A column fills its placeholder when the template writes it in the column's own letter case; it then
    // fills it in any letter case. Each placeholder of the template is filled once: a value is never
    // searched for placeholders again.
    auto valorDe = [&](const QString& dentro, QString* valor) {
        // The letter-case test looks at the whole template, not at the placeholder in hand: for
        // column PESO, "<<PESO>> <<peso>>" has both filled, while a template with just "<<peso>>"
        // keeps it as text. With duplicate column names the first that matches wins.
        for (const ColunaEtiqueta& c : colunas) {
            if (dentro.compare(c.nome, Qt::CaseInsensitive) == 0 &&
                modelo.contains(QStringLiteral("<<") + c.nome + QStringLiteral(">>"), Qt::CaseSensitive)) {
                *valor = c.valor;
                return true;
            }
            const QString unicode = QStringLiteral("UNICODE ") + c.nome;
            if (dentro.compare(unicode, Qt::CaseInsensitive) == 0 &&
                modelo.contains(QStringLiteral("<<") + unicode + QStringLiteral(">>"), Qt::CaseSensitive)) {
                *valor = HexParaTexto(c.valor.toLatin1());
                return true;
            }
        }
        return false;
    };
    // Cuts a text into template pieces and values. An opening "<<" pairs with the next ">>"; a
    // name that no column answers stays in the label with its brackets.
    auto cortar = [&](const QString& texto) {
        std::vector<ParteModelo> partes;
        qsizetype i = 0;
        while (i < texto.size()) {
            const qsizetype a = texto.indexOf(QLatin1String("<<"), i);
            const qsizetype b = a < 0 ? -1 : texto.indexOf(QLatin1String(">>"), a + 2);
            if (b < 0) {
                // No complete placeholder is left, so the rest, including an unclosed "<<", is
                // plain template text.
                partes.push_back({false, texto.mid(i)});
                break;
            }
            QString valor;
            if (valorDe(texto.mid(a + 2, b - a - 2), &valor)) {
                partes.push_back({false, texto.mid(i, a - i)});
                partes.push_back({true, valor});
            } else {
                partes.push_back({false, texto.mid(i, b + 2 - i)});
            }
            // Continues behind the ">>" whether or not the name was found, which is what keeps
            // inserted values out of the search.
            i = b + 2;
        }
        return partes;
    };

    // Values reach the printer as text. Inside field data (after ^FD or ^FV, up to the next command) a
    // value holding "^" or "~" is written with ZPL's field hex escapes: the field gets ^FH when it has none
    // (and the template's own "_" of that field is escaped too). Outside field data a value can only be a
    // command's parameter and loses any "^" and "~".
    QString saida;
    saida.reserve(modelo.size());
    bool hex = false;
    QChar indicador = QLatin1Char('_');
    qsizetype i = 0;
    const qsizetype n = modelo.size();
    qsizetype textoDesde = 0;
    // Emits the pending text from textoDesde up to the given position. It is held back until a
    // command starts so that cortar sees whole placeholders instead of single characters.
    auto textoFora = [&](qsizetype ate) {
        for (const ParteModelo& p : cortar(modelo.mid(textoDesde, ate - textoDesde)))
            saida += p.valor ? QString(p.texto).remove(QLatin1Char('^')).remove(QLatin1Char('~')) : p.texto;
    };
    while (i < n) {
        const QChar c = modelo.at(i);
        if (c != QLatin1Char('^') && c != QLatin1Char('~')) {
            ++i;
            continue;
        }
        textoFora(i);
        // Near the end of the template this may be shorter than two characters; it then matches
        // none of the commands below and is copied like any other.
        const QString comando = modelo.mid(i + 1, 2).toUpper();
        if (c == QLatin1Char('^') && comando == QLatin1String("FS")) {
            // The hex setting belongs to one field, so the field separator returns both variables
            // to their defaults. Hence, whenever hex is false the indicator is "_", which the
            // "_5F" replacement further down relies on.
            hex = false;
            indicador = QLatin1Char('_');
        } else if (c == QLatin1Char('^') && comando == QLatin1String("FH")) {
            hex = true;
            // The character right after ^FH is the indicator unless another command starts there
            // or the template ends: "^FH\^FD" selects the backslash, "^FH^FD" keeps "_".
            const QChar a = i + 3 < n ? modelo.at(i + 3) : QLatin1Char('^');
            indicador = a == QLatin1Char('^') || a == QLatin1Char('~') ? QLatin1Char('_') : a;
        } else if (c == QLatin1Char('^') &&
                   (comando == QLatin1String("FD") || comando == QLatin1String("FV"))) {
            // Field data starts after the three characters of the command and runs to the next "^"
            // or "~" of the template. The values are filled in afterwards, so a "^" in a value
            // cannot shorten this range.
            qsizetype fim = i + 3;
            while (fim < n && modelo.at(fim) != QLatin1Char('^') && modelo.at(fim) != QLatin1Char('~'))
                ++fim;
            const std::vector<ParteModelo> partes = cortar(modelo.mid(i + 3, fim - i - 3));
            bool perigo = false;
            for (const ParteModelo& p : partes)
                perigo = perigo || (p.valor && temComando(p.texto));
            // ^FH is added just when a value needs it, so other fields go out as the template
            // wrote them. It has to precede the ^FD or ^FV copied below to apply to that data.
            const bool adiciona = !hex && perigo;
            if (adiciona)
                saida += QStringLiteral("^FH");
            saida += modelo.mid(i, 3);
            // When ^FH was added here, the template's own "_" must be escaped too: "^FDLOTE_1
            // <<N>>" with "A~" gives "^FH^FDLOTE_5F1 A_7E". When the template already had ^FH, its
            // text may contain deliberate escapes and is copied as is.
            for (const ParteModelo& p : partes) {
                if (p.valor && (hex || adiciona))
                    saida += escaparDadosCampo(p.texto, indicador);
                else if (!p.valor && adiciona)
                    saida += QString(p.texto).replace(indicador, QStringLiteral("_5F"));
                else
                    saida += p.texto;
            }
            // Both positions jump to the command that ended the data. If textoDesde stayed behind,
            // the next textoFora would write the field a second time.
            i = textoDesde = fim;
            continue;
        }
        // Just the command character is copied here. Its letters and parameters become pending
        // text, so placeholders among the parameters are filled by the next textoFora.
        saida += c;
        textoDesde = ++i;
    }
    // Flushes what follows the last command character, such as the "XZ" of a closing "^XZ".
    textoFora(n);
    return saida;
}

// The code must match exactly; any other text, including one with blanks around it, gives an empty
// template.
QString ModeloDaResolucao(const ModelosZPL& modelos, const QString& resolucao)
{
    if (resolucao == QLatin1String("1"))
        return modelos.dpi203;
    if (resolucao == QLatin1String("2"))
        return modelos.dpi300;
    if (resolucao == QLatin1String("3"))
        return modelos.dpi600;
    return {};
}

namespace {

// The message travels as UTF-8 inside the exception, so whoever shows it must decode it as UTF-8
// to keep the accents.
[[noreturn]] void falhar(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

// Looks the code up by company and station name. A station without a row counts as "1", the 203
// dpi template.
QString resolucaoDaEstacao()
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT b.RESOLUCAO_IMPRESSORA_ZEBRA"));
    q.SQL().Add(QStringLiteral("  FROM ZUNDA_PCP.PARAMETRO_BALANCA b"));
    q.SQL().Add(QStringLiteral(" WHERE b.codigo_empresa = :codigo_empresa"));
    q.SQL().Add(QStringLiteral("   AND b.estacao = :estacao"));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(EmpresaAtual().toInt64());
    q.ParamByName(QStringLiteral("estacao")).SetAsString(NomeEstacao());
    q.Open();
    if (q.IsEmpty())
        return QStringLiteral("1");
    return q.Fields(0).AsString().trimmed();
}

// Binds one parameter with its record's type; false when the value does not fit the type.
bool vincular(db::Param& p, const TParametrosEtiqueta& r)
{
    // The data type is set before the value in each branch, also for a null, which is bound by
    // clearing the parameter and counts as a fit.
    const Variant& v = r.valor;
    switch (r.tipoDados) {
    case TipoDadoEtiqueta::String:
        p.SetDataType(db::FieldType::String);
        if (v.isNull())
            p.Clear();
        else
            p.SetAsString(v.isDate() ? v.toString() : v.toString());
        return true;
    case TipoDadoEtiqueta::Integer: {
        p.SetDataType(db::FieldType::Integer);
        if (v.isNull()) {
            p.Clear();
            return true;
        }
        if (v.isNumeric()) {
            p.SetAsInteger(v.toInt64());
            return true;
        }
        // Text must be a whole number once trimmed: " 12 " binds 12, while "7,5" or an empty text
        // returns false.
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            p.SetAsInteger(n);
        return ok;
    }
    case TipoDadoEtiqueta::Float: {
        p.SetDataType(db::FieldType::Float);
        if (v.isNull()) {
            p.Clear();
            return true;
        }
        if (v.isNumeric()) {
            p.SetAsFloat(v.toDouble());
            return true;
        }
        // Accepts a decimal comma by changing it to a point: "61,25" binds 61.25. Text with a
        // thousands separator fails, since "1.234,5" turns into "1.234.5".
        bool ok = false;
        const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok)
            p.SetAsFloat(d);
        return ok;
    }
    case TipoDadoEtiqueta::DateTime:
        p.SetDataType(db::FieldType::DateTime);
        if (v.isNull()) {
            p.Clear();
            return true;
        }
        if (v.isDate() || v.isNumeric()) {
            p.SetAsDateTime(v.toDateTime());
            return true;
        }
        // Dates given as text are refused rather than parsed, so callers must supply a date or a
        // number.
        return false;
    }
    return false;
}

} // namespace

QString TextoNumeroEtiqueta(double valor)
{
    // The C locale gives a point and no grouping whatever the workstation's settings are, so the
    // point is the one character left to exchange.
    QString t = QLocale::c().toString(valor, 'f', QLocale::FloatingPointShortest);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // A negative zero would otherwise appear on the label as "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString TextoCampoEtiqueta(const db::Field& campo)
{
    // A null float takes the AsString path below, so it is not formatted as a number.
    if (campo.DataType() == db::FieldType::Float && !campo.IsNull())
        return TextoNumeroEtiqueta(campo.AsFloat());
    return campo.AsString();
}

// Layout, template and parameter checks all finish before the first label is sent. A failure while
// sending stops at that row; labels of earlier rows have already gone out.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList& parametros, const QString& portaImpressora,
                         const QString& sqlFixa, const QString& resolucaoDada, double idLayout)
{
    const QString id = TextoId(idLayout);
    const QString resolucao = resolucaoDada.isEmpty() ? resolucaoDaEstacao() : resolucaoDada;

    QString sql;
    ModelosZPL modelos;
    {
        Query l(QStringLiteral("Data_Base"));
        l.SQL().Add(QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, "
                                   "L.LAYOUT_ETIQUETA_600dpi"));
        l.SQL().Add(QStringLiteral("  FROM ZUNDA_VEN.LAYOUT_EXP L"));
        l.SQL().Add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
        // A layout that exists with another NOVO_LAYOUT value is therefore reported as not found.
        l.SQL().Add(QStringLiteral("   AND L.NOVO_LAYOUT = 1"));
        l.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(idLayout);
        l.Open();
        if (l.IsEmpty())
            falhar(QCoreApplication::translate("EtiquetaZPL",
                                               "Layout Etiqueta (%1) não localizado. Por favor verifique.")
                       .arg(id));
        sql = l.Fields(0).AsString();
        modelos = {l.Fields(1).AsString(), l.Fields(2).AsString(), l.Fields(3).AsString()};
    }
    // This tests the stored SQL even when sqlFixa will replace it, so a layout needs its own SQL
    // in both cases.
    if (sql.trimmed().isEmpty())
        falhar(
            QCoreApplication::translate(
                "EtiquetaZPL", "O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.")
                .arg(id));
    // Pairs each code with its template and the dpi text for the message. Just the chosen
    // resolution must be filled: with "2", a blank 300 dpi template fails while a blank 600 dpi
    // one does not matter.
    const struct
    {
        const char* codigo;
        const QString& modelo;
        const char* dpi;
    } colunas[] = {{"1", modelos.dpi203, "203"}, {"2", modelos.dpi300, "300"}, {"3", modelos.dpi600, "600"}};
    for (const auto& c : colunas)
        if (resolucao == QLatin1String(c.codigo) && c.modelo.trimmed().isEmpty())
            falhar(QCoreApplication::translate(
                       "EtiquetaZPL", "O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. "
                                      "Por favor verifique.")
                       .arg(QLatin1String(c.dpi), id));
    const QString modelo = ModeloDaResolucao(modelos, resolucao);
    // Just the data source changes; the template still comes from the layout, so the fixed SQL
    // must return columns named like its placeholders.
    if (!sqlFixa.isEmpty())
        sql = sqlFixa;

    Query dados(QStringLiteral("Data_Base"));
    dados.SQL().SetText(sql);
    const QLocale local;
    // Checks that the list knows each parameter name before any is bound. The second loop
    // dereferences GetParam's result without a test and depends on this one. Records the SQL does
    // not mention are ignored.
    for (int i = 0; i < dados.ParamCount(); ++i) {
        db::Param& p = dados.Params(i);
        if (!parametros.GetParam(local.toUpper(p.Name())))
            falhar(QCoreApplication::translate("EtiquetaZPL",
                                               "Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) "
                                               "não previsto na Rotina de Impressão")
                       .arg(p.Name(), id));
    }
    for (int i = 0; i < dados.ParamCount(); ++i) {
        db::Param& p = dados.Params(i);
        const TParametrosEtiqueta& r = *parametros.GetParam(local.toUpper(p.Name()));
        if (!vincular(p, r))
            falhar(QCoreApplication::translate(
                       "EtiquetaZPL", "Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                       .arg(p.Name(), r.valor.toString(), QString::number(static_cast<int>(r.tipoDados))));
    }
    // The read-only bracket is over when this returns, so the printing and the
    // SetaUtilizacaoLayout calls in the loop run outside it, on rows already held by the query.
    AbrirSomenteLeitura(dados);
    // A result without rows sends nothing and still returns true.
    for (dados.First(); !dados.Eof(); dados.Next()) {
        std::vector<ColunaEtiqueta> colunasLinha;
        colunasLinha.reserve(dados.FieldCount());
        for (int c = 0; c < dados.FieldCount(); ++c)
            colunasLinha.push_back({dados.Fields(c).FieldName(), TextoCampoEtiqueta(dados.Fields(c))});
        // Throws on failure, so the usage call after it is reached once per row and not for a row
        // that failed.
        EnviarImpressora(PreencherEtiquetaZPL(modelo, colunasLinha), portaImpressora);
        SetaUtilizacaoLayout(QStringLiteral("Data_Base"), idLayout);
    }
    return true;
}

// --- output ---------------------------------------------------------------------------------------

namespace {

// Applies to each address tried, so a host with two silent addresses can take 10 s; it also limits
// the start of a CUPS program.
constexpr int kEsperaConexaoMs = 5000;
constexpr int kEsperaImpressoraMs = 10000;

bool enviarTcp(const QByteArray& dados, const QString& host, quint16 porta, QString* erro, EtapaEnvio* etapa)
{
    *etapa = EtapaEnvio::AbrirConexao;
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(porta).constData(), &dica, &lista) != 0) {
        *erro = QStringLiteral("host %1 unknown").arg(host);
        return false;
    }
    int s = -1;
    // Tries the resolved addresses in order until one connects. Each failure closes its socket and
    // sets s back to -1, which keeps the loop going; erro then holds the last failure.
    for (addrinfo* a = lista; a && s < 0; a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the poll below limits the
        // wait.
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            *erro = QString::fromLocal8Bit(std::strerror(errno));
            ::close(s);
            s = -1;
            continue;
        }
        // Becoming writable just means the attempt has ended; SO_ERROR tells whether it succeeded.
        // If poll times out, so stays 0 and the timeout text is used.
        pollfd p{s, POLLOUT, 0};
        int so = 0;
        socklen_t len = sizeof so;
        if (::poll(&p, 1, kEsperaConexaoMs) != 1 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &so, &len) != 0 ||
            so != 0) {
            *erro = so ? QString::fromLocal8Bit(std::strerror(so)) : QStringLiteral("connection timed out");
            ::close(s);
            s = -1;
        }
    }
    ::freeaddrinfo(lista);
    if (s < 0)
        return false;

    *etapa = EtapaEnvio::EnviarDados;
    // One deadline covers both sending and waiting for the printer to close: if sending takes 8 s,
    // 2 s remain for the close.
    const QDeadlineTimer prazo(kEsperaImpressoraMs);
    qsizetype enviado = 0;
    while (enviado < dados.size()) {
        pollfd p{s, POLLOUT, 0};
        if (::poll(&p, 1, int(prazo.remainingTime())) != 1) {
            *erro = QStringLiteral("printer does not take data");
            ::close(s);
            return false;
        }
        // May take just part of the data, hence the running offset. MSG_NOSIGNAL turns a broken
        // connection into an error code; without it the SIGPIPE signal could end the whole
        // program.
        const ssize_t n =
            ::send(s, dados.constData() + enviado, size_t(dados.size() - enviado), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            *erro = QString::fromLocal8Bit(std::strerror(errno));
            ::close(s);
            return false;
        }
        if (n > 0)
            enviado += n;
    }
    // End of job: the printer reads up to our end of stream and closes its side. A reset means it
    // dropped the job before taking all of it.
    ::shutdown(s, SHUT_WR);
    *etapa = EtapaEnvio::FecharConexao;
    bool ok = false;
    // Whatever the printer answers is read and dropped; what counts is how the stream ends.
    char lixo[256];
    for (;;) {
        pollfd p{s, POLLIN, 0};
        const qint64 resta = prazo.remainingTime();
        if (resta == 0 || ::poll(&p, 1, int(resta)) != 1) {
            // A printer that keeps the connection open has still taken every byte.
            qCWarning(lcEtiqueta) << "printer" << host << porta << "did not close after the job";
            ok = true;
            break;
        }
        const ssize_t n = ::recv(s, lixo, sizeof lixo, 0);
        if (n == 0) {
            ok = true;
            break;
        }
        // An error such as a reset leaves ok false and the stage at FecharConexao.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            *erro = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
    }
    ::close(s);
    return ok;
}

// Runs a CUPS client program with the job on its standard input.
bool executarCups(const QString& programa, const QStringList& argumentos, const QByteArray& entrada,
                  QByteArray* saida, QString* erro)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(kEsperaConexaoMs)) {
        *erro = programa + QStringLiteral(": ") + p.errorString();
        return false;
    }
    p.write(entrada);
    // Signals the end of the input. Without it lp would keep waiting for more data until the time
    // limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(kEsperaImpressoraMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        *erro = programa + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        // After a timeout the program is still running; it is ended and waited for before the
        // QProcess object is destroyed.
        if (p.state() != QProcess::NotRunning)
            p.kill(), p.waitForFinished(1000);
        return false;
    }
    if (saida)
        *saida = p.readAllStandardOutput();
    return true;
}

// Returns the first queue, in lpstat's order, that contains the text in any letter case. The
// result is empty when none matches or lpstat fails, and an empty search text matches the first
// queue.
QString filaContendo(const QString& parte)
{
    QByteArray saida;
    QString erro;
    if (!executarCups(QStringLiteral("lpstat"), {QStringLiteral("-e")}, {}, &saida, &erro))
        return {};
    const QString procurado = parte.toUpper();
    for (const QByteArray& linha : saida.split('\n')) {
        const QString fila = QString::fromUtf8(linha).trimmed();
        if (!fila.isEmpty() && fila.toUpper().contains(procurado))
            return fila;
    }
    return {};
}

} // namespace

// The stage is meaningful just after a false result: the CUPS branches leave it at AbrirConexao
// even when the job was accepted.
bool EnviarBytesPorta(const QByteArray& dados, const QString& porta, bool textoSimples, QString* erro,
                      EtapaEnvio* etapa)
{
    QString descarte;
    QString& motivo = erro ? *erro : descarte;
    EtapaEnvio etapaDescarte;
    EtapaEnvio& fase = etapa ? *etapa : etapaDescarte;
    fase = EtapaEnvio::AbrirConexao;
    const MapaPortas::Destino d = MapaPortas::resolver(porta);
    switch (d.tipo) {
    case MapaPortas::Destino::Dispositivo: {
        QFile f(d.caminho);
        fase = EtapaEnvio::AbrirPorta;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            motivo = f.errorString();
            return false;
        }
        fase = EtapaEnvio::EnviarDados;
        // A short write counts as a failure, since part of a label is of no use.
        if (f.write(dados) != dados.size()) {
            motivo = f.errorString();
            return false;
        }
        fase = EtapaEnvio::FecharConexao;
        f.close();
        // Some errors surface just when the port is closed, so the result is checked once more.
        if (f.error() != QFileDevice::NoError) {
            motivo = f.errorString();
            return false;
        }
        fase = EtapaEnvio::Nenhuma;
        return true;
    }
    case MapaPortas::Destino::Tcp: {
        const bool ok = enviarTcp(dados, d.host, d.porta, &motivo, &fase);
        if (ok)
            fase = EtapaEnvio::Nenhuma;
        return ok;
    }
    case MapaPortas::Destino::ImpressoraPadrao:
        return executarCups(QStringLiteral("lp"),
                            {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("Etiqueta")}, dados,
                            nullptr, &motivo);
    case MapaPortas::Destino::ImpressoraGenerica:
        if (textoSimples) {
            motivo = QStringLiteral("a raw queue takes no plain text");
            return false;
        }
        // The bytes must be valid UTF-8, because they pass through a QString and are encoded
        // again; other sequences would be changed.
        return ImprimirSpooler(d.fila.isEmpty() ? QStringLiteral("Generic") : d.fila,
                               QString::fromUtf8(dados), &motivo);
    case MapaPortas::Destino::Invalido:
        break;
    }
    motivo = QStringLiteral("unknown port");
    return false;
}

// The ending depends on the destination: device and TCP jobs get a line break appended, while CUPS
// jobs are sent as given. Exceptions raised while resolving or sending are caught and end in the
// same operator message as a false result.
void EnviarImpressora(const QString& texto, const QString& porta)
{
    if (texto.trimmed().isEmpty())
        return;
    QString motivo;
    bool ok = false;
    try {
        const MapaPortas::Destino d = MapaPortas::resolver(porta);
        if (d.tipo == MapaPortas::Destino::ImpressoraGenerica)
            ok = ImprimirSpooler(d.fila.isEmpty() ? QStringLiteral("Generic") : d.fila, texto, &motivo);
        else if (d.tipo == MapaPortas::Destino::ImpressoraPadrao)
            ok = EnviarBytesPorta(texto.toUtf8(), porta, true, &motivo);
        else
            ok = EnviarBytesPorta(texto.toUtf8() + "\r\n", porta, false, &motivo);
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    if (!ok) {
        qCWarning(lcEtiqueta) << "printing to" << porta << "failed:" << motivo;
        falhar(QCoreApplication::translate("EtiquetaZPL",
                                           "Problemas ao abrir conexão com a porta %1 da impressora !")
                   .arg(porta));
    }
}

bool ImprimirSpooler(const QString& parteNome, const QString& texto, QString* erro)
{
    // With no matching queue the "-d" option is left out and lp chooses its default destination.
    // The raw option makes CUPS pass the ZPL on without converting it for the printer.
    const QString fila = filaContendo(parteNome);
    QStringList args{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     QStringLiteral("Spooler Document Name")};
    if (!fila.isEmpty())
        args << QStringLiteral("-d") << fila;
    QString motivo;
    if (!executarCups(QStringLiteral("lp"), args, texto.toUtf8(), nullptr, &motivo)) {
        qCWarning(lcEtiqueta) << "raw job not queued:" << motivo;
        if (erro)
            *erro = motivo;
        return false;
    }
    return true;
}

} // namespace zunda::labels
