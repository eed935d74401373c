#pragma once

#include <QString>

struct TParametrizacaoPeriferico;

// pH in a meter string: TamanhoMedicaoPH characters from PosicaoInicioMedicaoPH, first "," and first "."
// removed, divided by 10 to the NumeroDecimaisMedicaoPH. 0 when that is not a number.
long double ConverterMedicaoPH(const TParametrizacaoPeriferico& parametros, const QString& medicao);
