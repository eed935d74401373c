#pragma once

#include "devices/CanalBalanca.h"

class QTcpSocket;
class QTimer;

// The scale on a TCP socket (see CanalBalanca for the contract): "balancaIP:balancaIpPorta".
//
// A refused connection fails at once; a peer that accepts but never answers the connection fails after
// tempoLimiteConexao ms; a peer that stops sending (scale switched off behind a converter that keeps the
// socket open, a network gone quiet) fails after tempoLimiteLeitura ms of silence, since TCP alone would
// never say so. A peer that floods the link is held to limiteBuffer bytes unread (the rest waits in the
// network, throttled by TCP) and delivered in blocks of at most tamanhoBloco bytes, one block per turn of
// the event loop, so the screen keeps answering.
class CanalBalancaTcp : public CanalBalanca
{
    Q_OBJECT

public:
    static constexpr qint64 tamanhoBloco = 4096; // bytes

    CanalBalancaTcp(const QString& host, quint16 porta, QObject* parent = nullptr);

    void abrir() override;
    void fechar() override;
    bool ativo() const override;
    QString descricao() const override;
    bool escrever(const QByteArray& dados) override;

    int tempoLimiteConexao() const { return m_tempoConexao; }
    void setTempoLimiteConexao(int ms) { m_tempoConexao = ms; }
    // 0: silence is never a failure (a scale that speaks only when asked, with no one asking). Set while
    // the link is up, the silence counts from then. A silence is told once: the channel reconnects
    // quietly until the scale speaks again.
    int tempoLimiteLeitura() const { return m_tempoLeitura; }
    void setTempoLimiteLeitura(int ms);
    qint64 limiteBuffer() const { return m_limiteBuffer; }
    void setLimiteBuffer(qint64 bytes);
    // Bytes received and not yet delivered.
    qint64 bytesPendentes() const;

    // The warning of a scale silent for ms.
    static QString textoSilencio(const QString& descricao, int ms);

private:
    enum class Estado { Fechado, Conectando, Aberto, EmFalha };

    void conectar();
    void aoConectar();
    void aoErro();
    void aoLer();
    void falhar(const QString& texto);

    QString m_host;
    quint16 m_numeroPorta;
    QTcpSocket* m_socket;
    QTimer* m_espera;   // lets the scale's interface drop an old connection before a new one
    QTimer* m_conexao;  // connection deadline
    QTimer* m_silencio; // read deadline
    QTimer* m_reabrir;
    Estado m_estado = Estado::Fechado;
    bool m_leituraAgendada = false;
    bool m_silencioAvisado = false;
    int m_tempoConexao = 3000;     // ms
    int m_tempoLeitura = 3000;     // ms
    qint64 m_limiteBuffer = 65536; // bytes
};
