/*
 * Bytes from the bound PortaSerial enter m_divisor through receber and leave as Latin-1 text in
 * the pacote signal. The start and stop strings go through the same Latin-1 conversion, so one
 * character stands for one byte on both sides. Binding another port, or a buffersLimpos from the
 * current one, clears the splitter.
 */
#include "devices/PacoteDados.h"

#include "devices/PortaSerial.h"

#include <QList>

PacoteDados::PacoteDados(QObject* parent) : QObject(parent) {}

void PacoteDados::setPorta(PortaSerial* porta)
{
    if (m_porta == porta)
        return;
    // Without this the old port would go on feeding the same splitter.
    disconnect(m_dados);
    disconnect(m_limpeza);
    m_porta = porta;
    m_divisor.limpar();
    if (porta) {
        m_dados = connect(porta, &PortaSerial::dadosRecebidos, this, &PacoteDados::receber);
        m_limpeza = connect(porta, &PortaSerial::buffersLimpos, this, &PacoteDados::limpar);
    }
}

void PacoteDados::setStringInicio(const QString& s)
{
    m_divisor.setStringInicio(s.toLatin1());
}

void PacoteDados::setStringFim(const QString& s)
{
    m_divisor.setStringFim(s.toLatin1());
}

QString PacoteDados::stringInicio() const
{
    return QString::fromLatin1(m_divisor.stringInicio());
}

QString PacoteDados::stringFim() const
{
    return QString::fromLatin1(m_divisor.stringFim());
}

void PacoteDados::receber(const QByteArray& dados)
{
    // Packets are emitted after the splitter is done: a receiver may open a modal box, and packets that
    // arrive meanwhile come back in here.
    QList<QByteArray> prontos;
    m_divisor.adicionar(dados, [&prontos](const QByteArray& p) { prontos.append(p); });
    for (const QByteArray& p : std::as_const(prontos))
        emit pacote(QString::fromLatin1(p));
}
