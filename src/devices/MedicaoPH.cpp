#include "devices/MedicaoPH.h"

#include "devices/ParametrizacaoPeriferico.h"
#include "devices/TextoNumerico.h"

#include <cmath>

using namespace TextoNumerico;

long double ConverterMedicaoPH(const TParametrizacaoPeriferico& parametros, const QString& medicao)
{
    QString w = copia(medicao, parametros.PosicaoInicioMedicaoPH, parametros.TamanhoMedicaoPH);
    w = removePrimeiro(w, u',');
    w = removePrimeiro(w, u'.');
    // With both separators gone a second one is left only in a garbled reading: not a number.
    long double v = 0;
    if (!converteInteiro(w, v))
        return 0;
    return v / std::pow(10.0L, (long double)parametros.NumeroDecimaisMedicaoPH);
}
