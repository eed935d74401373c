#include "devices/DivisorPacotes.h"

#include <algorithm>

void DivisorPacotes::setStringInicio(const QByteArray& s)
{
    m_inicio = s;
    limpar();
}

void DivisorPacotes::setStringFim(const QByteArray& s)
{
    m_fim = s;
    limpar();
}

void DivisorPacotes::limpar()
{
    m_buffer.clear();
    m_dentro = false;
    m_busca = 0;
}

void DivisorPacotes::entregar(qsizetype fim, qsizetype tamanhoFim, const Entrega& entrega)
{
    // fim: index where the stop string (or the next start string) begins; tamanhoFim: bytes of it that
    // belong to this packet.
    QByteArray pacote;
    if (m_incluir) {
        pacote = m_buffer.left(fim + tamanhoFim);
    } else {
        const qsizetype ini = m_dentro ? m_inicio.size() : 0;
        pacote = m_buffer.mid(ini, fim - ini);
    }
    m_buffer.remove(0, fim + tamanhoFim);
    m_dentro = false;
    m_busca = 0;
    if (entrega)
        entrega(pacote);
}

void DivisorPacotes::adicionar(QByteArrayView dados, const Entrega& entrega)
{
    if (dados.isEmpty())
        return;
    if (m_inicio.isEmpty() && m_fim.isEmpty()) {
        if (entrega)
            entrega(dados.toByteArray());
        return;
    }
    m_buffer.append(dados);

    for (;;) {
        if (!m_inicio.isEmpty() && !m_dentro) {
            const qsizetype p = m_buffer.indexOf(m_inicio);
            if (p < 0) {
                // Keep what could be the beginning of a start string split across reads.
                const qsizetype manter = std::min<qsizetype>(m_buffer.size(), m_inicio.size() - 1);
                m_descartados += quint64(m_buffer.size() - manter);
                m_buffer.remove(0, m_buffer.size() - manter);
                m_busca = 0;
                break;
            }
            m_descartados += quint64(p);
            m_buffer.remove(0, p);
            m_dentro = true;
            m_busca = m_inicio.size();
        }
        const QByteArray& terminador = m_fim.isEmpty() ? m_inicio : m_fim;
        const qsizetype de = std::max(m_busca, m_dentro ? m_inicio.size() : qsizetype(0));
        const qsizetype q = m_buffer.indexOf(terminador, de);
        if (q < 0) {
            m_busca = std::max(de, m_buffer.size() - terminador.size() + 1);
            break;
        }
        // With no stop string the next start string ends the packet and stays for the next one.
        entregar(q, m_fim.isEmpty() ? 0 : m_fim.size(), entrega);
    }
    limitar();
}

void DivisorPacotes::limitar()
{
    if (m_buffer.size() <= m_maximo)
        return;
    // No stop string within the limit: the partial packet is dropped; a possible start of the
    // delimiter at the very end is kept.
    const qsizetype manter = std::max(m_inicio.size(), m_fim.size()) - 1;
    const qsizetype remover = m_buffer.size() - std::max<qsizetype>(manter, 0);
    m_descartados += quint64(remover);
    m_buffer.remove(0, remover);
    m_dentro = false;
    m_busca = 0;
}
