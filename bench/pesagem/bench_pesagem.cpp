// Timings of the chilled weighing on a chamber history of 10,000 half carcasses and on one of about 100:
// a scale string handled (parsed, net weight, display texts, arming and confirmation decided) and a
// confirmation stored (item weights and weighing columns, quartering into three quarters with their entry
// lots, committed).
//
//   ZUNDA_BENCH_CONNINFO="host=... dbname=... user=..." bench_pesagem
//
// The database must hold the demo data with the big chamber (sql/install.sh --demo --big-chamber 10000).
// bench/pesagem/run.sh starts a throwaway cluster, loads it and runs the program.
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "db/Query.h"
#include "devices/U_RotinaBalanca.h"
#include "ph/ConfirmacaoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/PesagemCarcaca.h"
#include "ph/SqlPesagem.h"

#include "BancoBench.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zunda::db;
using Relogio = std::chrono::steady_clock;

namespace {

using bench::executar;
using bench::relatar;
using bench::valor;

std::unique_ptr<Database> g_db;
// Both ids stay 0 until preparar fills them, so it has to succeed before a benchmark opens a
// history.
double g_historicoGrande = 0, g_historicoPequeno = 0;

// One PesagemCarcaca is kept for the whole run, so each string meets the state that the strings
// before it left behind.
void BM_StringBalanca(benchmark::State& state)
{
    TBalanca balanca;
    // Positions count from 1: the \x02 is 1, the stability letter 2 and the six digits 3 to 8.
    // With three decimals, 243500 stands for 243.500.
    balanca.setPosicaoCaracterEstabilizacao(2);
    balanca.setCaracterPesoEstavel(QStringLiteral("E"));
    balanca.setPosicaoInicioPeso(3);
    balanca.setTamanhoPeso(6);
    balanca.setCasasDecimaisPeso(3);
    balanca.setUtilizaEstabilizacaoBalanca(1);
    balanca.setQuantidadeVerificacoesPeso(3);
    // The literals are split after \x02 because a hex escape takes every hex digit that follows:
    // joined, the E and the digits of a stable string would become part of the escape.
    const QStringList strings = {QStringLiteral("\x02"
                                                "O000000\r"),
                                 QStringLiteral("\x02"
                                                "O243500\r"),
                                 QStringLiteral("\x02"
                                                "O256100\r"),
                                 QStringLiteral("\x02"
                                                "O248800\r"),
                                 QStringLiteral("\x02"
                                                "E251400\r"),
                                 QStringLiteral("\x02"
                                                "E251400\r"),
                                 QStringLiteral("\x02"
                                                "O120000\r"),
                                 QStringLiteral("\x02"
                                                "E000000\r")};
    PesagemCarcaca p;
    p.abrir();
    p.etiquetaAceita();
    size_t i = 0;
    for (auto _ : state) {
        const QString& s = strings[i++ % strings.size()];
        // i has already moved on, so this holds at the eighth string of each cycle (i = 8, 16,
        // ...): the label is accepted again just before the stable zero is handled.
        if (i % strings.size() == 0)
            p.etiquetaAceita();
        benchmark::DoNotOptimize(p.processarString(balanca, s, 3.2));
        benchmark::DoNotOptimize(p.visor().pesoLiquido.size());
    }
    state.SetItemsProcessed(state.iterations());
}

// The screen's item query of a history, opened.
struct Itens
{
    // Members are destroyed in reverse order, so linhas goes before the master query and the dono
    // it was given.
    QObject dono;
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<ItensHistoricoCamara> linhas;
    // Borrowed from linhas, not owned: valid only as long as linhas lives.
    Query* q = nullptr;
    std::unique_ptr<Query> grava;

    explicit Itens(double historico)
    {
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(historico);
        linhas = std::make_unique<ItensHistoricoCamara>(&dono);
        linhas->setMestre(mestre->query(), [] {});
        linhas->abrir(historico);
        q = &linhas->query();
        grava = std::make_unique<Query>(QStringLiteral("Data_Base"));
        for (const QString& l : SqlPesagem::gravaPesagem())
            grava->SQL().Add(l);
    }
};

// Each iteration uses up one unweighed side of the database, and what it stores stays there for
// later runs.
void BM_Confirmacao(benchmark::State& state)
{
    Itens itens(state.range(0) >= 1000 ? g_historicoGrande : g_historicoPequeno);
    Query& q = *itens.q;
    ConfirmacaoPesagem c(itens.mestre->query(), *itens.linhas, *itens.grava);
    std::vector<double> ms;
    // Not advanced after a confirmation: the scan below moves on only once the query shows a
    // nonzero weight for the side. A null weight converts to 0 and counts as not weighed.
    int rec = 0;
    for (auto _ : state) {
        // The reported time is the manual one set below; the pause keeps the search for a side out
        // of the CPU time.
        state.PauseTiming();
        // The next side not weighed yet, as a bar code would locate it.
        while (rec < q.RecordCount() &&
               q.valueAt(rec, q.fieldIndex(QStringLiteral("PESO_LIQUIDO"))).toDouble() != 0)
            ++rec;
        if (rec >= q.RecordCount()) {
            state.SkipWithError("no side left to weigh");
            break;
        }
        // rec counts from 0 and record numbers from 1, so row 0 is record 1.
        q.SetRecNo(rec + 1);
        ConfirmacaoPesagem::Pesagem p;
        // Gives 120 to 169, varying by row: row 73 gets 120 + 23 = 143.
        p.pesoGravar = 120 + rec % 50;
        p.tara = 3.2;
        p.idTabelaPcp = 1;
        p.usuario = QStringLiteral("BENCH");
        p.terminal = QStringLiteral("ZUNDABENCH");
        state.ResumeTiming();
        const auto t0 = Relogio::now();
        const auto r = c.confirmar(p);
        const auto t1 = Relogio::now();
        if (r != ConfirmacaoPesagem::Resultado::Gravada) {
            state.SkipWithError(qPrintable(c.mensagem(r)));
            break;
        }
        // The library takes seconds, while ms keeps the same interval in milliseconds for relatar.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    relatar(state, ms);
}

BENCHMARK(BM_StringBalanca);
// The iteration count is fixed at 90 because each one needs a fresh side and the small history has
// only about 100.
BENCHMARK(BM_Confirmacao)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);

// Must run before the benchmarks: it opens g_db and sets the ids they choose from. On false, main
// ends with exit code 1.
bool preparar()
{
    bench::Historicos h;
    if (!bench::prepararHistoricos(g_db, h))
        return false;
    g_historicoGrande = h.grande;
    g_historicoPequeno = h.pequeno;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        if (!preparar())
            return 1;
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    // Released here, while app still exists; left to static destruction, the connection would
    // outlive it.
    g_db.reset();
    return 0;
}
