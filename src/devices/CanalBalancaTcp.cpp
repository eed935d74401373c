/*
 * Runs a TCP link as a state machine driven by socket signals and single-shot timers. abrir()
 * leads to conectar(), at once or after a pause; aoConectar() marks the link open, and aoLer()
 * then hands bytes to the owner and pushes back the silence deadline. A failure sets m_estado to
 * EmFalha, and retries keep that state until a connection succeeds, which tells a repeated failure
 * from a new one.
 */
#include "devices/CanalBalancaTcp.h"

#include "devices/Advertencia.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCanalTcp, "zunda.devices.scale.tcp")

namespace {
// The scale's network interface needs this long to drop an old connection before it takes a new one.
constexpr int kEsperaReconexao = 250; // ms

QTimer* temporizador(QObject* parent)
{
    auto* t = new QTimer(parent);
    t->setSingleShot(true);
    return t;
}
} // namespace

CanalBalancaTcp::CanalBalancaTcp(const QString& host, quint16 porta, QObject* parent)
    : CanalBalanca(parent), m_host(host), m_numeroPorta(porta), m_socket(new QTcpSocket(this)),
      m_espera(temporizador(this)), m_conexao(temporizador(this)), m_silencio(temporizador(this)),
      m_reabrir(temporizador(this))
{
    m_socket->setObjectName(QStringLiteral("ssClientBalanca"));
    m_socket->setReadBufferSize(m_limiteBuffer);
    connect(m_socket, &QTcpSocket::connected, this, &CanalBalancaTcp::aoConectar);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CanalBalancaTcp::aoErro);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_estado == Estado::Aberto)
            falhar(Advertencia::textoPorta(descricao()));
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &CanalBalancaTcp::aoLer);
    connect(m_espera, &QTimer::timeout, this, &CanalBalancaTcp::conectar);
    connect(m_reabrir, &QTimer::timeout, this, &CanalBalancaTcp::conectar);
    // The state changes before the socket is dropped, so its disconnection is not a second failure.
    connect(m_conexao, &QTimer::timeout, this, [this] {
        falhar(Advertencia::textoPorta(descricao()));
        m_socket->abort();
    });
    connect(m_silencio, &QTimer::timeout, this, [this] {
        qCWarning(lcCanalTcp) << descricao() << "sent nothing for" << m_tempoLeitura << "ms";
        if (m_silencioAvisado) {
            // Still silent after reconnecting: the operator was told when the silence began.
            m_estado = Estado::EmFalha;
            m_socket->abort();
            if (m_intervaloReabertura > 0)
                m_reabrir->start(m_intervaloReabertura);
            return;
        }
        // Survives the reconnection, so a link that opens again but stays silent is not announced
        // as a new silence; aoLer() clears it once bytes arrive.
        m_silencioAvisado = true;
        falhar(textoSilencio(descricao(), m_tempoLeitura));
        m_socket->abort();
    });
}

QString CanalBalancaTcp::textoSilencio(const QString& descricao, int ms)
{
    // The seconds are rounded up: 3000 ms reads as 3, 3500 ms as 4 and 500 ms as 1 rather than 0.
    return QCoreApplication::translate(
               "Advertencia", "A balança %1 não envia peso há %2 segundos. Verifique a balança e a rede.")
        .arg(descricao)
        .arg((ms + 999) / 1000);
}

void CanalBalancaTcp::setTempoLimiteLeitura(int ms)
{
    m_tempoLeitura = ms;
    if (ms <= 0)
        m_silencio->stop();
    else if (m_estado == Estado::Aberto)
        m_silencio->start(ms); // counts from now
}

void CanalBalancaTcp::setLimiteBuffer(qint64 bytes)
{
    // QTcpSocket takes a read buffer size of 0 as unlimited, so the floor of one block also keeps
    // the bound in force: 0 or 1000 becomes 4096.
    m_limiteBuffer = std::max(bytes, tamanhoBloco);
    m_socket->setReadBufferSize(m_limiteBuffer);
}

qint64 CanalBalancaTcp::bytesPendentes() const
{
    return m_socket->bytesAvailable();
}

void CanalBalancaTcp::abrir()
{
    m_reabrir->stop();
    m_conexao->stop();
    m_silencio->stop();
    // Read before abort(), which leaves the socket unconnected and would hide that an old
    // connection was dropped.
    const bool tinhaConexao = m_socket->state() != QAbstractSocket::UnconnectedState;
    m_estado = Estado::Conectando;
    m_socket->abort();
    if (tinhaConexao)
        m_espera->start(kEsperaReconexao);
    else
        conectar();
}

void CanalBalancaTcp::conectar()
{
    // Retries come through here too: m_estado is left alone, so an attempt made in EmFalha stays
    // quiet if it fails. connectToHost() does nothing on a socket still connecting or connected,
    // hence the abort.
    m_socket->abort();
    m_socket->connectToHost(m_host, m_numeroPorta);
    if (m_tempoConexao > 0)
        m_conexao->start(m_tempoConexao);
}

void CanalBalancaTcp::aoConectar()
{
    m_conexao->stop();
    m_estado = Estado::Aberto;
    // Counted from the connection, not from the first byte, so a scale that connects but never
    // sends is caught too.
    if (m_tempoLeitura > 0)
        m_silencio->start(m_tempoLeitura);
    emit aberto();
}

void CanalBalancaTcp::aoErro()
{
    if (m_estado == Estado::Fechado)
        return;
    if (m_estado == Estado::Aberto && m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return; // disconnected() follows and tells it
    m_conexao->stop();
    if (m_estado == Estado::EmFalha) {
        // A quiet retry that failed: the operator was told once already.
        if (m_intervaloReabertura > 0)
            m_reabrir->start(m_intervaloReabertura);
        return;
    }
    qCInfo(lcCanalTcp) << descricao() << m_socket->errorString();
    falhar(Advertencia::textoPorta(descricao()));
}

void CanalBalancaTcp::aoLer()
{
    m_leituraAgendada = false;
    if (m_estado != Estado::Aberto)
        return;
    if (m_tempoLeitura > 0)
        m_silencio->start(m_tempoLeitura);
    const QByteArray bloco = m_socket->read(tamanhoBloco);
    if (!bloco.isEmpty())
        m_silencioAvisado = false;
    // readyRead announces new data, so bytes left beyond this block need a read of their own. With
    // 10000 bytes waiting and no more arriving, the blocks are 4096, 4096 and 1808.
    if (m_socket->bytesAvailable() > 0 && !m_leituraAgendada) {
        // The next block on the next turn of the event loop: the screen answers in between.
        m_leituraAgendada = true;
        QTimer::singleShot(0, this, &CanalBalancaTcp::aoLer);
    }
    // Delivered last because the receiver may close the channel; a read already scheduled then
    // finds the state changed and returns.
    if (!bloco.isEmpty())
        emit dadosRecebidos(bloco);
}

void CanalBalancaTcp::falhar(const QString& texto)
{
    m_silencio->stop();
    m_conexao->stop();
    if (m_estado != Estado::EmFalha) {
        m_estado = Estado::EmFalha;
        Advertencia::mostrar(texto);
        emit falha(texto); // the owner may close the channel here
    }
    // The state is checked again because fechar() called from the signal sets Fechado, and a retry
    // started now would reopen a channel its owner closed.
    if (m_estado == Estado::EmFalha && m_intervaloReabertura > 0)
        m_reabrir->start(m_intervaloReabertura);
}

void CanalBalancaTcp::fechar()
{
    // Set before abort() so the disconnection it causes is not taken for a failure.
    m_estado = Estado::Fechado;
    m_silencioAvisado = false;
    m_espera->stop();
    m_reabrir->stop();
    m_conexao->stop();
    m_silencio->stop();
    m_socket->abort();
}

bool CanalBalancaTcp::ativo() const
{
    return m_estado == Estado::Aberto && m_socket->state() == QAbstractSocket::ConnectedState;
}

QString CanalBalancaTcp::descricao() const
{
    return m_host + QLatin1Char(':') + QString::number(m_numeroPorta);
}

bool CanalBalancaTcp::escrever(const QByteArray& dados)
{
    // True means the socket accepted all the bytes for sending, not that the scale has received
    // them.
    return ativo() && m_socket->write(dados) == dados.size();
}
