/*
 * Runs a label job on its own thread. A generator copies the owner's TEtiqueta, and run() calls
 * GerarEtiqueta once per label to validate the box, create its entry lot and print a first and an
 * optional second layout, either as ZPL or through a work file or printer text built from layout
 * fields. idLoteEntradaGerado ties the steps together: while it is set, a failure at any level may
 * call DesfazerEtiqueta, which clears it so that the box is taken back once. Screen work goes
 * through sincronizar, which blocks the generator, so the application thread must keep processing
 * events while generators are active.
 */
#include "labels/U_GeraEtiquetaProducao.h"

#include "db/Database.h"
#include "devices/MapaPortas.h"
#include "devices/RotinasPortas.h"
#include "forms/U_MensagemPadrao.h"
#include "labels/LayoutCampos.h"
#include "labels/LeituraLayout.h"
#include "labels/U_EtiquetaZPL.h"
#include "library/U_ZUNDA.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringConverter>

#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcGerador, "zunda.labels.generator")

namespace zunda::labels {

using db::Query;
using db::Variant;

// One mutex for the whole process. run() holds it for an entire job when the label does not use
// the spool, so labels of two such jobs cannot mix on the way to the printer.
std::mutex& SecaoCriticaImpressao()
{
    // Created with the library and never freed, so a generator still ending at unload finds it.
    static std::mutex* const secao = new std::mutex;
    return *secao;
}

namespace {
// Raised in the constructor and lowered in the destructor, so a generator whose run has ended
// still counts until its queued deletion has happened.
std::atomic<int> g_ativos{0};

// A parameter of the label data query.
struct ParametroEtiqueta
{
    // Must be in upper case: vincularParametros compares it with the query's parameter name after
    // raising only the latter.
    QString nome;
    // Sets the data type of the bound parameter, and does so even when the value is Null.
    TipoDadoEtiqueta tipo;
    Variant valor;
};

Variant numero(double v)
{
    return Variant::fromDouble(v);
}

// A date of 0 stands for no date and is bound as Null, so the query does not receive a real day in
// its place.
Variant dataHora(double dias)
{
    return dias == 0 ? Variant::null() : Variant::fromDateTime(dias);
}

// Null is tested before the conversion, so a missing key stays Null in the query instead of
// becoming a number.
Variant comoNumero(const Variant& v)
{
    return v.isNull() ? Variant::null() : Variant::fromDouble(v.toDouble());
}

} // namespace

// The caller does not own the returned pointer. Deletion is queued to the application's thread, so
// code on that thread may use the pointer only until it next processes events. A QCoreApplication
// must exist before the call, as it is the receiver of that deletion.
TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq, bool etqInterna)
{
    auto* g = new TGeraEtiquetaTesteira(etq, etqInterna);
    // Frees itself when it ends: deleted on the owner's thread as soon as its event loop runs, never
    // through a deferred delete that could outlive the library's wait for its generators.
    connect(
        g, &QThread::finished, QCoreApplication::instance(),
        [g] {
            // finished is emitted from the thread while it is still winding down, so the object
            // may go only after wait() has returned.
            g->wait();
            delete g;
        },
        Qt::QueuedConnection);
    // Started after the connection is made; a very short run could otherwise finish unnoticed and
    // never be deleted.
    g->start();
    return g;
}

// Runs on the caller's thread and adjusts only the generator's own copy of the label; the owner's
// TEtiqueta keeps its values.
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna)
    : QThread(nullptr), etiqueta(etq)
{
    ++g_ativos;
    // An internal label is printed once and carries the count as data: an order of 50 leaves
    // quantidadeEtiquetasInternas at 50 and qtdEtiquetas at 1, so run() makes a single pass.
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        // Clearing the query here makes the copy loop further down find nothing, so
        // parametrosAdicionais stays empty for a label that is not internal.
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    // A blank connection name falls back to the default one here, before any query of the job is
    // built with it.
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
    // Read here, on the owner's thread: the generator thread works on these copies only.
    if (Query* internas = etiqueta.Q_EtiquetaInterna.data(); internas && internas->Active()) {
        // Kept apart from the id list so that an open query without rows can be told from no open
        // query at all: both leave the list empty.
        etiquetasInternasAbertas = true;
        for (internas->First(); !internas->Eof(); internas->Next())
            idsEtiquetasInternas.push_back(internas->FieldByName(QStringLiteral("ID")).Value());
    }
    if (Query* adicionais = etiqueta.Q_ParametrosAdicionais.data(); adicionais && adicionais->Active())
        for (adicionais->First(); !adicionais->Eof(); adicionais->Next())
            parametrosAdicionais.emplace_back(adicionais->FieldByName(QStringLiteral("parametro")).AsString(),
                                              adicionais->FieldByName(QStringLiteral("valor")).AsString());
}

// The wait comes first because run() uses the members about to be destroyed; the counter drops
// only once the thread has ended.
TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira()
{
    wait();
    --g_ativos;
}

int TGeraEtiquetaTesteira::GeradoresAtivos()
{
    return g_ativos.load();
}

// Call it on the application's thread. The loop handles that thread's events, which both the
// queued deletions and the blocking screen calls of sincronizar depend on; a plain sleep would
// leave a generator stuck in a message forever. With a timeout of 0 it only tests the counter, and
// returns false if any generator is left.
bool TGeraEtiquetaTesteira::AguardarGeradores(int timeoutMs)
{
    const QDeadlineTimer prazo(timeoutMs);
    // Counts generator objects, not runs: it returns once the last one is deleted.
    while (g_ativos.load() > 0) {
        if (prazo.hasExpired())
            return false;
        // Each pass handles events for up to 20 ms and then sleeps 5 ms, so the wait does not keep
        // a processor busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void TGeraEtiquetaTesteira::run()
{
    // Created unlocked, because only jobs that bypass the spool take the mutex. Ownership by this
    // object also releases it if an exception leaves the function.
    std::unique_lock<std::mutex> trava(SecaoCriticaImpressao(), std::defer_lock);
    // Any exception ends the whole job, so the labels still to come are not produced. Abortar ends
    // it without a message, while the text of other standard exceptions is shown to the operator.
    try {
        if (!etiqueta.usaSpoolImpressora)
            trava.lock();
        IniciarProcesso();
        // An interruption request is looked at between labels only; a label already started goes
        // through all its steps, including its undo.
        for (int i = 0; i < etiqueta.qtdEtiquetas && !isInterruptionRequested(); ++i)
            GerarEtiqueta();
    } catch (const Abortar&) {
    } catch (const std::exception& e) {
        // Nothing reaches the owner: the operator reads it.
        try {
            Mensagem(QString::fromUtf8(e.what()), 12);
        } catch (...) {
        }
    }
    // Set after a failure as well, so it says that the run is over and nothing about its result.
    FprocessoTerminado = true;
    if (trava.owns_lock())
        trava.unlock();
}

void TGeraEtiquetaTesteira::IniciarProcesso()
{
    FprocessoTerminado = false;
    etiqueta.iteracaoEtiquetas = 0;
    // A quantity of zero or less becomes one label. This has to happen before the bars are set up,
    // since both show the quantity.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    IniciarBarraStatus();
    IniciarBarraProgressao();
}

// Produces one label from start to finish. A label that merely fails to print is undone and
// reported through retornoValidacaoTesteira, and the job goes on; an exception is undone too, but
// then rethrown and ends the job.
void TGeraEtiquetaTesteira::GerarEtiqueta()
{
    ++etiqueta.iteracaoEtiquetas;
    // The first label keeps the box number it was given and later ones get a new number. With
    // three labels starting at box 100, the first pass prints 100 and the second and third each
    // call GerarNumeroCaixa. An empty number is generated on the first pass too, and ISENTO, in
    // any letter case, is kept for all of them.
    if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = GerarNumeroCaixa();
    // State of the previous label is cleared here. If the old lot id survived, a failure in this
    // pass would take back a box that had already been printed.
    validouEtq = true;
    etiquetaImpressa = false;
    etiqueta.retornoValidacaoTesteira = true;
    etiqueta.idLoteEntradaGerado = Variant::null();
    idMovimentoReprocessamento = Variant::null();

    if (etiqueta.validaTesteira) {
        ValidarTesteira();
        // The balance of a raw material return goes down before the result is tested, so a refused
        // label counts as well: 100 kg left and a 25 kg box give 75 kg and one label fewer. The
        // refusal then ends the job.
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!validouEtq)
                throw Abortar{};
        }
    }
    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GerarLoteEntrada();
    }
    // From here on, whatever ends this label without a printed label takes back what it created: a
    // failure of any step (a missing layout, the second-copy bookkeeping, a layout that cannot be read,
    // the closing steps) as well as a label that did not come out.
    try {
        // Does not depend on validouEtq, unlike the shelf update and the printing that follow.
        if (etiqueta.atualizaLoteAbate == 1)
            AtualizarLoteAbate();
        if (validouEtq && etiqueta.atualizaPrateleira)
            AtualizarPrateleira();
        if (validouEtq && etiqueta.imprimeTesteira) {
            // Both are declared outside the inner try so that its handler knows how far the second
            // copy got: if registering fails after marking, the list is filled and the id is still
            // Null, and only the marks are taken back.
            QList<int> marcados;
            Variant idSegundaVia;
            bool ok = false;
            try {
                if (etiqueta.seta2ViaImpressa) {
                    marcados = MarcarSegundaVia();
                    Query q(dataBaseNameThread);
                    q.SQL().Add(
                        QStringLiteral("SELECT pkg_lote_entrada.registrar_segunda_via(:ID_LOTE_ENTRADA,"));
                    q.SQL().Add(QStringLiteral("       :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)"));
                    q.ParamByName(QStringLiteral("ID_LOTE_ENTRADA"))
                        .SetValue(comoNumero(etiqueta.idLoteEntrada));
                    q.ParamByName(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"))
                        .SetValue(comoNumero(etiqueta.idMotivoSegundaVia));
                    q.ParamByName(QStringLiteral("ESTACAO")).SetAsString(etiqueta.nomeTerminal);
                    q.Open();
                    idSegundaVia = q.Fields(0).Value();
                }
                // The label came out only if both layouts did. The second is not tried after the
                // first has failed, and a failure of the second undoes the box even though the
                // first was already sent.
                ok = ImprimirEtiqueta(false);
                if (ok)
                    ok = ImprimirEtiqueta(true);
            } catch (...) {
                ok = false;
                // A second copy that never came out of the printer is not recorded either.
                DesfazerSegundaVia(marcados, idSegundaVia);
                throw;
            }
            etiquetaImpressa = ok;
            if (!ok) {
                DesfazerSegundaVia(marcados, idSegundaVia);
                // The printing methods may have taken the box back with a more exact reason. In
                // that case this call finds no lot id and does nothing, so the first reason is the
                // one kept.
                DesfazerEtiqueta(QStringLiteral("04-Falha na impressão"));
            }
        }
    } catch (const Abortar&) {
        DesfazerEtiqueta(QStringLiteral("03-Etiqueta não impressa"));
        throw;
    } catch (const std::exception& err) {
        DesfazerEtiqueta(QStringLiteral("03-") + QString::fromUtf8(err.what()));
        throw;
    }
    etiqueta.retornoValidacaoTesteira = validouEtq;

    // The label's outcome is settled by now. These steps stand outside the undo block, and
    // sincronizar swallows what its function throws, so a screen that fails to refresh does not
    // cost a printed label its records.
    AvancarBarraProgressao();
    AtualizarBarraStatus();
    ReabrirConsulta(etiqueta.Q_Rastreabilidade);
    ReabrirConsulta(etiqueta.Q_Resumo);
    ReabrirConsulta(etiqueta.Q_BuscaPallet, tr("Problemas com a impressão da Etiqueta Pallet!"));
    AtualizarSaldoProducao();

    if (validouEtq) {
        // Success means printed, or no printing asked for. A valid label that should have printed
        // and did not is turned into a failure in the else branch.
        if (etiquetaImpressa || !etiqueta.imprimeTesteira) {
            // The pause only keeps the confirmation panel in view; without a panel there is nothing to
            // wait for.
            if (etiqueta.pnlConfirmaPesagem) {
                MostrarConfirmaPesagem(true);
                // The sleep is on the generator's thread, between two finished screen calls, so
                // the panel is shown for 800 ms while the application stays responsive. A job that
                // holds the printing mutex keeps it during the pause.
                QThread::msleep(800);
                MostrarConfirmaPesagem(false);
            }
        } else {
            etiqueta.retornoValidacaoTesteira = false;
        }
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
}

// Marks the lots of the box as second copies and returns their ids, one row for each element of
// the array the database function gives back. The caller keeps the list so that a failed print
// unmarks these lots and no others.
QList<int> TGeraEtiquetaTesteira::MarcarSegundaVia()
{
    Query q(dataBaseNameThread);
    q.SQL().Add(QStringLiteral("SELECT unnest(pkg_lote_entrada.marcar_segunda_via(:numero_caixa))"));
    q.ParamByName(QStringLiteral("numero_caixa")).SetAsString(etiqueta.numeroCaixa);
    q.Open();
    QList<int> lotes;
    for (q.First(); !q.Eof(); q.Next())
        lotes << int(q.Fields(0).AsInteger());
    return lotes;
}

// Failures are only logged, because this is also called from inside a catch block: a standard
// exception escaping here would replace the one that explains why the label failed. An empty list
// or a Null id skips its half.
void TGeraEtiquetaTesteira::DesfazerSegundaVia(const QList<int>& lotes, const Variant& idSegundaVia)
{
    // Both are taken back even when one of them fails; the run is ending on a failure already.
    try {
        if (!lotes.isEmpty()) {
            // The ids travel as one string that the database splits again: lots 12 and 15 become
            // "12,15" and then the array {12,15}.
            QStringList ids;
            for (int id : lotes)
                ids << QString::number(id);
            Query q(dataBaseNameThread);
            q.SQL().Add(QStringLiteral(
                "CALL pkg_lote_entrada.desmarcar_segunda_via(string_to_array(:ids, ',')::integer[])"));
            q.ParamByName(QStringLiteral("ids")).SetAsString(ids.join(QLatin1Char(',')));
            q.ExecSQL();
        }
    } catch (const std::exception& e) {
        qCWarning(lcGerador) << "second-copy marks not taken back:" << e.what();
    }
    try {
        if (!idSegundaVia.isNull()) {
            Query q(dataBaseNameThread);
            q.SQL().Add(QStringLiteral("CALL pkg_lote_entrada.remover_segunda_via(:ID)"));
            q.ParamByName(QStringLiteral("ID")).SetValue(comoNumero(idSegundaVia));
            q.ExecSQL();
        }
    } catch (const std::exception& e) {
        qCWarning(lcGerador) << "second-copy row not taken back:" << e.what();
    }
}

// Takes the company from the production line and falls back to the label's own company when the
// line is 0 or the lookup gives Null. achou may be null; it is set to true only when the value
// came from the line, so a caller can tell the two cases apart.
double TGeraEtiquetaTesteira::EmpresaDaLinha(bool* achou)
{
    if (achou)
        *achou = false;
    if (etiqueta.idLinhaProducao == 0)
        return etiqueta.codigoEmpresa.toDouble();
    const Variant v = BuscaValor(QStringLiteral("ZUNDA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                 QStringLiteral("ID_LINHA_PRODUCAO"), {}, numero(etiqueta.idLinhaProducao));
    if (v.isNull())
        return etiqueta.codigoEmpresa.toDouble();
    if (achou)
        *achou = true;
    return v.toDouble();
}

namespace {

// The workstation's scale parameters key, compared in upper case.
Variant maquinaDaEstacao()
{
    // Always reads from this fixed connection, not from the one the job was given.
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT ID_PARAMETRO_BALANCA FROM ZUNDA_PCP.PARAMETRO_BALANCA"));
    q.SQL().Add(QStringLiteral(" WHERE upper(ESTACAO) = :ESTACAO"));
    q.ParamByName(QStringLiteral("ESTACAO")).SetAsString(NomeEstacao().toUpper());
    q.Open();
    // A station without a row gives Null, which is then bound as the MAQUINA parameter.
    return q.IsEmpty() ? Variant::null() : q.Fields(0).Value();
}

// Uses a Query purely as a parser: setting the text yields the parameter list, and the query is
// never opened. The names come back in upper case, the form the callers search for.
QStringList nomesParametros(const QString& sql)
{
    Query q;
    q.SQL().SetText(sql);
    QStringList nomes;
    for (int i = 0; i < q.ParamCount(); ++i)
        nomes << q.Params(i).Name().toUpper();
    return nomes;
}

// Walks the query's parameters, not the list, so entries the SQL does not mention are ignored. If
// a name is in the list twice, the first entry wins.
void vincularParametros(Query& q, const std::vector<ParametroEtiqueta>& lista)
{
    for (int i = 0; i < q.ParamCount(); ++i) {
        db::Param& p = q.Params(i);
        const QString nome = p.Name().toUpper();
        bool achou = false;
        for (const ParametroEtiqueta& e : lista) {
            if (e.nome != nome)
                continue;
            achou = true;
            // The type is set before the value is looked at, so that a Null is also bound with a
            // definite type.
            switch (e.tipo) {
            case TipoDadoEtiqueta::String:
                p.SetDataType(db::FieldType::String);
                break;
            case TipoDadoEtiqueta::Integer:
                p.SetDataType(db::FieldType::Integer);
                break;
            case TipoDadoEtiqueta::Float:
                p.SetDataType(db::FieldType::Float);
                break;
            case TipoDadoEtiqueta::DateTime:
                // The expiry date is bound as a plain date; the other date parameters keep their
                // time of day.
                p.SetDataType(nome == QLatin1String("DATA_VALIDADE") ? db::FieldType::Date
                                                                     : db::FieldType::DateTime);
                break;
            }
            if (e.valor.isNull())
                p.Clear();
            else
                p.SetValue(e.tipo == TipoDadoEtiqueta::String ? Variant::fromWideString(e.valor.toString())
                                                              : e.valor);
            break;
        }
        if (!achou)
            p.Clear(); // a parameter the label knows nothing of is bound as Null
    }
}

} // namespace

// Prints one of the label's two layouts and returns whether it came out. The NOVO_LAYOUT column
// decides the path: 1 goes to ZPL, and any other value, with Null read as 0, goes to the layout
// built from fields.
bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool segundoLayout)
{
    const double idLayout = segundoLayout ? etiqueta.idLayoutImpressaoSecundaria : etiqueta.idLayoutImpressao;
    // Having no second layout counts as success, since the caller requires both calls to return
    // true. The fraction is dropped first, so an id of 0.5 also means none.
    if (segundoLayout && std::trunc(idLayout) <= 0)
        return true;

    QString descricao, sqlLayout;
    bool ativo = true;
    int novo = 0;
    {
        Query l(dataBaseNameThread);
        l.SQL().Add(QStringLiteral(
            "SELECT ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ID_IDIOMA, SQL, ATIVO,"));
        l.SQL().Add(QStringLiteral("       COALESCE(NOVO_LAYOUT, 0) NOVO_LAYOUT"));
        l.SQL().Add(QStringLiteral("  FROM ZUNDA_VEN.LAYOUT_EXP"));
        l.SQL().Add(QStringLiteral(" WHERE ID_LAYOUT_EXP = :ID_LAYOUT"));
        l.ParamByName(QStringLiteral("ID_LAYOUT")).SetAsFloat(idLayout);
        l.Open();
        // The operator is told here, and Abortar then makes GerarEtiqueta take the box back and
        // stops the job without a second message.
        if (l.IsEmpty()) {
            Mensagem(tr("Verifique a existência do Layout Informado(%1)!").arg(TextoId(idLayout)), 20);
            throw Abortar{};
        }
        descricao = l.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        sqlLayout = l.FieldByName(QStringLiteral("SQL")).AsString();
        // A Null flag counts as active; only an explicit 0 makes the layout inactive.
        ativo = l.FieldByName(QStringLiteral("ATIVO")).IsNull() ||
                l.FieldByName(QStringLiteral("ATIVO")).AsInteger() != 0;
        novo = int(l.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsInteger());
    }
    if (novo == 1)
        return ImprimirEtiquetaZPLLayout(idLayout, sqlLayout);
    return ImprimirLayoutCampos(idLayout, descricao, sqlLayout, ativo);
}

// Offers the label's values to both print paths. Each value is passed as a function because some
// cost a database lookup, such as MAQUINA and EMPRESA, and add calls it only when the SQL names
// the parameter. The functions capture local variables by reference, so add must call them at once
// and never store them.
void TGeraEtiquetaTesteira::ParametrosCaixa(const AdicionarParametro& add, bool layoutZPL)
{
    using T = TipoDadoEtiqueta;
    const TEtiqueta& e = etiqueta;
    add("ID_LOTE_ENTRADA", T::Float, [&] { return comoNumero(e.idLoteEntrada); });
    add("NUMERO_CAIXA", T::String, [&] { return Variant::fromWideString(e.numeroCaixa); });
    add("ID_IDIOMA", T::Float, [&] { return comoNumero(e.idIdioma); });
    add("MAQUINA", T::String, [&] { return maquinaDaEstacao(); });
    add("DATA_IMPRESSA", T::DateTime, [&] { return dataHora(e.dataImpressa); });
    add("DATA_PRODUCAO", T::DateTime, [&] { return dataHora(e.dataProducao); });
    // For ZPL layouts DATA is a second name for the production date.
    if (layoutZPL)
        add("DATA", T::DateTime, [&] { return dataHora(e.dataProducao); });
    // Same value as PESO_LIQUIDO below; a layout may ask for it under either name.
    add("PESO", T::Float, [&] { return numero(e.pesoLiquido); });
    add("NUMERO_LOTE", T::Float, [&] { return numero(e.numeroLote); });
    add("DATA_VALIDADE", T::DateTime, [&] { return dataHora(e.dataValidade); });
    add("QUANTIDADE", T::Float, [&] { return numero(e.qtdPC); });
    add("CODIGO_PRODUTO", T::String, [&] { return Variant::fromWideString(e.codigoProduto); });
    add("TARA_CAIXA", T::Float, [&] { return numero(e.taraCaixa); });
    add("TARA_EMBALAGEM", T::Float, [&] { return numero(e.taraEmbalagem); });
    add("PESO_BRUTO", T::Float, [&] { return numero(e.pesoBruto); });
    add("PESO_LIQUIDO", T::Float, [&] { return numero(e.pesoLiquido); });
    add("SEQUENCIAL_PRODUTO", T::Float, [&] { return numero(e.sequencialProduto); });
    add("CODIGO_EMPRESA", T::Float, [&] { return numero(EmpresaDaLinha()); });
    // An internal ZPL label carries its product code as EMPRESA (added by its own path).
    if (!layoutZPL || !e.etiquetaInterna)
        add("EMPRESA", T::Float, [&] { return numero(EmpresaDaLinha()); });
    add("CLIENTE", T::Float, [&] { return comoNumero(e.codigoCliente); });
    add("CODIGO_FABRICA", T::String, [&] { return Variant::fromWideString(e.codigoFabricaCodBar); });
    add("PRODUTO_SIMILAR", T::String, [&] { return e.codigoProdutoSimilar; });
    add("SEQUENCIAL_PRODUTO_SIMILAR", T::Float, [&] { return comoNumero(e.sequencialProdutoSimilar); });
    add("ID_CARCACA_PESAGEM", T::Float, [&] { return comoNumero(e.idCarcacaPesagem); });
    add("CRACHA", T::String, [&] { return Variant::fromWideString(e.cracha); });
    add("DATA_ABATE", T::DateTime, [&] { return e.dataAbate; });
    add("EMPRESA_CONECTADA", T::Float, [&] { return comoNumero(EmpresaAtual()); });
    add("ID_PALLET", T::Float, [&] { return comoNumero(e.idPallet); });
    add("ID_GANCHEIRA", T::Float, [&] { return comoNumero(e.idGancheira); });
    add("BANDA", T::Integer, [&] { return Variant::fromInt(e.banda); });
    // The parameters after this point exist for ZPL only. In a field layout that mentions them
    // they are bound as Null.
    if (!layoutZPL)
        return;
    add("RASTREABILIDADE", T::String, [&] { return Variant::fromWideString(e.rastreabilidade); });
    add("ID_TABELA_PCP", T::Float, [&] { return comoNumero(e.idTabelaPcp); });
    add("ID_ITEM_TABELA_PCP", T::Float, [&] { return comoNumero(e.idItemTabelaPcp); });
}

// Shows printing errors itself and turns them into false, so that one failed label does not end
// the job. The undo comes after the try, so if it throws, the exception reaches GerarEtiqueta.
bool TGeraEtiquetaTesteira::ImprimirEtiquetaZPLLayout(double idLayout, const QString& sqlLayout)
{
    bool ok = false;
    try {
        const QStringList pedidos = nomesParametros(sqlLayout);
        auto quer = [&](const char* nome) { return pedidos.contains(QLatin1String(nome)); };
        TParametrosEtiquetaList lista;
        auto add = [&](const char* nome, TipoDadoEtiqueta t, const std::function<Variant()>& valor) {
            if (quer(nome))
                lista.Add(QLatin1String(nome), valor(), t);
        };
        using T = TipoDadoEtiqueta;
        const TEtiqueta& e = etiqueta;
        ParametrosCaixa(add, true);
        // The number of labels ordered goes out under two names, as the job itself prints a single
        // copy: an order of 50 puts 50 in both REPRESENTANTE and QUANTIDADE_ETIQUETAS.
        if (e.etiquetaInterna) {
            add("REPRESENTANTE", T::Integer, [&] { return Variant::fromInt(quantidadeEtiquetasInternas); });
            add("QUANTIDADE_ETIQUETAS", T::Integer,
                [&] { return Variant::fromInt(quantidadeEtiquetasInternas); });
            add("EMPRESA", T::String, [&] { return Variant::fromWideString(e.codigoProduto); });
            add("CODIGO_BARRA", T::String,
                [&] { return Variant::fromWideString(e.codigoBarrasEtiquetaInterna); });
        }
        // Added without asking whether the layout's SQL names them, unlike the values that go
        // through add. All of them are passed as text.
        for (const auto& [nome, valor] : parametrosAdicionais)
            lista.Add(nome, Variant::fromWideString(valor), T::String);
        ok = ImprimirEtiquetaZPL(lista, e.portaImpressora, e.sqlFixaImpressao, {}, idLayout);
    } catch (const std::exception& err) {
        Mensagem(QString::fromUtf8(err.what()), 20);
        ok = false;
    }
    // Rows this box created are removed when its label did not come out.
    if (!ok)
        DesfazerEtiqueta(QStringLiteral("04-Falha na impressão"));
    return ok;
}

// Works with two queries. dados runs the label's SQL and supplies its columns; MontarSqlLayout
// combines those with the layout's fields into a second SQL, whose rows are the text of the label.
// That text goes straight to the printer if a field asks for it, and otherwise through a work
// file. Errors up to that point are shown and undone here, not thrown.
bool TGeraEtiquetaTesteira::ImprimirLayoutCampos(double idLayout, const QString& descricao,
                                                 const QString& sqlLayout, bool ativo)
{
    const QString id = TextoId(idLayout);
    bool impresso = false;
    bool arquivoProprio = false; // the work file on disk was written by this label
    bool falhou = false;         // the label failed before its work file was complete
    // A member shared by both layouts of the label, so a value left by the first must not steer
    // the second.
    Impressaodll = false;
    QString arquivo;
    try {
        // Work file: a private folder of the user; the box number only ever names a file inside it.
        const QString pasta = PastaTemporaria() + QStringLiteral("ZUNDA/");
        QDir().mkpath(pasta);
        // Characters outside the allowed set become underscores, so 12/34 A gives 12_34_A. This
        // keeps path separators out of the file name.
        QString caixa = etiqueta.numeroCaixa;
        caixa.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
        const QString base = pasta + QStringLiteral("etiqueta_") + caixa;
        arquivo = base;
        // Looks for a free name. The plain one is tried first and then names with the current
        // time, which change once a second; ten pauses of 100 ms are enough to reach the next
        // second.
        for (int i = 0; i < 11 && QFile::exists(arquivo); ++i) {
            arquivo = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
            if (QFile::exists(arquivo) && i < 10)
                QThread::msleep(100);
        }
        // With no free name the label fails, because writing would replace a file that belongs to
        // another label.
        if (QFile::exists(arquivo))
            throw std::runtime_error("Operation aborted");
        if (!ativo) {
            Mensagem(tr("O Layout Informado(%1) encontra-se inativo! Por favor, verifique!").arg(id), 20);
            throw std::runtime_error("Operation aborted");
        }

        // An SQL fixed by the label takes the place of the layout's own; one made only of blanks
        // counts as absent.
        const QString sqlDados =
            etiqueta.sqlFixaImpressao.trimmed().isEmpty() ? sqlLayout : etiqueta.sqlFixaImpressao;
        using T = TipoDadoEtiqueta;
        const QStringList pedidos = nomesParametros(sqlDados);
        std::vector<ParametroEtiqueta> lista;
        auto add = [&](const char* nome, T t, const std::function<Variant()>& valor) {
            if (pedidos.contains(QLatin1String(nome)))
                lista.push_back({QLatin1String(nome), t, valor()});
        };
        ParametrosCaixa(add, false);

        Query dados(dataBaseNameThread);
        dados.SQL().SetText(sqlDados);
        vincularParametros(dados, lista);
        AbrirSomenteLeitura(dados);

        std::vector<CampoLayout> campos;
        {
            Query c(dataBaseNameThread);
            c.SQL().Add(QStringLiteral(
                "SELECT r.ordem ORDEM_REGISTRO, r.FIXO, l.ORDEM, l.TIPO, l.FORMATO, l.TAMANHO,"));
            c.SQL().Add(QStringLiteral("       l.CONTEUDO, l.NOME, l.ELIMINA_ESPACO_VAZIO"));
            c.SQL().Add(QStringLiteral("  FROM ZUNDA_VEN.LAYOUT_EXP_CAMPO l"));
            c.SQL().Add(QStringLiteral("  JOIN zunda_ven.layout_exp_registro r ON r.id_layout_exp_registro = "
                                       "l.id_layout_exp_registro"));
            c.SQL().Add(QStringLiteral(" WHERE r.id_layout_exp = :ID_LAYOUT_EXP"));
            c.SQL().Add(QStringLiteral(" ORDER BY r.ordem, l.ordem"));
            c.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(idLayout);
            c.Open();
            for (c.First(); !c.Eof(); c.Next()) {
                CampoLayout f;
                // Columns are read by position, so this block must change together with the SELECT
                // above. Position 2 holds the field order, which is used only for sorting.
                f.ordemRegistro = int(c.Fields(0).AsInteger());
                f.fixo = int(c.Fields(1).AsInteger());
                f.tipo = c.Fields(3).AsString().trimmed().toUpper();
                f.formato = c.Fields(4).AsString();
                // A Null size leaves the default of CampoLayout in place, so it can differ from a
                // size of 0.
                if (!c.Fields(5).IsNull())
                    f.tamanho = int(c.Fields(5).AsInteger());
                f.conteudo = c.Fields(6).AsString();
                f.nome = c.Fields(7).AsString();
                f.eliminaEspaco = c.Fields(8).AsInteger() == 1;
                // One field of type U is enough to send the whole label directly to the printer
                // instead of through a work file.
                if (f.tipo == QLatin1String("U"))
                    Impressaodll = true;
                campos.push_back(f);
            }
        }
        // Looks columns up in dados, which therefore has to stay open until the layout SQL has
        // been built.
        auto tipoDe = [&](const QString& nome) { return ColunaDoCampo(dados, nome); };
        QStringList nomesDados;
        for (int i = 0; i < dados.FieldCount(); ++i)
            nomesDados << dados.Fields(i).FieldName();
        Query linhas(dataBaseNameThread);
        linhas.SQL().SetText(MontarSqlLayout(campos, sqlDados, tipoDe, true, nomesDados));
        // The same values are bound again, as this is a separate query with its own parameters.
        vincularParametros(linhas, lista);
        AbrirSomenteLeitura(linhas);

        // No rows means there is nothing to print. The message lists each parameter with the value
        // it was bound to, so the reason can be found, and the box is taken back without an
        // exception.
        if (linhas.IsEmpty()) {
            static const char* const cabecalho =
                QT_TR_NOOP("Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: ");
            static const char* const total = QT_TR_NOOP("Total parametros: %1");
            QString lista;
            for (int i = 0; i < dados.ParamCount(); ++i)
                lista += dados.Params(i).Name() + QStringLiteral(" = ") + dados.Params(i).Value().toString() +
                         QLatin1Char('\r');
            const QString n = QString::number(dados.ParamCount());
            Mensagem(tr(cabecalho).arg(id) + lista + tr(total).arg(n), 20);
            // The undo record keeps the system's own text, whatever the workstation's language.
            DesfazerEtiqueta(QStringLiteral("02-") + QString::fromUtf8(cabecalho).arg(id) + lista +
                             QString::fromUtf8(total).arg(n));
        } else if (Impressaodll) {
            QString texto;
            for (linhas.First(); !linhas.Eof(); linhas.Next())
                for (int c = 0; c < linhas.FieldCount(); ++c) {
                    const db::Field& f = linhas.Fields(c);
                    // Columns with UNICODE in their name carry hexadecimal text that has to be
                    // decoded; the others are added as they are. Rows and columns are joined
                    // without any separator.
                    texto += f.FieldName().contains(QLatin1String("UNICODE"))
                                 ? HexParaTexto(f.AsString().toLatin1())
                                 : f.AsString();
                }
            EnviarImpressora(texto, etiqueta.portaImpressora);
            // Reached only when the send returned without an exception, which would have gone to
            // the handler below.
            impresso = true;
        } else {
            QFile f(arquivo);
            // NewOnly makes the open fail if the file has appeared since the name was checked, so
            // nothing is overwritten.
            if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
                throw std::runtime_error(f.errorString().toStdString());
            // Set as soon as the file is created, not once it is complete, so that a partly
            // written file is also removed.
            arquivoProprio = true;
            QByteArray conteudo;
            for (const QString& l : LinhasEtiquetas(linhas, 1))
                conteudo += l.toUtf8() + "\r\n";
            // A short write throws and marks the label as failed. On the normal path f closes at
            // the end of this block, so the content is on disk before the closing steps read it.
            if (f.write(conteudo) != conteudo.size())
                throw std::runtime_error(f.errorString().toStdString());
        }
    } catch (const std::exception& err) {
        static const char* const texto =
            QT_TR_NOOP("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r");
        const QString resto =
            id + QStringLiteral(" - ") + descricao + QStringLiteral("!\r\r") + QString::fromUtf8(err.what());
        Mensagem(tr(texto) + resto, 9);
        falhou = true;
        DesfazerEtiqueta(QStringLiteral("03-") + QString::fromUtf8(texto) + resto);
    }

    // Closing steps. The work file goes whatever happens (never a file this label did not write); a
    // failure here reaches the run, which takes the box back. The records are marked printed only when
    // the label came out.
    struct ArquivoTrabalho
    {
        // References, not copies, so the destructor sees the values as they are when the function
        // ends, also when a closing step throws.
        const QString& caminho;
        const bool& proprio;
        ~ArquivoTrabalho()
        {
            if (proprio)
                QFile::remove(caminho);
        }
    } limpeza{arquivo, arquivoProprio};
    // Records the use of the layout whether or not the label came out.
    if (idLayout != 0)
        SetaUtilizacaoLayout(dataBaseNameThread, idLayout);
    // The two senders report in opposite ways: EnviarArquivoSpool returns true for success and
    // EnviarArquivoPorta returns true for failure, hence the single negation. When the layout gave
    // no rows no file was written, so the label counts as failed here; its box is already taken
    // back and the undo below does nothing.
    if (!Impressaodll) {
        // A work file that a failed label left half written is not sent.
        falhou = falhou || !arquivoProprio ||
                 (etiqueta.usaSpoolImpressora ? !EnviarArquivoSpool(arquivo)
                                              : EnviarArquivoPorta(arquivo, etiqueta.portaImpressora));
        impresso = !falhou;
        if (falhou)
            DesfazerEtiqueta(QStringLiteral("04-Falha na impressão"));
    }
    // Needs a badge value as well, since CRACHA is part of what the database call receives to find
    // the record.
    if (impresso && etiqueta.setaImpressaoClassificacaoFinalRastreabilidade &&
        !etiqueta.cracha.trimmed().isEmpty())
        SetarClassificacaoFinalRastreabilidade();
    return impresso;
}

// Sends the work file to a port or printer. The result is reversed from what one might expect:
// true means that it failed.
bool TGeraEtiquetaTesteira::EnviarArquivoPorta(const QString& arquivo, const QString& porta)
{
    QFile f(arquivo);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Mensagem(tr("Problemas ao acessar o arquivo de impressão \"%1\"!").arg(arquivo), 20);
        return true;
    }
    // Line ends are removed and the lines are joined with nothing between them, so a file holding
    // A and B on two lines is sent as AB. Layouts sent this way cannot rely on line breaks.
    QString texto;
    bool falha = false;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (f.error() != QFileDevice::NoError) {
        Mensagem(tr("Problemas ao ler o arquivo de impressão \"%1\"!").arg(arquivo), 20);
        falha = true;
    }
    for (const QString& l : linhas)
        texto += QString(l).remove(QLatin1Char('\r'));
    // The port name decides the route: a generic printer gets text through the spooler, the
    // default printer gets the bytes alone, and any other destination gets the bytes followed by a
    // line end.
    const MapaPortas::Destino d = MapaPortas::resolver(porta);
    QString motivo;
    // The starting value matters for ImprimirSpooler, which reports no stage: its failures are
    // then shown as a connection problem.
    EtapaEnvio etapa = EtapaEnvio::AbrirConexao;
    bool ok;
    if (d.tipo == MapaPortas::Destino::ImpressoraGenerica)
        ok = ImprimirSpooler(porta, texto, &motivo);
    else if (d.tipo == MapaPortas::Destino::ImpressoraPadrao)
        ok = EnviarBytesPorta(texto.toUtf8(), porta, true, &motivo, &etapa);
    else
        ok = EnviarBytesPorta(texto.toUtf8() + "\r\n", porta, false, &motivo, &etapa);
    if (!ok) {
        // The technical reason goes to the log only; the operator sees the message for the stage.
        qCWarning(lcGerador) << "work file to" << porta << "failed:" << motivo;
        // The operator is told which stage failed.
        switch (etapa) {
        case EtapaEnvio::AbrirPorta:
            Mensagem(tr("Problemas ao abrir a porta %1 da impressora !").arg(porta), 20);
            break;
        case EtapaEnvio::EnviarDados:
            Mensagem(tr("Problemas ao enviar dados para a impressora !"), 20);
            break;
        case EtapaEnvio::FecharConexao:
            Mensagem(tr("Problemas ao fechar a conexão com a impressora !"), 20);
            break;
        case EtapaEnvio::Nenhuma:
        case EtapaEnvio::AbrirConexao:
            Mensagem(tr("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta), 20);
            break;
        }
        falha = true;
    }
    return falha;
}

// Sends the work file to the default printer and returns true on success. The bytes go out exactly
// as written, with their line ends, unlike in EnviarArquivoPorta.
bool TGeraEtiquetaTesteira::EnviarArquivoSpool(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Mensagem(
            tr("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => %1")
                .arg(QString::number(int(f.error()))),
            9);
        return false;
    }
    QString motivo;
    if (!EnviarBytesPorta(f.readAll(), QStringLiteral("PRN"), true, &motivo)) {
        Mensagem(tr("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou "
                    "use impressão diretamente para porta da Impressora selecionando por exemplo a porta "
                    "\"LPT1\"!"),
                 9);
        return false;
    }
    return true;
}

// Takes back the box created in this pass. It can be called from several levels for the same
// failure, because it does nothing without a lot id. The reason starts with a code: 02 for a
// layout without rows, 03 for an error or abort, 04 for a failed send.
void TGeraEtiquetaTesteira::DesfazerEtiqueta(const QString& motivo)
{
    // Only what this box created: a lot whose creation was rolled back left nothing behind (and its
    // former lot's exit went with it), and a box already taken back is not taken back again.
    if (etiqueta.idLoteEntradaGerado.isNull())
        return;
    Query q(dataBaseNameThread);
    q.SQL().Add(
        QStringLiteral("CALL pkg_lote_entrada.desfazer_etiqueta(:id_lote_entrada, :motivo, :id_movimento)"));
    q.ParamByName(QStringLiteral("id_lote_entrada")).SetValue(comoNumero(etiqueta.idLoteEntradaGerado));
    // Longer reasons are cut at the end, so the code at the start is kept.
    q.ParamByName(QStringLiteral("motivo")).SetAsString(motivo.left(4000));
    // The movement id is often Null, so its type is set explicitly before the value.
    q.ParamByName(QStringLiteral("id_movimento")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("id_movimento")).SetValue(comoNumero(idMovimentoReprocessamento));
    q.ExecSQL();
    // Cleared only after the call has succeeded. If it throws, the ids remain and an outer handler
    // can try again.
    etiqueta.idLoteEntradaGerado = Variant::null();
    idMovimentoReprocessamento = Variant::null();
}

// Marks the slaughter record, found by badge, date and company, as having its label printed;
// SEGUNDA_VIA is 1 for a second copy and 0 otherwise.
void TGeraEtiquetaTesteira::SetarClassificacaoFinalRastreabilidade()
{
    Query q(dataBaseNameThread);
    q.SQL().Add(QStringLiteral("CALL pkg_registro_abate.marcar_impressao_etiqueta(:CRACHA, :DATA_ABATE,"));
    q.SQL().Add(QStringLiteral("     :CODIGO_EMPRESA, :SEGUNDA_VIA)"));
    q.ParamByName(QStringLiteral("CRACHA")).SetAsString(etiqueta.cracha);
    // The whole part is the day and the fraction the time, so 45000.75 is sent as 45000 and
    // matches on the day alone.
    q.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDate(std::floor(etiqueta.dataAbate.toDateTime()));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(comoNumero(etiqueta.codigoEmpresa));
    q.ParamByName(QStringLiteral("SEGUNDA_VIA")).SetAsInteger(etiqueta.seta2ViaImpressa ? 1 : 0);
    q.ExecSQL();
}

// --- screen -----------------------------------------------------------------------------------------

void TGeraEtiquetaTesteira::sincronizar(const std::function<void()>& f)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Exceptions stop here, since they must not escape into the event loop. The caller gets no
    // sign of them, so a step that needs to report a failure has to do it inside f.
    auto protegido = [f] {
        try {
            f();
        } catch (...) {
        }
    };
    // On the application's own thread the call is made directly, because a blocking queued call to
    // the same thread would deadlock.
    if (QThread::currentThread() == app->thread())
        protegido();
    else
        QMetaObject::invokeMethod(app, protegido, Qt::BlockingQueuedConnection);
}

void TGeraEtiquetaTesteira::Mensagem(const QString& texto, int fonte, bool som)
{
    mensagemSincronizada = texto;
    tamanhoFonteMsg = fonte;
    disparaSomErro = som;
    MostrarMensagemSincronizada();
}

void TGeraEtiquetaTesteira::MostrarMensagemSincronizada()
{
    // Copied to locals so that the function run on the other thread does not touch the generator's
    // members. The generator waits until MostrarMensagem returns.
    const QString texto = mensagemSincronizada;
    const int fonte = tamanhoFonteMsg;
    const bool som = disparaSomErro;
    sincronizar([=] { MostrarMensagem(texto, fonte, som); });
}

// The bar belongs to the owner and may be destroyed before the call runs, so it is tested through
// a QPointer on the application's thread. It is reached by method name and needs an invokable
// showMessage taking a text and a number.
void TGeraEtiquetaTesteira::IniciarBarraStatus()
{
    const QPointer<QObject> barra = etiqueta.BarraStatus;
    const QString texto = tr("Etiquetas : 1 de %1").arg(QString::number(etiqueta.qtdEtiquetas));
    sincronizar([=] {
        if (barra)
            QMetaObject::invokeMethod(barra, "showMessage", Q_ARG(QString, texto), Q_ARG(int, 0));
    });
}

void TGeraEtiquetaTesteira::IniciarBarraProgressao()
{
    // The same pattern as the status bar, but through properties: the object needs maximum and
    // value.
    const QPointer<QObject> barra = etiqueta.BarraProgressao;
    const int n = etiqueta.qtdEtiquetas;
    sincronizar([=] {
        if (barra) {
            barra->setProperty("maximum", n);
            barra->setProperty("value", 0);
        }
    });
}

// Reads and writes the value in a single call on the application's thread, adding one for each
// label that reaches the end of GerarEtiqueta, printed or not.
void TGeraEtiquetaTesteira::AvancarBarraProgressao()
{
    const QPointer<QObject> barra = etiqueta.BarraProgressao;
    sincronizar([=] {
        if (barra)
            barra->setProperty("value", barra->property("value").toInt() + 1);
    });
}

void TGeraEtiquetaTesteira::AtualizarBarraStatus()
{
    const QPointer<QObject> barra = etiqueta.BarraStatus;
    const QString texto =
        tr("Etiquetas Impressas: %1 de %2")
            .arg(QString::number(etiqueta.iteracaoEtiquetas), QString::number(etiqueta.qtdEtiquetas));
    sincronizar([=] {
        if (barra)
            QMetaObject::invokeMethod(barra, "showMessage", Q_ARG(QString, texto), Q_ARG(int, 0));
    });
}

// Closes and reopens one of the owner's queries so that its screen shows the new data. The pointer
// is tested again inside the call, because the query may be gone by then. A failed reopening is
// silent unless a message was given.
void TGeraEtiquetaTesteira::ReabrirConsulta(const QPointer<db::Query>& q, const QString& erroMensagem)
{
    if (!q)
        return;
    sincronizar([=] {
        if (!q)
            return;
        q->Close();
        try {
            q->Open();
        } catch (...) {
            if (!erroMensagem.isEmpty())
                MostrarMensagem(erroMensagem, 20, true);
        }
    });
}

void TGeraEtiquetaTesteira::AtualizarSaldoProducao()
{
    const QPointer<db::Query> q = etiqueta.Q_SaldoProducao;
    if (!q)
        return;
    sincronizar([=] {
        if (!q)
            return;
        // The current product is remembered before closing, because reopening loses the cursor;
        // Locate then brings the user back to the same row.
        Variant produto;
        if (q->Active() && !q->IsEmpty())
            if (db::Field* f = q->FindField(QStringLiteral("CODIGO_PRODUTO")))
                produto = f->Value();
        q->Close();
        q->Open();
        if (!produto.isNull())
            q->Locate(QStringLiteral("CODIGO_PRODUTO"), produto);
        // A balance without rows is left closed instead of open and empty.
        if (q->IsEmpty())
            q->Close();
    });
}

// Waits until the panel has been shown or hidden, so the caller's pause starts with it already on
// screen. The repaint draws it at once instead of at the next paint event.
void TGeraEtiquetaTesteira::MostrarConfirmaPesagem(bool mostrar)
{
    const QPointer<QObject> painel = etiqueta.pnlConfirmaPesagem;
    if (!painel)
        return;
    sincronizar([=] {
        if (painel) {
            QMetaObject::invokeMethod(painel, mostrar ? "show" : "hide");
            if (mostrar)
                QMetaObject::invokeMethod(painel, "repaint");
        }
    });
}

} // namespace zunda::labels
