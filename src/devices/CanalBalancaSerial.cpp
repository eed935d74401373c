#include "devices/CanalBalancaSerial.h"

#include "devices/Advertencia.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcCanalSerial, "zunda.devices.scale.serial")

namespace {
constexpr int UltimoCandidato = 20; // COM20
}

CanalBalancaSerial::CanalBalancaSerial(const TParametrizacaoPeriferico& parametros, QObject* parent)
    : CanalBalanca(parent), m_parametros(parametros), m_porta(new PortaSerial(this)),
      m_reabrir(new QTimer(this)), m_janela(new QTimer(this))
{
    m_porta->setObjectName(QStringLiteral("ComPortBalanca"));
    m_reabrir->setSingleShot(true);
    connect(m_reabrir, &QTimer::timeout, this, &CanalBalancaSerial::tentarDeNovo);
    m_janela->setSingleShot(true);
    connect(m_janela, &QTimer::timeout, this, &CanalBalancaSerial::proximoCandidato);
    connect(m_porta, &PortaSerial::dadosRecebidos, this, &CanalBalancaSerial::aoReceber);
    // Reopened by its own timer or by ours; the openings of abrir() (detection tries many ports) are
    // told once, at its end.
    connect(m_porta, &PortaSerial::aberta, this, [this] {
        if (!m_abrindo)
            emit aberto();
    });
    // The port has warned the operator already; the owner only hears of it. A candidate that fails while
    // it is listened to is left at once.
    connect(m_porta, &PortaSerial::falhaDispositivo, this, [this] {
        emit falha(Advertencia::textoPorta(m_porta->nome()));
        if (detectando())
            m_janela->start(0);
    });
}

void CanalBalancaSerial::abrir()
{
    m_reabrir->stop();
    pararDeteccao();
    m_porta->setIntervaloReabertura(m_intervaloReabertura);
    m_abrindo = true;
    const bool aberta = ConectarPortaBalanca(m_porta, m_parametros);
    if (m_parametros.detectar_porta_serial == 1) {
        m_nomeAtual = m_porta->nome();
        m_candidato = -1;
        proximoCandidato();
        return;
    }
    m_abrindo = false;
    if (aberta) {
        emit aberto();
        return;
    }
    emit falha(Advertencia::textoPorta(m_parametros.PortaComunicacao));
    if (m_intervaloReabertura > 0 && !m_parametros.PortaComunicacao.isEmpty())
        m_reabrir->start(m_intervaloReabertura);
}

// The next port of the search, opened afresh and listened to for one window; a port that does not open is
// passed at the next turn of the event loop.
void CanalBalancaSerial::proximoCandidato()
{
    ++m_candidato;
    if (m_candidato > UltimoCandidato) {
        naoEncontrada();
        return;
    }
    const QString nome = m_candidato == 0 ? m_nomeAtual : QStringLiteral("COM%1").arg(m_candidato);
    m_porta->fechar();
    m_porta->setNome(nome);
    m_janela->start(m_porta->abrir() ? janelaDeteccao : 0);
}

void CanalBalancaSerial::aoReceber(const QByteArray& dados)
{
    if (!detectando()) {
        emit dadosRecebidos(dados);
        return;
    }
    if (!dados.isEmpty() && m_porta->conectada())
        encontrada();
}

void CanalBalancaSerial::encontrada()
{
    const QString achada = m_porta->nome();
    pararDeteccao();
    m_abrindo = false;
    qCInfo(lcCanalSerial) << "scale found on" << achada;
    if (achada.compare(m_parametros.PortaComunicacao, Qt::CaseInsensitive) != 0) {
        m_parametros.PortaComunicacao = achada;
        emit portaDetectada(achada);
    }
    emit aberto();
}

void CanalBalancaSerial::naoEncontrada()
{
    pararDeteccao();
    m_abrindo = false;
    m_porta->fechar();
    const QString texto =
        QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                       "conectada na Estação de Trabalho!!");
    Advertencia::mostrar(texto, Advertencia::tituloAviso());
    emit falha(texto);
}

void CanalBalancaSerial::pararDeteccao()
{
    m_janela->stop();
    m_candidato = -1;
}

// Quietly, as the operator was told once.
void CanalBalancaSerial::tentarDeNovo()
{
    if (PortaSerialExiste(m_porta->nome()) && m_porta->abrir()) {
        m_porta->limparBuffers();
        return; // PortaSerial::aberta says it
    }
    if (m_intervaloReabertura > 0)
        m_reabrir->start(m_intervaloReabertura);
}

// A search stopped half-way leaves the port as it began, and its settings file untouched: the port being
// tried is not the scale's.
void CanalBalancaSerial::fechar()
{
    m_reabrir->stop();
    m_porta->setIntervaloReabertura(0);
    if (detectando()) {
        pararDeteccao();
        m_abrindo = false;
        m_porta->fechar();
        m_porta->setNome(m_nomeAtual);
        return;
    }
    m_abrindo = false;
    DesconectarPorta(m_porta);
}

bool CanalBalancaSerial::ativo() const
{
    return !detectando() && m_porta->ativa();
}

QString CanalBalancaSerial::descricao() const
{
    return m_porta->nome().isEmpty() ? m_parametros.PortaComunicacao : m_porta->nome();
}

bool CanalBalancaSerial::escrever(const QByteArray& dados)
{
    return !detectando() && m_porta->conectada() && m_porta->escrever(dados) == dados.size();
}
