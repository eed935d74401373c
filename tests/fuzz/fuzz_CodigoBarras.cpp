// The carcass bar-code checks on any text the reader may send: never a crash, and a code accepted is
// always 16 characters, "R" first, a side of 1 or 2; its record id is a number or a clear refusal.
#include "ph/LeituraCarcaca.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString codigo = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const LeituraCarcaca::CodigoBarras r = LeituraCarcaca::analisar(codigo);
    if (!r.aceito())
        return 0;
    if (codigo.size() != 16 || !codigo.startsWith(u'R') || (r.banda != 1 && r.banda != 2))
        __builtin_trap();
    try {
        (void)LeituraCarcaca::idRegistroAbate(codigo);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
