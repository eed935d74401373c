#include "devices/Rotinas.h"

#include "devices/TextoNumerico.h"

#include <QDir>

#include <cmath>

using namespace TextoNumerico;

TParidadePeriferico ParidadeDoTexto(const QVariant& texto)
{
    const QString t = texto.isNull() ? QString() : texto.toString().toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

TControleFluxo ControleFluxoDoTexto(const QVariant& texto, TControleFluxo atual)
{
    const QString t = texto.isNull() ? QString() : texto.toString().toUpper();
    if (t == QLatin1String("NENHUM"))
        return cfNenhum;
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return atual;
}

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

QString SomenteNumeros(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            r.append(c);
    }
    return r;
}

QString PastaTemporaria()
{
    QString pasta = QDir::tempPath() + QStringLiteral("/BROVENNA/");
    if (!QDir().mkpath(pasta)) {
        pasta = QDir::homePath() + QStringLiteral("/.cache/zunda/");
        QDir().mkpath(pasta);
    }
    return pasta;
}
