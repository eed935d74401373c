// processarString and geraStringLeitura under every setting: the first bytes pick the settings,
// the rest is split into scale strings.
#include "devices/U_RotinaBalanca.h"

#include <cstddef>
#include <cstdint>

// Takes ten bytes as scale settings and passes the remaining text, cut at newlines, to a single
// TBalanca, so what one string leaves behind meets the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    TBalanca b;
    // Going through int8_t turns bytes from 128 up into negative settings: 255 becomes -1.
    b.setPosicaoCaracterEstabilizacao(qint16(int8_t(data[0])));
    b.setCaracterPesoEstavel(QString(QChar(data[1])));
    b.setPosicaoInicioPeso(qint16(int8_t(data[2])));
    b.setTamanhoPeso(qint16(int8_t(data[3])));
    b.setCasasDecimaisPeso(qint16(int8_t(data[4]) % 40));
    b.setUtilizaEstabilizacaoBalanca(qint16(data[5] % 3));
    // One byte feeds two settings: 7 gives 7 % 3 = 1 above and 7 / 3 % 5 = 2 here.
    b.setQuantidadeVerificacoesPeso(qint16(data[5] / 3 % 5));
    b.setProtocoloCapturaPeso(qint16(data[6] % 3));
    b.setTamanhoBuffer(qint16(int8_t(data[7]) % 40));
    b.setFormaEnvioPeso(qint16(data[8] % 2));
    b.setPosicaoInicioIndicadorPesagem(qint16(int8_t(data[9])));
    b.setUtilizaProtocoloPrt1(data[8] & 0x80);
    b.setCaracterInicioString(data[6]);
    const QString resto = QString::fromLatin1(reinterpret_cast<const char*>(data + 10), qsizetype(size - 10));
    for (const QString& s : resto.split(u'\n')) {
        b.processarString(s);
        (void)b.Peso();
        // The same string goes through both readers, so the accumulator check covers their
        // combined effect.
        b.geraStringLeitura(s);
        if (b.tamanhoAcumulador() > 200 && b.tamanhoAcumulador() >= b.TamanhoBuffer())
            __builtin_trap(); // the frame accumulator must stay bounded
    }
    return 0;
}
