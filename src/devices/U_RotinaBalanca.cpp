/*
 * Turns the text a scale sends into a weight and a stability flag. geraStringLeitura collects
 * serial fragments and cuts fixed-length frames from them; processarString takes one string, reads
 * it by the configured protocol and updates the published weight. Previous values are kept beside
 * the current ones, so that a malformed string can fall back on them. The repetition counters also
 * live between calls, which makes the result depend on the order in which strings arrive.
 */
#include "devices/U_RotinaBalanca.h"

#include "devices/TextoNumerico.h"

#include <cmath>

using namespace TextoNumerico;

namespace {
// Frame length of geraStringLeitura when TamanhoBuffer is 0, and the most it keeps between calls
// (characters): a scale that never sends its start character cannot make the accumulator grow.
constexpr int TamanhoQuadroPadrao = 25;
constexpr int LimiteAcumulador = 200;
} // namespace

TBalanca::TBalanca() = default;

// Weight and flag are restored together, so that a weight is not paired with the stability of
// another reading.
void TBalanca::manterLeituraAnterior()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::processarString(const QVariant& stringBalanca)
{
    FStringProcessada = false;
    QString s = stringBalanca.toString();

    // A long string is cut to the configured length, but a short one is refused, because its
    // fields could be incomplete.
    if (FTamanhoBuffer > 0) {
        if (s.size() > FTamanhoBuffer) {
            s.truncate(FTamanhoBuffer);
        } else if (s.size() < FTamanhoBuffer) {
            manterLeituraAnterior();
            return;
        }
    }

    if (FFormaEnvioPeso == 1) {
        // Has to run before LerPeso: it also moves FPosicaoInicioPeso to just behind the weighing
        // number.
        const long double n = LerSequenciaPesagem(s);
        if (n != vSeqPesagemAnterior) {
            // A new weighing number: the carcass just changed, the first string reads as a stable zero.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = n;
            return;
        }
    }

    if (FProtocoloCapturaPeso == 2) {
        // The checks work on a copy. Removing one of each bracket and one dot, then looking for
        // another, shows whether any was repeated; s itself goes on to LerPesoProtocolo2
        // unchanged.
        QString t = removePrimeiro(removePrimeiro(s, u'['), u']');
        if (t.contains(u'[') || t.contains(u']')) {
            manterLeituraAnterior();
            return;
        }
        t = removePrimeiro(t, u'.');
        if (t.contains(u'.')) {
            manterLeituraAnterior();
            return;
        }
        // "U" (weight in motion) is only allowed as the first character, once.
        if (t.indexOf(u'U') > 0) {
            manterLeituraAnterior();
            return;
        }
        t = removePrimeiro(t, u'U');
        if (t.contains(u'U')) {
            manterLeituraAnterior();
            return;
        }
        FStringProcessada = true;

        const std::optional<long double> v = LerPesoProtocolo2(s);
        if (!v) {
            // Nothing to read (an empty frame) or no number in it: not a reading, so it is not reported
            // as processed and the published weight stays (falling back to the weight before it would
            // show a stable weight the scale never sent).
            FStringProcessada = false;
            manterLeituraAnterior();
            return;
        }
        FPeso = *v;

        // A weight is published only at its third equal reading in a row. From a published 0, the
        // first 12.5 sets the counter to 0 and the second to 1, both putting 0 back; the third
        // makes it 2 and 12.5 stays.
        if (FPeso == FPesoAnteriorChecagem)
            ++QuantidadeChecagemPeso;
        else
            QuantidadeChecagemPeso = 0;
        FPesoAnteriorChecagem = FPeso;
        if (QuantidadeChecagemPeso < 2) {
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            FStringProcessada = false;
        } else {
            FStringProcessada = true;
        }
        return;
    }

    FPeso = LerPeso(s);
    if (FPeso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;

    // With the repetition rule and FQuantidadeVerificacoesPeso at 3, a new weight starts at 0 and
    // becomes stable with its fourth equal string.
    if (FFormaEnvioPeso == 1)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1)
        FPesoEstavel = !FCaracterPesoEstavel.isEmpty() && CaracterEstabilizacao(s) == FCaracterPesoEstavel;
    else if (FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
    else
        FPesoEstavel = false;
    // With no verifications asked for, the test above would hold at once (0 >= 0), so the flag is
    // forced off.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // Comes last because it overrides every rule above.
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;

    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
}

QString TBalanca::CaracterEstabilizacao(const QString& s) const
{
    // copia() would read a position below 1 as the first character. Passing one past the end gives
    // an empty text instead, which matches no stability character.
    return copia(s, FPosicaoCaracterEstabilizacao < 1 ? s.size() + 1 : FPosicaoCaracterEstabilizacao, 1);
}

long double TBalanca::FatorDecimais() const
{
    return std::pow(10.0L, (long double)FCasasDecimaisPeso);
}

// The field is read as a whole number and scaled: with two decimals, "012,34" becomes 01234 and
// then 12.34. Text that cannot be read returns the previous weight.
long double TBalanca::LerPeso(QString s) const
{
    s = semQuebras(s);
    QString w = copia(s, FPosicaoInicioPeso, FTamanhoPeso);
    w = removePrimeiro(w, u',');
    w = removePrimeiro(w, u'.');
    QString c = removePrimeiro(w, u'.');
    c.remove(u' ');
    // Catches letters and signs. A second dot or an inner blank passes here but is refused by
    // converteInteiro.
    if (SomenteNumeros(w) != c)
        return FPesoAnterior;
    // Both separators are gone by now: what is left must be a whole number of the smallest unit.
    long double v = 0;
    if (!converteInteiro(w, v))
        return FPesoAnterior;
    return v / FatorDecimais();
}

long double TBalanca::LerSequenciaPesagem(QString s)
{
    s = semQuebras(s);
    const QString resto = copia(s, FPosicaoInicioIndicadorPesagem, s.size());
    const qsizetype branco = resto.indexOf(u' ');
    // The length includes the blank that ends the number. With the indicator at 1, "12 00345"
    // gives length 3 and moves the weight to position 4. Without a blank the length is 0 and no
    // number is read.
    FTamanhoIndicadorPesagem = qint16(branco < 0 ? 0 : branco + 1);
    FPosicaoInicioPeso = qint16(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);

    QString w = copia(s, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    w = removePrimeiro(w, u',');
    w = removePrimeiro(w, u'.');
    QString c = removePrimeiro(w, u'.');
    c.remove(u' ');
    long double n = 0;
    // Returning the stored number makes an unreadable one look unchanged, so processarString does
    // not take it for a new weighing.
    if (SomenteNumeros(w) != c || !converteInteiro(w, n))
        return vSeqPesagemAnterior;
    return n;
}

std::optional<long double> TBalanca::LerPesoProtocolo2(QString s)
{
    s = semQuebras(s);
    s = removePrimeiro(removePrimeiro(s, u'['), u']');
    // The scale writes a dot, while converteDecimal expects the workstation's separator.
    s.replace(u'.', separadorDecimal());
    if (s.isEmpty())
        return std::nullopt;

    const QChar primeiro = s.at(0);
    FPesoEstavel = primeiro == u'-' || (primeiro >= u'0' && primeiro <= u'9');
    if (primeiro == u'U')
        s.remove(0, 1);

    long double v = 0;
    if (!converteDecimal(s, v))
        return std::nullopt;
    if (v == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // Saves the weight published so far, which processarString puts back while the new one is
    // unconfirmed.
    FPesoAnterior = FPeso;
    return v;
}

QString TBalanca::geraStringLeitura(const QString& str)
{
    const int n = FTamanhoBuffer != 0 ? FTamanhoBuffer : TamanhoQuadroPadrao;
    FStringSerial += str;
    if (FStringSerial.size() < n)
        return QString();

    QString quadro;
    const qsizetype p = FCaracterInicioString >= 0 && FCaracterInicioString <= 0xFFFF
                            ? FStringSerial.indexOf(QChar(char16_t(FCaracterInicioString)))
                            : -1;
    // The start character is not part of the frame. With length 5 and start character S,
    // "xxS12345y" yields "12345" and keeps "y" for the next call.
    if (p >= 0) {
        const QString candidato = n > 0 ? FStringSerial.mid(p + 1, n) : QString();
        if (n > 0 && candidato.size() == n) {
            quadro = candidato;
            FStringSerial.remove(0, p + 1 + n);
        } else {
            // The frame is still incomplete: only the text before the start character is dropped,
            // and the rest waits for more data.
            FStringSerial.remove(0, p);
        }
    }
    if (FStringSerial.size() > LimiteAcumulador)
        FStringSerial = FStringSerial.right(LimiteAcumulador);
    return quadro;
}
