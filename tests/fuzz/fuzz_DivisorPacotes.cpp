// The packet splitter with fuzzed start/stop strings and reads; checks the invariants a caller
// relies on: bounded memory, packets carry their delimiters.
#include "devices/DivisorPacotes.h"

#include <cstddef>
#include <cstdint>

// Reads the input as three setting bytes, then the start string, the stop string and a stream that
// is fed to one DivisorPacotes in short reads. After a read, what stays buffered must not exceed
// the limit of 8 to 71 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t ni = data[0] % 4, nf = data[1] % 4;
    const bool incluir = data[2] & 1;
    const qsizetype maximo = 8 + data[2] % 64;
    // Two delimiters of 3 bytes need 9 bytes of input; without this check the unsigned subtraction
    // for the stream's length would wrap.
    if (size < 3 + ni + nf)
        return 0;
    const char* p = reinterpret_cast<const char*>(data) + 3;
    DivisorPacotes d;
    d.setStringInicio(QByteArray(p, qsizetype(ni)));
    d.setStringFim(QByteArray(p + ni, qsizetype(nf)));
    d.setIncluirStrings(incluir);
    d.setTamanhoMaximo(maximo);
    const QByteArray fluxo(p + ni + nf, qsizetype(size - 3 - ni - nf));
    qsizetype pos = 0;
    qsizetype passo = 1;
    while (pos < fluxo.size()) {
        const QByteArray leitura = fluxo.mid(pos, passo);
        pos += passo;
        // Read lengths run 1 to 7 and start again, so delimiters get cut at varying places.
        passo = passo % 7 + 1;
        d.adicionar(leitura, [&](const QByteArray& pacote) {
            if (incluir && !d.stringFim().isEmpty() && !d.stringInicio().isEmpty() &&
                (!pacote.startsWith(d.stringInicio()) || !pacote.endsWith(d.stringFim())))
                __builtin_trap();
        });
        if (d.pendentes() > maximo)
            __builtin_trap();
    }
    return 0;
}
