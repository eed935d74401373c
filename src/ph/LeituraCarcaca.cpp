/*
 * Turns the raw text of two devices into values. A bar code goes through analisar first and, once
 * accepted, idRegistroAbate takes the record number from it; a meter string goes through
 * converterMedicaoPH alone. No state is kept between calls. Bad input is reported as a Recusa, an
 * exception or an empty optional, depending on the function.
 */
#include "ph/LeituraCarcaca.h"

#include "devices/MedicaoPH.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "devices/TextoNumerico.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace LeituraCarcaca {

namespace {

// A single character read as an integer: only a decimal digit converts.
bool digito(const QString& c, int& valor)
{
    // isDigit also accepts digits of other scripts, which lie above '9'; the upper bound keeps
    // them out, so the subtraction yields 0 to 9.
    if (c.size() != 1 || !c.at(0).isDigit() || c.at(0).unicode() > '9')
        return false;
    valor = c.at(0).unicode() - '0';
    return true;
}

} // namespace

CodigoBarras analisar(const QString& codigo)
{
    CodigoBarras r;
    // mid returns an empty string past the end, so a short code needs no length check before this.
    r.caracter15 = codigo.mid(14, 1);
    r.caracter16 = codigo.mid(15, 1);
    if (!digito(r.caracter15, r.banda)) {
        r.recusa = Recusa::CodigoInvalido;
        return r;
    }
    // From here on banda is set, so even a refused result carries the side digit read.
    if (codigo.size() != 16 || !codigo.startsWith(QLatin1Char('R'))) {
        r.recusa = Recusa::Tamanho;
        return r;
    }
    int origem = 0;
    if (!digito(r.caracter16, origem) || origem < 1 || origem > 3) {
        r.recusa = Recusa::Origem;
        return r;
    }
    if (r.banda != 1 && r.banda != 2)
        r.recusa = Recusa::Banda;
    return r;
}

std::int32_t idRegistroAbate(const QString& codigo)
{
    const QString texto = codigo.mid(1, 13);
    bool ok = false;
    // Parsed in 64 bits so that 13 digits fit: 9999999999999 converts, then fails the range check
    // against 2147483647.
    const qlonglong v = texto.trimmed().toLongLong(&ok, 10);
    if (!ok || texto.trimmed().isEmpty() || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(texto).toStdString());
    return static_cast<std::int32_t>(v);
}

std::optional<double> converterMedicaoPH(const TParametrizacaoPeriferico& p, const QString& medicao)
{
    // With two decimals configured, a field "5,62" loses its comma, converts as 562 and is divided
    // by 100, giving 5.62; "562" gives the same.
    QString w = TextoNumerico::copia(medicao, p.PosicaoInicioMedicaoPH, p.TamanhoMedicaoPH);
    w = TextoNumerico::removePrimeiro(w, QLatin1Char(','));
    w = TextoNumerico::removePrimeiro(w, QLatin1Char('.'));
    long double v = 0;
    if (!TextoNumerico::converteInteiro(w, v))
        return std::nullopt;
    return double(v / std::pow(10.0L, (long double)p.NumeroDecimaisMedicaoPH));
}

} // namespace LeituraCarcaca
