/*
 * Connects, releases and stores the settings of the serial ports used by the scale and the two
 * kinds of reader. A connect call releases the port first, then probes that the device is free,
 * opens it and empties its buffers; the release has to lead, because the probe refuses a device
 * that is already held. Line settings come from the parameters or, without them, from the INI file
 * that DesconectarPorta writes before closing an open port. That file ties one connection to the
 * next, and its folder is created and checked whenever its path is built.
 */
#include "devices/RotinasPortas.h"

#include "devices/Advertencia.h"
#include "devices/MapaPortas.h"
#include "devices/PacoteDados.h"
#include "devices/PortaSerial.h"

#include <QAbstractSocket>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QLoggingCategory>
#include <QSerialPort>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcRotinas, "zunda.devices.rotinas")

namespace {

// Baud rates (bit/s) each kind of device may be set to; any other value leaves the port's rate.
constexpr std::array<qint32, 15> BaudBalanca{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                             19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr std::array<qint32, 6> BaudLeitor{2400, 4800, 9600, 14400, 19200, 38400};

const char* const ArquivoPortas = "PORT.INI";

// Gathers one device's line settings so that the differently named parameter fields of the scale
// and the readers can share aplicarGrupo. It is filled by position, so the neighbouring integers,
// rate and data bits, must keep this order.
struct Grupo
{
    qint32 baud;
    qint32 bitsDados;
    double bitsParada;
    TParidadePeriferico paridade;
    TControleFluxo fluxo;
};

template <size_t N> void aplicarGrupo(PortaSerial* porta, const Grupo& g, const std::array<qint32, N>& taxas)
{
    // A rate outside the list leaves the port's own: 57600 is taken for the scale, but a reader
    // keeps its earlier rate because BaudLeitor ends at 38400.
    if (std::find(taxas.begin(), taxas.end(), g.baud) != taxas.end())
        porta->setBaudRate(g.baud);
    if (g.bitsDados >= 5 && g.bitsDados <= 8)
        porta->setBitsDados(g.bitsDados);
    // 1.0 and 1.5 have exact binary forms, so == is reliable here. Every other value, 0 included,
    // selects two stop bits.
    if (g.bitsParada == 1.0)
        porta->setBitsParada(PortaSerial::UmBit);
    else if (g.bitsParada == 1.5)
        porta->setBitsParada(PortaSerial::UmEMeioBits);
    else
        porta->setBitsParada(PortaSerial::DoisBits);
    porta->setParidade(g.paridade);
    porta->setControleFluxo(g.fluxo);
}

QString arquivoPortas()
{
    return PastaTemporaria() + QLatin1String(ArquivoPortas);
}

bool conectarLeitor(PortaSerial* porta, PacoteDados* pacote, const TParametrizacaoPeriferico& p,
                    const QString& nomeParametro, const Grupo& grupo, const QString& inicio,
                    const QString& fim)
{
    if (!porta) {
        Advertencia::mostrar(Advertencia::textoDispositivoDesconhecido());
        return false;
    }
    // Must precede the PortaSerialExiste test: a port still open on the same device would make
    // that test fail. It also stores the old settings before new ones replace them.
    DesconectarPorta(porta);
    QString nome = nomeParametro;
    if (!p.Parametrizado) {
        // The stored settings include the port name, so the name to test is read back from the
        // port after loading.
        porta->carregarConfiguracao(arquivoPortas());
        nome = porta->nome();
    }
    if (!PortaSerialExiste(nome)) {
        Advertencia::mostrar(Advertencia::textoPorta(nome));
        return false;
    }
    // Applied only once the device is known to be free; a refused port name leaves the port's
    // previous settings in place.
    if (p.Parametrizado) {
        porta->setNome(nome);
        aplicarGrupo(porta, grupo, BaudLeitor);
    }
    // The packet is bound before the port opens, so its framing is ready for the first bytes.
    // Without parameters both delimiters are cleared, which keeps those of an earlier connection
    // from lingering.
    if (pacote) {
        pacote->setPorta(porta);
        pacote->setStringInicio(p.Parametrizado ? inicio : QString());
        pacote->setStringFim(p.Parametrizado ? fim : QString());
    }
    // A failed open is only logged, while an unknown or busy port name warns the operator. The
    // packet stays bound to the port in both outcomes.
    if (!porta->abrir()) {
        qCWarning(lcRotinas) << "opening" << nome << "failed:" << porta->ultimoErro();
        return false;
    }
    // Drops bytes that arrived before the connection was complete, so that reading does not start
    // with an old fragment.
    porta->limparBuffers();
    return true;
}

} // namespace

bool ConectarPortaBalanca(PortaSerial* porta, const TParametrizacaoPeriferico& p)
{
    if (!porta) {
        Advertencia::mostrar(Advertencia::textoDispositivoDesconhecido());
        return false;
    }
    DesconectarPorta(porta);
    if (p.Parametrizado) {
        // Unlike in conectarLeitor, name and settings are set before the device is tested, so they
        // remain on the port even when this returns false.
        porta->setNome(p.PortaComunicacao);
        aplicarGrupo(porta, Grupo{p.BitsSegundos, p.BitsDados, p.BitsParada, p.Paridade, p.ControleFluxo},
                     BaudBalanca);
    } else {
        porta->carregarConfiguracao(arquivoPortas());
    }
    // An empty port name gives up silently; only a name that cannot be used brings up the warning.
    if (p.PortaComunicacao.isEmpty())
        return false;
    if (!PortaSerialExiste(p.PortaComunicacao)) {
        Advertencia::mostrar(Advertencia::textoPorta(p.PortaComunicacao));
        return false;
    }
    if (!porta->abrir()) {
        qCWarning(lcRotinas) << "opening the scale port" << p.PortaComunicacao
                             << "failed:" << porta->ultimoErro();
        return false;
    }
    porta->limparBuffers();
    return true;
}

bool ConectarPortaLeitor(PortaSerial* porta, PacoteDados* pacote, const TParametrizacaoPeriferico& p)
{
    return conectarLeitor(porta, pacote, p, p.PortaComunicacaoLeitor,
                          Grupo{p.BitsSegundosLeitor, p.BitsDadosLeitor, p.BitsParadaLeitor, p.ParidadeLeitor,
                                p.ControleFluxoLeitor},
                          p.StringInicioLeitor, p.StringFimLeitor);
}

bool ConectarPortaLeitorPH(PortaSerial* porta, PacoteDados* pacote, const TParametrizacaoPeriferico& p)
{
    return conectarLeitor(porta, pacote, p, p.PortaComunicacaoLeitorPH,
                          Grupo{p.BitsSegundosLeitorPH, p.BitsDadosLeitorPH, p.BitsParadaLeitorPH,
                                p.ParidadeLeitorPH, p.ControleFluxoLeitorPH},
                          p.StringInicioLeitorPH, p.StringFimLeitorPH);
}

void DesconectarPorta(PortaSerial* porta)
{
    // A closed port is left alone, so calling this twice does not write the INI file again.
    if (!porta || !porta->conectada())
        return;
    // An empty folder stands for PastaTemporaria(), the place arquivoPortas() reads from.
    GravarConfiguracaoPorta(porta, QString(), QLatin1String(ArquivoPortas));
    porta->limparBuffers();
    porta->fechar();
}

void DesconectarPorta(QAbstractSocket* socket)
{
    if (socket && socket->state() != QAbstractSocket::UnconnectedState) {
        // disconnectFromHost() may wait for pending output; abort() then drops the connection at
        // once and discards whatever was unsent.
        socket->disconnectFromHost();
        socket->abort();
        socket->close();
    }
}

void GravarConfiguracaoPorta(PortaSerial* porta, const QString& pasta, const QString& arquivo)
{
    if (!porta)
        return;
    QString p = pasta.trimmed().isEmpty() ? PastaTemporaria() : pasta;
    if (!p.endsWith(u'/'))
        p += u'/';
    if (!porta->gravarConfiguracao(p + arquivo))
        qCWarning(lcRotinas) << "could not store the port settings in" << p + arquivo;
}

bool PortaSerialExiste(const QString& nomePorta)
{
    const QString caminho = MapaPortas::caminhoSerial(nomePorta);
    if (caminho.isEmpty() || PortaSerial::caminhoEmUso(caminho))
        return false;
    // Opening it the way a port is opened (exclusive, with the lock file) tells whether it is free.
    QSerialPort teste;
    teste.setPortName(caminho);
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    // Released before returning, since the caller's next step is usually to open this same device
    // exclusively.
    teste.close();
    return true;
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
    // An existing folder is no error here; it goes on to the ownership checks below.
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta de trabalho %1: %2")
                                     .arg(caminho, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    struct stat st
    {
    };
    // lstat() reports a link itself rather than its target. This must pass before chmod(), which
    // follows links and would change the target.
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw std::runtime_error(
            QStringLiteral("A pasta de trabalho %1 não é uma pasta do usuário! Remova-a para "
                           "que seja criada novamente.")
                .arg(caminho)
                .toStdString());
    // The mask picks the group and other bits: 0755 & 077 gives 055, so the mode is reset to 0700,
    // while 0700 gives 0 and is left untouched.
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
    // mkdir() creates a single level, so the cache folder, then the product folder, then the inner
    // one are made in that order.
    QDir().mkpath(cache);
    const QString produto = cache + QStringLiteral("/zunda-ph");
    pastaPrivada(produto);
    const QString pasta = produto + QStringLiteral("/BROVENNA");
    pastaPrivada(pasta);
    return pasta + QLatin1Char('/');
}
