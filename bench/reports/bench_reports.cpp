// The filled pH sheet of the 10,000-half-carcass demo chamber: time to the first page shown in the
// viewer (queries, page breaking, painting page 1) and to the whole PDF written; resident memory after.
// The list and the sheet run on the demo operator's login (ZUNDA_BENCH_CONNINFO), as at a workstation;
// the administrator's (ZUNDA_BENCH_ADMIN_CONNINFO) only stores the chamber's pH values and the statistics.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "BancoBench.h"

#include "db/Database.h"
#include "db/Query.h"
#include "forms/ReportViewer.h"
#include "forms/U_Preview.h"
#include "library/U_ZUNDA.h"
#include "ph/U_DigitacaoPH.h"
#include "ph/planilhas/U_DigitacaoPHPlanilhaPreenchida.h"
#include "reports/ReportDocument.h"

using namespace zunda;

namespace {

struct Ambiente
{
    std::unique_ptr<db::Database> dbase;
    std::unique_ptr<TF_DigitacaoPH> lista;
    TF_DigitacaoPHPlanilhaPreenchida* dialogo = nullptr;
    int meias = 0;

    static std::unique_ptr<Ambiente>& instancia()
    {
        static std::unique_ptr<Ambiente> a;
        return a;
    }
    static Ambiente& get()
    {
        if (!instancia())
            instancia().reset(new Ambiente);
        return *instancia();
    }
    static void fim() { instancia().reset(); }

    Ambiente()
    {
        if (!bench::abrirConexoes(dbase))
            std::exit(2);
        executarNaConexao(QStringLiteral("CALL pkg_zunda.set_empresa(1)"));
        lista = std::make_unique<TF_DigitacaoPH>();
        lista->show();
        db::Query& m = *lista->MainTable;
        // The big chamber: the history with the most half carcasses of the day.
        const QString maior = bench::valor(QStringLiteral(
            "select h.id_historico_abertura_camara from zunda_pec.historico_abertura_camara h "
            "where h.data_abate = (select max(data_abate) from zunda_pec.registro_abate) and "
            "h.id_linha_producao = 1 order by (select count(*) from "
            "zunda_pec.registro_abate r join zunda_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado "
            "= "
            "r.id_endereco_almoxarifado where e.id_camara = h.id_camara and r.data_abate = h.data_abate) "
            "desc limit 1"));
        const double h = maior.toDouble();
        executarNaConexao(
            QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)").arg(h));
        // The setup: a pH on every side at once, and the statistics a plant's database has kept by
        // autovacuum (a chamber loaded a moment ago has none).
        bench::executar(
            QStringLiteral(
                "update zunda_pec.historico_abertura_camara_item set valor_ph = 5.4 + "
                "(id_hist_abertura_camara_item %% 20) * 0.05 where id_historico_abertura_camara = %1")
                .arg(h)
                .replace(QStringLiteral("%%"), QStringLiteral("%")));
        bench::executar(QStringLiteral("ANALYZE"));
        meias = bench::valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara_item "
                                            "where id_historico_abertura_camara = %1")
                                 .arg(h))
                    .toInt();
        Q_UNUSED(m);
        lista->preenchido = 1;
        LimpaClausulaIn(0);
        InsereClausulaIn(0, db::Variant::fromDouble(h));
        dialogo = new TF_DigitacaoPHPlanilhaPreenchida(lista.get());
        dialogo->show();
    }
};

double residenteMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// From the button to page 1 painted in the viewer (as the preview shows it).
void BM_PrimeiraPaginaNoVisualizador(benchmark::State& state)
{
    Ambiente& a = Ambiente::get();
    int paginas = 0;
    for (auto _ : state) {
        a.dialogo->B_VisualizaClick(nullptr);
        TF_Preview preview(a.dialogo);
        preview.setDocument(a.dialogo->ultimoRelatorio());
        preview.resize(1280, 900);
        preview.show();
        QImage tela = preview.ppViewer1->viewport()->grab().toImage();
        benchmark::DoNotOptimize(tela);
        paginas = a.dialogo->ultimoRelatorio()->pageCount();
    }
    state.counters["meias_carcacas"] = a.meias;
    state.counters["paginas"] = paginas;
    state.counters["residente_MB"] = residenteMB();
}
BENCHMARK(BM_PrimeiraPaginaNoVisualizador)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the button to the whole PDF on disk.
void BM_PdfInteiro(benchmark::State& state)
{
    Ambiente& a = Ambiente::get();
    const QString arquivo = QDir::temp().filePath(QStringLiteral("bench_planilha_preenchida.pdf"));
    for (auto _ : state) {
        a.dialogo->B_VisualizaClick(nullptr);
        a.dialogo->ultimoRelatorio()->exportPdf(arquivo);
    }
    state.counters["bytes"] = QFileInfo(arquivo).size();
    state.counters["residente_MB"] = residenteMB();
    QFile::remove(arquivo);
}
BENCHMARK(BM_PdfInteiro)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The screens go before the application object.
    Ambiente::fim();
    return 0;
}
