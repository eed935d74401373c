#pragma once

#include "devices/CanalBalanca.h"

#include <QByteArrayList>

// A scale channel with no device behind it, for tests of whatever weighs: the test plays the scale with
// enviar() and quebrar(), and reads what was asked of the channel.
class CanalBalancaFalso : public CanalBalanca
{
    Q_OBJECT

public:
    using CanalBalanca::CanalBalanca;

    // When false, abrir() fails as a missing scale does.
    bool disponivel = true;
    int aberturas = 0;
    int fechamentos = 0;
    QByteArrayList escritos;

    void abrir() override
    {
        ++aberturas;
        m_ativo = disponivel;
        if (m_ativo)
            emit aberto();
        else
            emit falha(QStringLiteral("Balança falsa indisponível."));
    }
    void fechar() override
    {
        ++fechamentos;
        m_ativo = false;
    }
    bool ativo() const override { return m_ativo; }
    QString descricao() const override { return QStringLiteral("FALSA"); }
    bool escrever(const QByteArray& dados) override
    {
        if (!m_ativo)
            return false;
        escritos << dados;
        return true;
    }

    // The scale's side.
    void enviar(const QByteArray& dados)
    {
        if (m_ativo)
            emit dadosRecebidos(dados);
    }
    void quebrar(const QString& texto = QStringLiteral("Balança falsa desligada."))
    {
        if (!m_ativo)
            return;
        m_ativo = false;
        emit falha(texto);
    }

private:
    bool m_ativo = false;
};
