#include "devices/CanalBalancaSerial.h"

#include "devices/Advertencia.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"

#include <QTimer>

CanalBalancaSerial::CanalBalancaSerial(const TParametrizacaoPeriferico& parametros, QObject* parent)
    : CanalBalanca(parent), m_parametros(parametros), m_porta(new PortaSerial(this)),
      m_reabrir(new QTimer(this))
{
    m_porta->setObjectName(QStringLiteral("ComPortBalanca"));
    m_reabrir->setSingleShot(true);
    connect(m_reabrir, &QTimer::timeout, this, &CanalBalancaSerial::tentarDeNovo);
    connect(m_porta, &PortaSerial::dadosRecebidos, this, &CanalBalanca::dadosRecebidos);
    // Reopened by its own timer or by ours; the openings of abrir() (detection tries many ports) are
    // told once, at its end.
    connect(m_porta, &PortaSerial::aberta, this, [this] {
        if (!m_abrindo)
            emit aberto();
    });
    // The port has warned the operator already; the owner only hears of it.
    connect(m_porta, &PortaSerial::falhaDispositivo, this,
            [this] { emit falha(Advertencia::textoPorta(m_porta->nome())); });
}

void CanalBalancaSerial::abrir()
{
    m_reabrir->stop();
    m_porta->setIntervaloReabertura(m_intervaloReabertura);
    m_abrindo = true;
    bool aberta = ConectarPortaBalanca(m_porta, m_parametros);
    if (m_parametros.detectar_porta_serial == 1) {
        const QString achada = DetectarPortaSerialBalanca(m_parametros, m_porta);
        aberta = !achada.isEmpty();
        m_abrindo = false;
        if (aberta && achada.compare(m_parametros.PortaComunicacao, Qt::CaseInsensitive) != 0) {
            m_parametros.PortaComunicacao = achada;
            emit portaDetectada(achada);
        }
        if (!aberta) {
            emit falha(Advertencia::textoBalancaNaoLocalizada());
            return;
        }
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

void CanalBalancaSerial::fechar()
{
    m_reabrir->stop();
    m_porta->setIntervaloReabertura(0);
    DesconectarPorta(m_porta);
}

bool CanalBalancaSerial::ativo() const
{
    return m_porta->ativa();
}

QString CanalBalancaSerial::descricao() const
{
    return m_porta->nome().isEmpty() ? m_parametros.PortaComunicacao : m_porta->nome();
}

bool CanalBalancaSerial::escrever(const QByteArray& dados)
{
    return m_porta->conectada() && m_porta->escrever(dados) == dados.size();
}
