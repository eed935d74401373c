#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct TParametrizacaoPeriferico;

// Reading a half carcass without widgets: the checks of the 16-character carcass bar code and the pH of a
// meter string.
//
// Carcass bar code: "R", the slaughter record id in 13 digits (leading zeros), the side (1 or 2), the
// origin (1 to 3). Example: R000000001234512 = record 12345, side 1, origin 2.
namespace LeituraCarcaca {

enum class Recusa {
    Nenhuma,
    CodigoInvalido, // character 15 is not a number
    Tamanho,        // not 16 characters, or not starting with "R"
    Origem,         // character 16 not 1 to 3
    Banda,          // side not 1 or 2
};

struct CodigoBarras
{
    Recusa recusa = Recusa::Nenhuma;
    int banda = 0;      // from character 15 once it is a number
    QString caracter15; // for the messages
    QString caracter16;
    bool aceito() const { return recusa == Recusa::Nenhuma; }
};

// Checks in the order the operator's messages depend on: the side character first (so a short code
// whose 15th character is no digit is "invalid", not "too short"), then length and prefix, origin, side.
CodigoBarras analisar(const QString& codigo);

// The slaughter record id of an accepted code (characters 2 to 14) as a 32-bit signed integer. Throws
// std::invalid_argument with the conversion error when the text is not such a number.
std::int32_t idRegistroAbate(const QString& codigo);

// The pH of a meter string: the TamanhoMedicaoPH characters from PosicaoInicioMedicaoPH, first "," and
// first "." taken out, divided by 10 to the power NumeroDecimaisMedicaoPH. No value when that field is
// not a number (which must never be stored as a pH of 0).
std::optional<double> converterMedicaoPH(const TParametrizacaoPeriferico& parametros, const QString& medicao);

} // namespace LeituraCarcaca
