// Date-time and number texts as the data layer reads them (the server's text, typed text): never a crash,
// and a text read as a date-time gives a finite day count that shows again as text.
#include "db/Variant.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

using zunda::db::Variant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Variant v = Variant::fromWideString(texto);
    try {
        const double dias = v.toDateTime();
        if (!std::isfinite(dias))
            __builtin_trap();
        (void)Variant::fromDateTime(dias).toString();
        (void)Variant::fromDateTime(dias).toSqlText();
    } catch (const std::invalid_argument&) {
    }
    try {
        (void)v.toDouble();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
