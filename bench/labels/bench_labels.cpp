// Second copies of hock labels to the simulated TCP label printer: 100 ZPL labels of a chamber's half
// carcasses (50 carcasses, side A, hindquarter and forequarter), from the operator's OK in the label
// options window to the last job the printer filed, and the longest time the screen's thread did not
// answer meanwhile (a 1 ms timer on that thread).
//
//   bench/labels/run.sh   (release build, throwaway cluster with the demo, JSON in build/release)
//   ZUNDA_BENCH_CONNINFO: an operator's login, as at a workstation (everything here is an operator's work)
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "labels/U_SegundaViaGarrao.h"
#include "library/U_ZUNDA.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace zunda;
using namespace zunda::labels;
using db::Variant;

namespace {

struct Global
{
    std::unique_ptr<db::Database> db;
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<QProcess> sim;
    QString jobs;
    std::vector<ItemSegundaVia> itens;
};
Global* g = nullptr;

int contarTrabalhos()
{
    return int(QDir(g->jobs).entryList({QStringLiteral("job-*.prn")}, QDir::Files).size());
}

void BM_SegundaVia100(benchmark::State& state)
{
    db::Query parametros;
    parametros.SQL().SetText(QStringLiteral("SELECT 1 LAYOUT_ETIQUETA_CLASSIFICACAO, 1 QUANTIDADE_ETIQUETAS, "
                                            "1 local_imp_etq_rastreabilidade, 1 novo_layout"));
    parametros.Open();
    const ParametrosSegundaVia p = ParametrosSegundaVia::de(parametros);
    double congelamentoMax = 0;
    double itemMax = 0; // the longest single carcass of the screen's loop
    for (auto _ : state) {
        // What the label options window stores on OK: side A, hindquarter and forequarter.
        LimpaClausulaIn(1);
        LimpaClausulaIn(2);
        LimpaClausulaIn(3);
        InsereClausulaIn(1, Variant::fromInt(1));
        InsereClausulaIn(1, Variant::fromInt(3));
        InsereClausulaIn(2, Variant::fromString(QStringLiteral("A")));
        InsereClausulaIn(3, Variant::fromInt(1));
        const int antes = contarTrabalhos();

        QElapsedTimer relogio, batida;
        qint64 maiorIntervalo = 0;
        QTimer pulso;
        pulso.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pulso, &QTimer::timeout, [&] {
            maiorIntervalo = std::max(maiorIntervalo, batida.nsecsElapsed());
            batida.restart();
        });
        pulso.start(1);
        QCoreApplication::processEvents();
        batida.start();
        relogio.start();
        // The loop the screen runs after OK (SegundaViaGarrao::Executar without its dialogs).
        qint64 maiorItem = 0;
        for (const ItemSegundaVia& item : g->itens) {
            QElapsedTimer ti;
            ti.start();
            SegundaViaGarrao::imprimirEtiquetaGarrao(p, item, QStringLiteral("PRN"));
            maiorItem = std::max(maiorItem, ti.nsecsElapsed());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Waits in an event loop, as the screen does, looking at the printer's folder every 5 ms.
        QEventLoop espera;
        QTimer olhar;
        // The printer numbers its jobs in arrival order: the 100th file is the last label.
        const QString ultimo =
            QStringLiteral("%1/job-%2.prn").arg(g->jobs).arg(antes + 100, 6, 10, QLatin1Char('0'));
        QObject::connect(&olhar, &QTimer::timeout, [&] {
            if (QFile::exists(ultimo) || relogio.elapsed() > 60000)
                espera.quit();
        });
        olhar.start(5);
        espera.exec();
        const double segundos = relogio.nsecsElapsed() / 1e9;
        pulso.stop();
        TGeraEtiquetaTesteira::AguardarGeradores(60000);
        if (contarTrabalhos() != antes + 100)
            state.SkipWithError("the printer did not receive 100 labels");
        state.SetIterationTime(segundos);
        congelamentoMax = std::max(congelamentoMax, maiorIntervalo / 1e6);
        itemMax = std::max(itemMax, maiorItem / 1e6);
    }
    state.counters["longest_freeze_ms"] = congelamentoMax;
    state.counters["longest_carcass_ms"] = itemMax;
}
BENCHMARK(BM_SegundaVia100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

bool preparar()
{
    const QByteArray conninfo = qgetenv("ZUNDA_BENCH_CONNINFO");
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "ZUNDA_BENCH_CONNINFO is not set\n");
        return false;
    }
    g->pasta = std::make_unique<QTemporaryDir>();
    g->jobs = g->pasta->path() + QStringLiteral("/jobs");
    g->sim = std::make_unique<QProcess>();
    g->sim->start(QStringLiteral(ZUNDA_DEVSIM), {"--dir", g->pasta->path() + "/tty", "--printer-tcp", "0",
                                                 "--printer-dir", g->jobs, "--no-stdin"});
    QByteArray saida;
    QElapsedTimer t;
    t.start();
    while (!saida.contains("ready") && t.elapsed() < 15000) {
        g->sim->waitForReadyRead(200);
        saida += g->sim->readAllStandardOutput();
    }
    const auto m =
        QRegularExpression(QStringLiteral("printer: (tcp://\\S+)")).match(QString::fromUtf8(saida));
    if (!m.hasMatch()) {
        std::fprintf(stderr, "the device simulator did not start its printer\n");
        return false;
    }
    MapaPortas::definir(QStringLiteral("PRN"), m.captured(1));
    g->sim->setStandardOutputFile(QProcess::nullDevice());

    g->db = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    g->db->Open(QString::fromUtf8(conninfo));
    db::Query q;
    q.SQL().SetText(
        QStringLiteral("SELECT r.id_carcaca_pesagem, r.data_abate FROM zunda_pec.registro_abate r "
                       "WHERE r.codigo_empresa = 1 AND r.id_carcaca_pesagem IS NOT NULL "
                       "ORDER BY r.id_registro_abate LIMIT 50"));
    q.Open();
    for (; !q.Eof(); q.Next())
        g->itens.push_back({q.Fields(0).Value(), q.Fields(1).Value(), Variant::null(), Variant::fromInt(1)});
    if (g->itens.size() != 50) {
        std::fprintf(stderr, "the demo has fewer than 50 weighed carcasses\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Global global;
    g = &global;
    if (!preparar())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g->sim->kill();
    g->sim->waitForFinished();
    return 0;
}
