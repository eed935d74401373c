// Timings of the corrections on a chamber history of 10,000 half carcasses:
//   * the manual write-off of the whole chamber (every row ticked, 2.5 %): time until everything is
//     stored and shown, the longest stretch between two progress calls (the screen paints its gauge and
//     stays responsive only there), the memory the process holds, and the CPU time of this process and
//     of its server process (the figures that do not depend on what else the machine runs);
//   * a reversal from the operator's OK to the screen showing what the database holds: the label read
//     again, the refusals, the reversal committed, the changed rows read back.
//
//   ZUNDA_BENCH_CONNINFO="host=... dbname=... user=<operator>"
//   ZUNDA_BENCH_ADMIN_CONNINFO="host=... dbname=... user=<administrator>" bench_correcoes
//   ZUNDA_BENCH_PASSO_MS=n: the time a write-off batch should take (the gauge's step), 150 ms unless set
//
// The database must hold the demo data with the big chamber (sql/install.sh --demo --big-chamber 10000).
// The corrections run on the demo operator's login, as at a workstation; the administrator's only
// generates the chamber histories and gives the operator the write-off right. bench/ph/correcoes/run.sh
// starts a throwaway cluster, loads it and runs the program.
#include <benchmark/benchmark.h>

#include "BancoBench.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ph/correcoes/BaixaManualCarcacas.h"
#include "ph/correcoes/EstornoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zunda::db;
using Relogio = std::chrono::steady_clock;

namespace {

std::unique_ptr<Database> g_db;
double g_historico = 0;

// Resident memory of the process now and at its peak (MB).
std::pair<double, double> memoria()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double atual = 0, pico = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n')) {
            if (l.startsWith("VmRSS:"))
                atual = l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
            if (l.startsWith("VmHWM:"))
                pico = l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    return {atual, pico};
}

// CPU time of this process (user and system, s).
double cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time (user and system, s) of this session's server process, when the server runs on this machine
// (its /proc entry is readable), else -1: the server's share of a run whatever else the machine runs.
double cpuServidor()
{
    static const QString pid = valorNaConexao(QStringLiteral("select pg_backend_pid()"));
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray linha = f.readAll();
    // Fields after the command name (which may hold spaces): state is the 3rd, utime and stime the 14th
    // and 15th of the line.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return -1;
    return (campos[11].toDouble() + campos[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The screen's item query of the history, opened with its rules.
struct Itens
{
    QObject dono;
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<ItensHistoricoCamara> linhas;
    std::unique_ptr<Query> grava;

    Itens()
    {
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(g_historico);
        linhas = std::make_unique<ItensHistoricoCamara>(&dono);
        linhas->setMestre(mestre->query(), [] {});
        linhas->abrir(g_historico);
        grava = std::make_unique<Query>(QStringLiteral("Data_Base"));
        grava->SQL().Add(SqlPesagem::gravaPesagem());
    }
};

// The whole chamber written off at 2.5 %.
void BM_BaixaManual(benchmark::State& state)
{
    Itens itens;
    for (auto _ : state) {
        state.PauseTiming();
        itens.linhas->marcarLinhas(1);
        const auto memoriaAntes = memoria();
        BaixaManualCarcacas baixa(*itens.linhas);
        if (const int passo = qEnvironmentVariableIntValue("ZUNDA_BENCH_PASSO_MS"); passo > 0)
            baixa.passoMs = passo;
        Relogio::time_point ultimo = Relogio::now();
        double maiorIntervalo = 0;
        int passos = 0;
        baixa.progresso = [&](int, int) {
            ++passos;
            const auto agora = Relogio::now();
            maiorIntervalo =
                std::max(maiorIntervalo, std::chrono::duration<double, std::milli>(agora - ultimo).count());
            ultimo = agora;
        };
        QStringList mensagens;
        baixa.mensagem = [&](const QString& t, int) { mensagens << t; };
        BaixaManualCarcacas::Parametros p;
        p.percentual = 2.5;
        p.justificativa = QStringLiteral("Balança parada");
        p.tara = 3.2;
        p.idTabelaPcp = 1;
        p.terminal = QStringLiteral("ZUNDABENCH");
        state.ResumeTiming();
        const double cpu0 = cpu();
        const double servidor0 = cpuServidor();
        const auto t0 = Relogio::now();
        ultimo = t0;
        const auto r = baixa.executar(p);
        const auto t1 = Relogio::now();
        const double cpu1 = cpu();
        const double servidor1 = cpuServidor();
        // The stretch after the last progress call (the rows read back) counts as well.
        maiorIntervalo =
            std::max(maiorIntervalo, std::chrono::duration<double, std::milli>(t1 - ultimo).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (r.baixadas() != itens.linhas->query().RecordCount()) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 written off: %3")
                                               .arg(r.baixadas())
                                               .arg(itens.linhas->query().RecordCount())
                                               .arg(mensagens.value(0))));
            break;
        }
        const auto memoriaDepois = memoria();
        state.counters["lados"] = r.baixadas();
        state.counters["total_s"] = std::chrono::duration<double>(t1 - t0).count();
        state.counters["cpu_cliente_s"] = cpu1 - cpu0;
        if (servidor0 >= 0 && servidor1 >= 0)
            state.counters["cpu_servidor_s"] = servidor1 - servidor0;
        state.counters["maior_intervalo_ms"] = maiorIntervalo;
        state.counters["passos"] = passos;
        state.counters["rss_antes_MB"] = memoriaAntes.first;
        state.counters["rss_depois_MB"] = memoriaDepois.first;
        state.counters["rss_pico_MB"] = memoriaDepois.second;
    }
}

// OK in the reversal dialog up to the reloaded screen, on the sides written off above.
void BM_Estorno(benchmark::State& state)
{
    Itens itens;
    Query& q = itens.linhas->query();
    std::vector<double> ms;
    int rec = 0;
    const int colPeso = q.fieldIndex(QStringLiteral("PESO_LIQUIDO"));
    for (auto _ : state) {
        state.PauseTiming();
        while (rec < q.RecordCount() && q.valueAt(rec, colPeso).toDouble() == 0)
            ++rec;
        if (rec >= q.RecordCount()) {
            state.SkipWithError("no weighed side left");
            break;
        }
        const EstornoPesagem::Lado lado{
            q.valueAt(rec, q.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"))).toDouble(),
            q.valueAt(rec, q.fieldIndex(QStringLiteral("BANDA"))).toDouble()};
        ++rec;
        state.ResumeTiming();
        const auto t0 = Relogio::now();
        const auto e = EstornoPesagem::buscarEtiqueta(lado, g_historico);
        if (!e || EstornoPesagem::recusa(*e, 1)) {
            state.SkipWithError("label not found or refused");
            break;
        }
        EstornoPesagem::estornar(lado);
        itens.linhas->atualizarAlterados();
        const auto t1 = Relogio::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    bench::relatar(state, ms);
}

BENCHMARK(BM_BaixaManual)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Estorno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// The operator's connection, measured, and the administrator's for the setup; the big chamber's history
// with its items, and the operator's write-off right.
bool preparar()
{
    bench::Historicos h;
    if (!bench::prepararHistoricos(g_db, h))
        return false;
    g_historico = h.grande;
    // The operator holds the write-off right, granted by the administrator (on the floor a supervisor's
    // password may authorise the session instead).
    bench::executar(QStringLiteral("UPDATE zunda_rh.funcionario SET permite_baixa_carcaca_manual = 1"
                                   " WHERE username = %1")
                        .arg(valorNaConexao(QStringLiteral("select quote_literal(session_user)"))));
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
    g_db.reset();
    return 0;
}
