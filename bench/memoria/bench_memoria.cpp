// Resident memory of a workstation that opens the pH collection screen again and again, as a floor
// workstation does through a shift: libzunda_ph loaded as the host loads it, the chamber history list
// open, and each time "Preencher Planilha", then "Sair" with the save answered. Inside, by turns: a half
// carcass read by the bar-code reader and its pH from the meter (the plant recording pH only), or the
// second copy of a hock label (F3: password, printer port, the label to LPT1), which lives in weighing
// mode, where a reading waits for the weighing to be opened. The device simulator plays the reader, the
// meter and the label printer.
//
// Prints the resident memory (VmRSS) and the number of live widgets after 10, 100 and 500 openings (the
// last one from ZUNDA_BENCH_ABERTURAS when set). Whatever an opening leaves behind shows as memory that
// grows from one figure to the next.
//
// Needs the environment scripts/test sets for the tests (a cluster with the demo template and the demo
// logins): bench/memoria/run.sh starts one and runs the program.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BibliotecaCarregada.h"
#include "BoundaryHelpers.h"
#include "EstacaoDeTeste.h"
#include "MeiaCarcaca.h"
#include "SegundaVia.h"
#include "SimuladorDispositivos.h"

namespace {

constexpr int kPrazo = 30000; // ms for any one step of an opening

// Resident memory of this process (MB), from /proc.
double residenteMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool falhar(const char* passo, const QStringList& textos)
{
    std::fprintf(stderr, "bench_memoria: %s\n%s\n", passo, qPrintable(textos.join(u'\n')));
    return false;
}

// One opening of the collection screen from the list, with a reading (odd n) or a second copy (even n);
// false (with the step on stderr) when a step did not happen.
bool umaAbertura(QWidget* lista, SimuladorDispositivos& sim, const TestDatabase& tdb,
                 const QString& historico, int n, AtendenteSegundaVia& atendente)
{
    bool ok = false;
    bool abriu = false;
    const bool segundaVia = n % 2 == 0;
    tdb.exec(QStringLiteral("UPDATE zunda.config_zunda SET gerar_estoque_abate = '%1'")
                 .arg(segundaVia ? QLatin1Char('A') : QLatin1Char('N')));
    atendente.textos.clear();
    quandoModal(QStringLiteral("F_DigitacaoPHDetalhe"), [&](QWidget* tela) {
        abriu = true;
        const auto sair =
            qScopeGuard([&] { tela->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click(); });
        auto* grade = tela->findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView1"));
        auto* lampadaLeitor = tela->findChild<QWidget*>(QStringLiteral("ComLed3"));
        auto* lampadaPH = tela->findChild<QWidget*>(QStringLiteral("ComLedPH"));
        auto* botaoSegundaVia = tela->findChild<QAbstractButton*>(QStringLiteral("btnSegundaVia"));
        if (!grade || !lampadaLeitor || !lampadaPH || !botaoSegundaVia) {
            falhar("the collection screen lacks its grid, lamps or second-copy button", atendente.textos);
            return;
        }
        if (!QTest::qWaitFor([&] { return grade->model()->rowCount() > 0; }, kPrazo) ||
            !QTest::qWaitFor(
                [&] {
                    return lampadaLeitor->toolTip() == QLatin1String("Ativo") &&
                           lampadaPH->toolTip() == QLatin1String("Ativo");
                },
                kPrazo)) {
            falhar("the grid or the devices did not come up", atendente.textos);
            return;
        }
        const int linha = n % grade->model()->rowCount();
        if (segundaVia) {
            // The half carcass ticked, F3: its hock label printed again.
            grade->model()->setData(grade->model()->index(linha, 0), 1, Qt::EditRole);
            botaoSegundaVia->click();
            ok = atendente.textos.contains(QStringLiteral("Etiqueta Gerada com Sucesso!"));
            if (!ok)
                falhar("the second copy was not printed", atendente.textos);
            return;
        }
        const Grade g{grade};
        const Meia meia{g.valor(linha, QStringLiteral("ID_REGISTRO_ABATE")).toLongLong(),
                        g.valor(linha, QStringLiteral("BANDA")).toInt()};
        sim(leituraDoLeitor(meia));
        if (!QTest::qWaitFor([&] { return grade->currentIndex().row() == linha; }, kPrazo)) {
            falhar("the reading did not reach its half carcass", atendente.textos);
            return;
        }
        // A pH different from the one stored, so that every reading stores one.
        const QString antes = doItem(tdb, historico, QStringLiteral("valor_ph"), meia);
        const QByteArray ph = antes == QLatin1String("5.62") ? "0571" : "0562";
        sim("ph " + ph);
        ok = QTest::qWaitFor(
            [&] { return doItem(tdb, historico, QStringLiteral("valor_ph"), meia) != antes; }, kPrazo);
        if (!ok)
            falhar("the pH was not stored", atendente.textos);
    });
    auto* botao = lista->findChild<QAbstractButton*>(QStringLiteral("B_Altera"));
    botao->click(); // returns when the collection screen has closed
    if (!abriu)
        return falhar("the collection screen did not open", atendente.textos);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int total = qEnvironmentVariableIsSet("ZUNDA_BENCH_ABERTURAS")
                          ? qEnvironmentVariableIntValue("ZUNDA_BENCH_ABERTURAS")
                          : 500;
    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "bench_memoria: %s\n", qPrintable(tdb.errorString()));
        return 2;
    }
    QTemporaryDir dados;
    prepararEstacao(dados.path());

    // Company 1 prints the hock label with a field-based layout, one copy.
    tdb.exec(QStringLiteral("UPDATE zunda.config_zunda SET utiliza_peso_abate_quarteio = 0"));
    etiquetaDeGarraoEmTexto(tdb, 1);

    SimuladorDispositivos sim{QStringLiteral(ZUNDA_DEVSIM)};
    if (!sim.iniciar({QStringLiteral("--dir"), dados.filePath(QStringLiteral("tty")),
                      QStringLiteral("--write-port-map")})) {
        std::fprintf(stderr, "bench_memoria: the device simulator did not start\n");
        return 2;
    }

    OperatorConnection conn(tdb);
    Biblioteca lib(QStringLiteral(ZUNDA_PH_LIBRARY));
    QPointer<QWidget> lista = abrirListaDoDia(tdb, conn, lib, QStringLiteral("bench"));
    if (!lista) {
        std::fprintf(stderr, "bench_memoria: the chamber history list did not open\n");
        return 1;
    }
    const QString historico = escolherPrimeiroHistorico(lista, kPrazo);
    if (historico.isEmpty()) {
        std::fprintf(stderr, "bench_memoria: the list shows no chamber\n");
        return 1;
    }

    AtendenteSegundaVia atendente(TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")),
                                  TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR_PASSWORD")),
                                  QMessageBox::Yes);
    std::printf("%10s %14s %14s\n", "aberturas", "residente_MB", "widgets");
    std::printf("%10d %14.1f %14lld\n", 0, residenteMB(), qlonglong(QApplication::allWidgets().size()));
    for (int n = 1; n <= total; ++n) {
        if (!umaAbertura(lista, sim, tdb, historico, n, atendente)) {
            std::fprintf(stderr, "bench_memoria: opening %d failed\n", n);
            return 1;
        }
        if (n == 10 || n == 100 || n == total || (n % 100 == 0 && std::getenv("ZUNDA_BENCH_DETALHE"))) {
            std::printf("%10d %14.1f %14lld\n", n, residenteMB(),
                        qlonglong(QApplication::allWidgets().size()));
            std::fflush(stdout);
        }
    }
    lista->close();
    lib.sair();
    return 0;
}
