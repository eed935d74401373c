#pragma once

#include "devices/DivisorPacotes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class PortaSerial;

// Packets of a serial port cut by a start and a stop string (DivisorPacotes), delivered as text
// (the devices send 8-bit characters). Bound to one port at a time.
class PacoteDados : public QObject
{
    Q_OBJECT

public:
    explicit PacoteDados(QObject* parent = nullptr);

    void setPorta(PortaSerial* porta);
    PortaSerial* porta() const { return m_porta; }

    void setStringInicio(const QString& s);
    void setStringFim(const QString& s);
    QString stringInicio() const;
    QString stringFim() const;
    void setIncluirStrings(bool incluir) { m_divisor.setIncluirStrings(incluir); }
    bool incluirStrings() const { return m_divisor.incluirStrings(); }
    void setTamanhoMaximo(qsizetype bytes) { m_divisor.setTamanhoMaximo(bytes); }
    void limpar() { m_divisor.limpar(); }
    quint64 bytesDescartados() const { return m_divisor.bytesDescartados(); }

    // Feeds bytes as if the port had received them.
    void receber(const QByteArray& dados);

signals:
    void pacote(const QString& texto);

private:
    DivisorPacotes m_divisor;
    QPointer<PortaSerial> m_porta;
    QMetaObject::Connection m_dados;
    QMetaObject::Connection m_limpeza;
};
