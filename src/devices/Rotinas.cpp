#include "devices/Rotinas.h"

#include "devices/TextoNumerico.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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

namespace {

// Makes one folder of the work path exist as the user's own private folder: created 0700 when missing;
// an existing one must be a real folder (not a link) of this user, and loses any group/other rights.
// Anything else (another user's folder, a link planted by someone) is refused: the folder holds the
// port and scale settings the workstation reads back.
void pastaPrivada(const QString& caminho)
{
    const QByteArray c = QFile::encodeName(caminho);
#ifdef Q_OS_UNIX
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta de trabalho %1: %2")
                                     .arg(caminho, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    struct stat st
    {
    };
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw std::runtime_error(
            QStringLiteral("A pasta de trabalho %1 não é uma pasta do usuário! Remova-a para "
                           "que seja criada novamente.")
                .arg(caminho)
                .toStdString());
    if ((st.st_mode & 077) != 0 && ::chmod(c.constData(), 0700) != 0)
        throw std::runtime_error(QStringLiteral("A pasta de trabalho %1 não pode ficar privada ao usuário!")
                                     .arg(caminho)
                                     .toStdString());
#else
    if (!QDir().mkpath(caminho))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta de trabalho %1").arg(caminho).toStdString());
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
}

} // namespace

QString PastaTemporaria()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    const QString produto = cache + QStringLiteral("/zunda-ph");
    pastaPrivada(produto);
    const QString pasta = produto + QStringLiteral("/BROVENNA");
    pastaPrivada(pasta);
    return pasta + QLatin1Char('/');
}
