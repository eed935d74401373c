#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Cuts a serial byte stream into packets by a start string and a stop string.
//
//  - start and stop: bytes before the start string are dropped; a packet runs from the start string
//    to the first stop string after it;
//  - stop only: a packet ends with each stop string;
//  - start only: a packet runs from one start string to the next;
//  - neither: every chunk received is a packet.
// Packets carry their start and stop strings unless incluirStrings is off.
// At most tamanhoMaximo bytes wait for a stop string: a device that never sends it (wrong settings,
// line noise) costs bounded memory; the bytes dropped are counted.
class DivisorPacotes
{
public:
    using Entrega = std::function<void(const QByteArray& pacote)>;

    static constexpr qsizetype TamanhoMaximoPadrao = 4096;

    void setStringInicio(const QByteArray& s);
    void setStringFim(const QByteArray& s);
    QByteArray stringInicio() const { return m_inicio; }
    QByteArray stringFim() const { return m_fim; }
    void setIncluirStrings(bool incluir) { m_incluir = incluir; }
    bool incluirStrings() const { return m_incluir; }
    void setTamanhoMaximo(qsizetype bytes) { m_maximo = bytes < 1 ? 1 : bytes; }
    qsizetype tamanhoMaximo() const { return m_maximo; }

    // Feeds bytes; entrega is called once per complete packet, in order.
    void adicionar(QByteArrayView dados, const Entrega& entrega);
    // Forgets a partial packet.
    void limpar();

    qsizetype pendentes() const { return m_buffer.size(); }
    quint64 bytesDescartados() const { return m_descartados; }

private:
    void entregar(qsizetype fim, qsizetype tamanhoFim, const Entrega& entrega);
    void limitar();

    QByteArray m_inicio;
    QByteArray m_fim;
    bool m_incluir = true;
    qsizetype m_maximo = TamanhoMaximoPadrao;
    QByteArray m_buffer;
    bool m_dentro = false; // the buffer starts with the start string
    qsizetype m_busca = 0; // where the search for the end resumes (the bytes before were searched)
    quint64 m_descartados = 0;
};
