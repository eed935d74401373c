// Scale strings parsed per second for each string format, and packet-splitter throughput, against what
// a serial line can deliver: 115,200 baud at 10 bits a character is 11,520 characters per second.
// The "x_link" counter is how many times faster than the line the code is.
#include "devices/DivisorPacotes.h"
#include "devices/U_RotinaBalanca.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr double CaracteresPorSegundo115200 = 11520.0;

// Positions count from 1 with the start byte included: in \x02 E245300 the mark E is at 2 and the
// six weight digits start at 3, which with three decimals is 245.300.
void configurar(TBalanca& b, int protocolo)
{
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(1);
    if (protocolo == 2)
        b.setProtocoloCapturaPeso(2);
    // Strings of this mode carry a four-digit number from position 2 and then a seven-digit
    // weight, as in 0001 0245300.
    if (protocolo == 1) {
        b.setFormaEnvioPeso(1);
        b.setPosicaoInicioIndicadorPesagem(2);
        b.setTamanhoPeso(7);
    }
}

// One TBalanca parses all the strings in rotation, so whatever state it keeps passes from one
// string to the next, as with a scale left connected.
void processar(benchmark::State& state, int protocolo, const QStringList& strings)
{
    TBalanca b;
    configurar(b, protocolo);
    qint64 caracteres = 0;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString& s = strings[i];
        b.processarString(s);
        benchmark::DoNotOptimize(b.Peso());
        caracteres += s.size();
        i = (i + 1) % strings.size();
    }
    state.SetItemsProcessed(state.iterations());
    // The samples are plain ASCII, so a QString's length equals its bytes on the line.
    state.SetBytesProcessed(caracteres);
    const double porString = double(caracteres) / double(state.iterations());
    // Strings per second the line can carry, compared with strings per second parsed.
    state.counters["strings_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // A plain string has 9 characters, so the line carries 11520 / 9 = 1280 a second. kIsRate
    // divides by the elapsed time: 1,280,000 strings parsed in one second give 1000.
    state.counters["x_link"] = benchmark::Counter(
        double(state.iterations()) / (CaracteresPorSegundo115200 / porString), benchmark::Counter::kIsRate);
}

void BM_processarString_plain(benchmark::State& state)
{
    // The literals are split after \x02 because E is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    processar(state, 0,
              {QStringLiteral("\x02"
                              "E245300\r"),
               QStringLiteral("\x02"
                              "O245310\r"),
               QStringLiteral("\x02"
                              "E000000\r")});
}
void BM_processarString_protocol2(benchmark::State& state)
{
    processar(state, 2,
              {QStringLiteral("[0245.300]\r\n"), QStringLiteral("[0245.300]\r\n"),
               QStringLiteral("[U0246.100]\r\n")});
}
void BM_processarString_sendMode1(benchmark::State& state)
{
    processar(state, 1,
              {QStringLiteral("\x02"
                              "0001 0245300\r"),
               QStringLiteral("\x02"
                              "0001 0245300\r"),
               QStringLiteral("\x02"
                              "0002 0000000\r")});
}

void BM_splitter(benchmark::State& state)
{
    // The splitter is kept across iterations; the stream ends on a complete packet, so no
    // remainder reaches the next pass.
    DivisorPacotes d;
    d.setStringInicio("\x02");
    d.setStringFim("\r");
    QByteArray fluxo;
    for (int i = 0; i < 200; ++i)
        fluxo += "\x02"
                 "E245300\r";
    // The stream is 200 packets of 9 bytes, 1800 in all. Reads of 8 cut packets in two, so the
    // splitter must join pieces; reads of 1024 deliver 1024 and then 776 bytes.
    const qsizetype leitura = state.range(0); // bytes per read from the port
    qint64 pacotes = 0;
    for (auto _ : state) {
        for (qsizetype p = 0; p < fluxo.size(); p += leitura)
            d.adicionar(QByteArrayView(fluxo.constData() + p, std::min(leitura, fluxo.size() - p)),
                        [&](const QByteArray&) { ++pacotes; });
    }
    benchmark::DoNotOptimize(pacotes);
    const double bytes = double(fluxo.size()) * double(state.iterations());
    state.SetBytesProcessed(qint64(bytes));
    state.counters["x_link"] =
        benchmark::Counter(bytes / CaracteresPorSegundo115200, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_processarString_plain);
BENCHMARK(BM_processarString_protocol2);
BENCHMARK(BM_processarString_sendMode1);
BENCHMARK(BM_splitter)->Arg(1)->Arg(8)->Arg(64)->Arg(1024);

// The supplied main creates no QCoreApplication, so nothing timed here may depend on an event
// loop.
BENCHMARK_MAIN();
