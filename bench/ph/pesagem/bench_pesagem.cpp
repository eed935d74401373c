// Timings of the chilled weighing on a chamber history of 10,000 half carcasses and on one of about 100:
// a scale string handled (parsed, net weight, display texts, arming and confirmation decided), the same
// string through the collection screen open in weighing mode on the history until its display is painted,
// and a confirmation stored (item weights and weighing columns, quartering into three quarters with their
// entry lots, committed).
//
//   ZUNDA_BENCH_CONNINFO="host=... dbname=... user=OPERATOR password=..."
//   ZUNDA_BENCH_ADMIN_CONNINFO="host=... dbname=... user=ADMINISTRATOR" bench_pesagem
//
// The database must hold the demo data with the big chamber (sql/install.sh --demo --big-chamber 10000);
// the operator weighs on the demo's rail line (its login is bound to it).
// bench/ph/pesagem/run.sh starts a throwaway cluster, loads it and runs the program.
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "db/Query.h"
#include "devices/MapaPortas.h"
#include "devices/U_RotinaBalanca.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/Sound.h"
#include "library/U_ZUNDA.h"
#include "ph/pesagem/ConfirmacaoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/PesagemCarcaca.h"
#include "ph/pesagem/SqlPesagem.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include "PartesTela.h"
#include "BancoBench.h"
#include "ParPty.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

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
double g_historicoGrande = 0, g_historicoPequeno = 0;
// The workstation's ports: the scale (COM1), the reader (COM2) and the pH meter (COM3) on pseudo-terminals.
std::unique_ptr<QTemporaryDir> g_dados;
std::vector<std::unique_ptr<ParPty>> g_portas;

// A window the screen opens modally (a message) would hold the run forever: it is told and closed.
int g_janelasFechadas = 0;

void fecharJanelas()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        return;
    const auto* caixa = qobject_cast<QMessageBox*>(w);
    const auto* mensagem = w->findChild<QLabel*>(QStringLiteral("lblMsg"));
    std::fprintf(stderr, "window closed: %s %s\n", qPrintable(w->objectName()),
                 qPrintable(caixa      ? caixa->text()
                            : mensagem ? mensagem->text()
                                       : QString()));
    ++g_janelasFechadas;
    w->close();
}

class Silencio : public zunda::SoundOutput
{
public:
    bool playWave(const QString&) override { return true; }
    void beep() override {}
};

void BM_StringBalanca(benchmark::State& state)
{
    TBalanca balanca;
    balanca.setPosicaoCaracterEstabilizacao(2);
    balanca.setCaracterPesoEstavel(QStringLiteral("E"));
    balanca.setPosicaoInicioPeso(3);
    balanca.setTamanhoPeso(6);
    balanca.setCasasDecimaisPeso(3);
    balanca.setUtilizaEstabilizacaoBalanca(1);
    balanca.setQuantidadeVerificacoesPeso(3);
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
        if (i % strings.size() == 0)
            p.etiquetaAceita();
        benchmark::DoNotOptimize(p.processarString(balanca, s, 3.2));
        benchmark::DoNotOptimize(p.visor().pesoLiquido.size());
    }
    state.SetItemsProcessed(state.iterations());
}

// A scale string through the collection screen in weighing mode, open on the history as the list opens it,
// with the weighing open and a carcass identified (TempoEspera 0): from the string to the gross weight
// shown and painted. The carcass swings, so nothing is confirmed.
void BM_StringNaTela(benchmark::State& state)
{
    HistoricoCamaraMestre mestre;
    mestre.abrir(state.range(0) >= 1000 ? g_historicoGrande : g_historicoPequeno);
    TF_DigitacaoPHDetalhe tela;
    tela.setLinhaProducao(TF_DigitacaoPHDetalhe::LinhaDaProducao(
        mestre.query()->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat()));
    tela.MainTable = mestre.query();
    tela.Altera();
    tela.show();
    QCoreApplication::processEvents();
    tela.btnAbrirPesagemClick();
    if (!tela.pesagemAberta() || tela.parametroPeriferico.TempoEspera != 0) {
        state.SkipWithError("the weighing did not open without waiting time");
        return;
    }
    if (g_janelasFechadas > 0) {
        state.SkipWithError("the screen showed a window while opening (see above)");
        return;
    }
    tela.pesagem.Pesando = true;
    // Looked up once: the search of the widget tree is no part of showing a weight.
    QLabel* const visor = parte<QLabel>(&tela, "txtPesoBruto");
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const int gramas = 243000 + (n++ % 997) * 7;
        const QString texto = QStringLiteral("\x02O%1\r").arg(gramas, 6, 10, QLatin1Char('0'));
        const QString antes = visor->text();
        const auto t0 = Relogio::now();
        tela.processarPesagem(texto);
        visor->repaint();
        const auto t1 = Relogio::now();
        if (visor->text() == antes) {
            state.SkipWithError("the weight was not shown");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    state.counters["linhas"] = tela.Q_Historico_Abertura_Camara_Item->RecordCount();
    relatar(state, ms);
    tela.hide();
}

// The screen's item query of a history, opened.
struct Itens
{
    QObject dono;
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    std::unique_ptr<ItensHistoricoCamara> linhas;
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
        grava->SQL().Add(SqlPesagem::gravaPesagem());
    }
};

void BM_Confirmacao(benchmark::State& state)
{
    Itens itens(state.range(0) >= 1000 ? g_historicoGrande : g_historicoPequeno);
    Query& q = *itens.q;
    ConfirmacaoPesagem c(itens.mestre->query(), *itens.linhas, *itens.grava);
    const QString usuario = zunda::UsuarioBanco();
    std::vector<double> ms;
    int rec = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The next side not weighed yet, as a bar code would locate it.
        while (rec < q.RecordCount() &&
               q.valueAt(rec, q.fieldIndex(QStringLiteral("PESO_LIQUIDO"))).toDouble() != 0)
            ++rec;
        if (rec >= q.RecordCount()) {
            state.SkipWithError("no side left to weigh");
            break;
        }
        q.SetRecNo(rec + 1);
        ConfirmacaoPesagem::Pesagem p;
        p.pesoGravar = 120 + rec % 50;
        p.tara = 3.2;
        p.idTabelaPcp = 1;
        p.usuario = usuario;
        p.terminal = QStringLiteral("ZUNDABENCH");
        state.ResumeTiming();
        const auto t0 = Relogio::now();
        const auto r = c.confirmar(p);
        const auto t1 = Relogio::now();
        if (r != ConfirmacaoPesagem::Resultado::Gravada) {
            state.SkipWithError(qPrintable(c.mensagem(r)));
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    relatar(state, ms);
}

BENCHMARK(BM_StringBalanca);
BENCHMARK(BM_StringNaTela)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);
BENCHMARK(BM_Confirmacao)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);

bool preparar()
{
    g_dados = std::make_unique<QTemporaryDir>();
    qputenv("ZUNDA_DATA", g_dados->path().toUtf8());
    qputenv("XDG_CACHE_HOME", g_dados->path().toUtf8());
    QString mapa;
    for (int com = 1; com <= 3; ++com) {
        g_portas.push_back(std::make_unique<ParPty>(g_dados->filePath(QStringLiteral("dev%1").arg(com)),
                                                    g_dados->filePath(QStringLiteral("app%1").arg(com))));
        if (!g_portas.back()->iniciar()) {
            std::fprintf(stderr, "socat could not make the pseudo-terminals\n");
            return false;
        }
        mapa += QStringLiteral("COM%1=%2\n").arg(com).arg(g_portas.back()->b());
    }
    QFile portas(g_dados->filePath(QStringLiteral("ports.ini")));
    portas.open(QIODevice::WriteOnly);
    portas.write(mapa.toUtf8());
    portas.close();
    MapaPortas::recarregar();

    bench::Historicos h;
    if (!bench::prepararHistoricos(g_db, h,
                                   QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A',"
                                                  " utiliza_peso_abate_quarteio = 0")))
        return false;
    g_historicoGrande = h.grande;
    g_historicoPequeno = h.pequeno;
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
    QTimer janelas;
    QObject::connect(&janelas, &QTimer::timeout, &fecharJanelas);
    janelas.start(200);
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
    g_portas.clear();
    g_db.reset();
    return 0;
}
