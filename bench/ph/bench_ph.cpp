// Timings of the pH collection screen on a chamber history of 10,000 half carcasses and on one of about
// 100: opening the screen, a bar code from the reader to the row located, a pH string from the meter to
// the row stored and shown with the database's classification (also with the chamber's quality panel
// shown), and the full reload beside them.
//
//   ZUNDA_BENCH_CONNINFO="host=... dbname=... user=OPERATOR password=..."
//   ZUNDA_BENCH_ADMIN_CONNINFO="host=... dbname=... user=ADMINISTRATOR" ClientName=<workstation> bench_ph
//
// The database must hold the demo data with the big chamber (sql/install.sh --demo --big-chamber 10000)
// and the device parameters written for the workstation named in ClientName. The screen works as the
// operator, as on the plant floor; the administrator's connection only prepares the data. The reader and the
// pH meter are socat pseudo-terminals that the program maps to COM2 and COM3 in a ports.ini of its own data
// folder. bench/ph/run.sh starts a throwaway cluster, loads it and runs the program.
#include <benchmark/benchmark.h>

#include "BancoBench.h"
#include "ParPty.h"

#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/Sound.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zunda::db;
using Relogio = std::chrono::steady_clock;

namespace {

struct Ambiente
{
    std::unique_ptr<QTemporaryDir> dados;
    std::unique_ptr<ParPty> leitor, medidor;
    std::unique_ptr<Dispositivo> leitorDev, medidorDev;
    std::unique_ptr<Database> db;
    double historicoGrande = 0, historicoPequeno = 0;
};
Ambiente* g = nullptr;

using bench::executar;
using bench::relatar;
using bench::valor;

class Silencio : public zunda::SoundOutput
{
public:
    bool playWave(const QString&) override { return true; }
    void beep() override {}
};

double historico(int n)
{
    return n >= 1000 ? g->historicoGrande : g->historicoPequeno;
}

// Waits until pronto() holds, handling the program's events meanwhile. The wait blocks until something
// arrives (a port, the database, a timer) instead of polling, so the harness takes no processor time
// from the program it measures; a timer wakes it at the deadline.
bool esperar(const std::function<bool()>& pronto, int ms = 5000)
{
    QDeadlineTimer prazo(ms);
    QTimer despertador;
    despertador.setSingleShot(true);
    despertador.start(ms);
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Round trips to the server while acao runs on the workstation's connection: libpq's trace of the
// messages the workstation sends, where each simple query and each synchronisation point (the end of a
// statement with parameters, or of a pipeline of several) is one wait for the server's answer.
int idasEVoltas(const std::function<void()>& acao)
{
    QTemporaryFile arquivo;
    if (!arquivo.open())
        return -1;
    FILE* saida = std::fopen(arquivo.fileName().toLocal8Bit().constData(), "w");
    if (!saida)
        return -1;
    PGconn* c = g->db->Handle();
    PQtrace(c, saida);
    PQsetTraceFlags(c, PQTRACE_SUPPRESS_TIMESTAMPS);
    acao();
    PQuntrace(c);
    std::fclose(saida);
    int n = 0;
    QFile f(arquivo.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    while (!f.atEnd()) {
        const QList<QByteArray> campos = f.readLine().split('\t');
        if (campos.size() >= 3 && campos[0] == "F" &&
            (campos[2].startsWith("Query") || campos[2].trimmed() == "Sync"))
            ++n;
    }
    return n;
}

QString codigo(qint64 id, int banda)
{
    return QStringLiteral("R") + QString::number(id).rightJustified(13, QLatin1Char('0')) +
           QString::number(banda) + QStringLiteral("2\r\n");
}

// The screen open on a history, as the list opens it, without the modal loop.
struct Tela
{
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<TF_DigitacaoPHDetalhe> tela;

    // painel: the chamber's quality panel shown (its figures and histogram follow every reading).
    explicit Tela(double id, bool painel = false)
    {
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(id);
        tela = std::make_unique<TF_DigitacaoPHDetalhe>();
        tela->setLinhaProducao(TF_DigitacaoPHDetalhe::LinhaDaProducao(
            mestre->query()->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat()));
        tela->MainTable = mestre->query();
        tela->Altera();
        tela->mostrarQualidade(painel);
        tela->show();
        QCoreApplication::processEvents();
    }
    ~Tela()
    {
        tela->hide();
        tela.reset();
        mestre.reset();
        QCoreApplication::processEvents();
    }
    Query& itens() { return *tela->Q_Historico_Abertura_Camara_Item; }
    bool em(qint64 id, int banda)
    {
        return itens().FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsInteger() == id &&
               itens().FieldByName(QStringLiteral("BANDA")).AsInteger() == banda;
    }
};

void BM_AbrirTela(benchmark::State& state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        auto t = std::make_unique<Tela>(historico(int(state.range(0))));
        const auto t1 = Relogio::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.counters["linhas"] = t->itens().RecordCount();
        t.reset();
    }
    relatar(state, ms);
}

// Rows of the history to read, by slaughter record and side.
std::vector<std::pair<qint64, int>> linhas(Tela& t, int quantas)
{
    std::vector<std::pair<qint64, int>> r;
    Query& q = t.itens();
    const int passo = std::max(1, q.RecordCount() / quantas);
    for (int rec = 0; rec < q.RecordCount() && int(r.size()) < quantas; rec += passo)
        r.emplace_back(q.valueAt(rec, q.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toInt64(),
                       int(q.valueAt(rec, q.fieldIndex(QStringLiteral("BANDA"))).toInt64()));
    return r;
}

void BM_CodigoAteLinha(benchmark::State& state)
{
    Tela t(historico(int(state.range(0))));
    const auto alvos = linhas(t, 50);
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        const auto [id, banda] = alvos[i++ % alvos.size()];
        const auto t0 = Relogio::now();
        g->leitorDev->escrever(codigo(id, banda).toLatin1());
        if (!esperar([&] { return t.em(id, banda); })) {
            state.SkipWithError("bar code not located");
            break;
        }
        const auto t1 = Relogio::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    relatar(state, ms);
    // The round trips of one more bar code, untimed.
    const auto [id, banda] = alvos[i++ % alvos.size()];
    state.counters["idas_e_voltas"] = idasEVoltas([&] {
        g->leitorDev->escrever(codigo(id, banda).toLatin1());
        esperar([&] { return t.em(id, banda); });
    });
}

// pH strings alternate inside and outside the limits, so that each one changes the classification.
// With a pause, each reading starts after the event loop has idled that long (the panel needs it to end
// its drawing; the same pause without the panel tells what the idling alone costs a reading).
void leituras(benchmark::State& state, bool primeiroPH, bool painel = false, int pausaMs = 0)
{
    // A run before this one (the same case without the panel) stored its readings in these rows: without
    // clearing them, a reading would find its value already there and end before it is stored.
    if (primeiroPH)
        executar(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = NULL"
                                " WHERE id_historico_abertura_camara = %1 AND valor_ph IS NOT NULL")
                     .arg(historico(int(state.range(0)))));
    Tela t(historico(int(state.range(0))), painel);
    // Rows never read before: each reading is the first pH of its half carcass (collection stamps, master
    // save). Otherwise one row read again and again.
    const auto alvos = linhas(t, primeiroPH ? 200 : 1);
    std::vector<double> ms;
    size_t i = 0;
    int n = 0;
    for (auto _ : state) {
        const auto [id, banda] = alvos[i++ % alvos.size()];
        state.PauseTiming();
        if (!t.em(id, banda)) {
            g->leitorDev->escrever(codigo(id, banda).toLatin1());
            esperar([&] { return t.em(id, banda); });
        }
        QCoreApplication::processEvents();
        // The quality panel is drawn just after a reading: let the last one's drawing end first.
        if (pausaMs > 0)
            esperar([] { return false; }, pausaMs);
        state.ResumeTiming();
        const bool dentro = (n++ % 2) == 0;
        const QByteArray texto = dentro ? "0560\r\n" : "0712\r\n";
        const double ph = dentro ? 5.60 : 7.12;
        const auto t0 = Relogio::now();
        g->medidorDev->escrever(texto);
        Query& q = t.itens();
        const bool ok = esperar([&] {
            return q.State() == DataSetState::Browse && !q.UpdatesPending() &&
                   std::abs(q.FieldByName(QStringLiteral("VALOR_PH")).AsFloat() - ph) < 1e-9 &&
                   !q.FieldByName(QStringLiteral("RESULTADO_CLASSIFICACAO")).IsNull();
        });
        QCoreApplication::processEvents(); // the grid repaints the row
        const auto t1 = Relogio::now();
        if (!ok) {
            state.SkipWithError("pH reading not stored");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    relatar(state, ms);
    if (ms.empty())
        return;
    // The round trips of one more reading, untimed (with the first pH, the save of the collection
    // moment the previous reading stamped comes with it, as at every first pH).
    const auto [id, banda] = alvos[i++ % alvos.size()];
    if (!t.em(id, banda)) {
        g->leitorDev->escrever(codigo(id, banda).toLatin1());
        esperar([&] { return t.em(id, banda); });
    }
    QCoreApplication::processEvents();
    if (pausaMs > 0)
        esperar([] { return false; }, pausaMs);
    const bool dentro = (n++ % 2) == 0;
    const double ph = dentro ? 5.60 : 7.12;
    state.counters["idas_e_voltas"] = idasEVoltas([&] {
        g->medidorDev->escrever(dentro ? "0560\r\n" : "0712\r\n");
        Query& q = t.itens();
        esperar([&] {
            return q.State() == DataSetState::Browse && !q.UpdatesPending() &&
                   std::abs(q.FieldByName(QStringLiteral("VALOR_PH")).AsFloat() - ph) < 1e-9 &&
                   !q.FieldByName(QStringLiteral("RESULTADO_CLASSIFICACAO")).IsNull();
        });
        QCoreApplication::processEvents();
    });
}

void BM_LeituraPH(benchmark::State& state)
{
    leituras(state, false);
}

void BM_LeituraPrimeiroPH(benchmark::State& state)
{
    leituras(state, true);
}

// The same with the quality panel shown: figures, histogram and the early-reading check after each
// stored reading.
void BM_LeituraPHComPainel(benchmark::State& state)
{
    leituras(state, false, true, 70);
}

void BM_LeituraPrimeiroPHComPainel(benchmark::State& state)
{
    leituras(state, true, true, 70);
}

// Without the panel, after the same idle pause as the panel cases: the panel's own cost is the
// difference between the two.
void BM_LeituraPHAposPausa(benchmark::State& state)
{
    leituras(state, false, false, 70);
}

void BM_RecargaCompleta(benchmark::State& state)
{
    Tela t(historico(int(state.range(0))));
    t.tela->guardarPosicao();
    std::vector<double> ms;
    for (auto _ : state) {
        t.tela->guardarPosicao();
        const auto t0 = Relogio::now();
        t.tela->reabrirNaPosicao();
        QCoreApplication::processEvents();
        const auto t1 = Relogio::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    relatar(state, ms);
}

BENCHMARK(BM_AbrirTela)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CodigoAteLinha)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_LeituraPH)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_LeituraPrimeiroPH)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);
BENCHMARK(BM_LeituraPHComPainel)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_LeituraPHAposPausa)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_LeituraPrimeiroPHComPainel)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);
BENCHMARK(BM_RecargaCompleta)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

bool preparar()
{
    const QByteArray conninfo = qgetenv("ZUNDA_BENCH_CONNINFO");
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "ZUNDA_BENCH_CONNINFO is not set\n");
        return false;
    }
    g->dados = std::make_unique<QTemporaryDir>();
    qputenv("ZUNDA_DATA", g->dados->path().toUtf8());
    // The workstation's screen choices (the quality panel) stay in this run's folder.
    qputenv("XDG_CACHE_HOME", g->dados->path().toUtf8());
    g->leitor = std::make_unique<ParPty>(g->dados->filePath(QStringLiteral("leitorDev")),
                                         g->dados->filePath(QStringLiteral("leitorApp")));
    g->medidor = std::make_unique<ParPty>(g->dados->filePath(QStringLiteral("phDev")),
                                          g->dados->filePath(QStringLiteral("phApp")));
    if (!g->leitor->iniciar() || !g->medidor->iniciar()) {
        std::fprintf(stderr, "socat could not make the pseudo-terminals\n");
        return false;
    }
    QFile mapa(g->dados->filePath(QStringLiteral("ports.ini")));
    mapa.open(QIODevice::WriteOnly);
    mapa.write(QStringLiteral("COM2=%1\nCOM3=%2\n").arg(g->leitor->b(), g->medidor->b()).toUtf8());
    mapa.close();
    MapaPortas::recarregar();
    g->leitorDev = std::make_unique<Dispositivo>(g->leitor->a());
    g->medidorDev = std::make_unique<Dispositivo>(g->medidor->a());

    bench::Historicos h;
    if (!bench::prepararHistoricos(g->db, h,
                                   QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = 'N',"
                                                  " utiliza_peso_abate_quarteio = 0")))
        return false;
    g->historicoGrande = h.grande;
    g->historicoPequeno = h.pequeno;
    // Every run starts from histories without pH.
    executar(QStringLiteral("UPDATE zunda_pec.historico_abertura_camara_item SET valor_ph = NULL"
                            " WHERE id_historico_abertura_camara IN (%1, %2) AND valor_ph IS NOT NULL")
                 .arg(g->historicoGrande)
                 .arg(g->historicoPequeno));
    executar(QStringLiteral("ANALYZE"));
    std::fprintf(
        stderr, "histories: %s half carcasses and %s half carcasses\n",
        qPrintable(valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                        " where id_historico_abertura_camara = %1")
                             .arg(g->historicoGrande))),
        qPrintable(valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item"
                                        " where id_historico_abertura_camara = %1")
                             .arg(g->historicoPequeno))));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zunda::setSoundOutput(std::make_unique<Silencio>());
    zunda::setErrorPresenter(
        [](QObject*, const std::exception& e) { std::fprintf(stderr, "error: %s\n", e.what()); });
    Ambiente ambiente;
    g = &ambiente;
    try {
        if (!preparar())
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "setup failed: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g = nullptr;
    return 0;
}
