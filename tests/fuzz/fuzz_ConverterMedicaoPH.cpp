/*
 * Feeds arbitrary settings and text to the pH reading conversion and the digit filter; only a
 * crash counts as a failure.
 */
#include "devices/MedicaoPH.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "devices/TextoNumerico.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    TParametrizacaoPeriferico p;
    // Signed bytes allow negative positions and sizes; the remainder keeps decimals between -29
    // and 29.
    p.PosicaoInicioMedicaoPH = int8_t(data[0]);
    p.TamanhoMedicaoPH = int8_t(data[1]);
    p.NumeroDecimaisMedicaoPH = int8_t(data[2]) % 30;
    const QString medicao = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    (void)ConverterMedicaoPH(p, medicao);
    (void)TextoNumerico::SomenteNumeros(medicao);
    return 0;
}
