/*
 * Routes each converted meter string by the armed flag, and counts open messages while rationing
 * their sound by the caller's clock.
 */
#include "ph/LeituraDispositivos.h"

#include "devices/ParametrizacaoPeriferico.h"
#include "ph/LeituraCarcaca.h"

LeituraDispositivos::Medicao LeituraDispositivos::medicao(const TParametrizacaoPeriferico& parametros,
                                                          const QString& texto,
                                                          std::optional<double>* valor) const
{
    const std::optional<double> v = LeituraCarcaca::converterMedicaoPH(parametros, texto);
    if (valor)
        *valor = v;
    if (!v)
        return Medicao::Invalida;
    return m_medidorArmado ? Medicao::Gravar : Medicao::SemCarcaca;
}

bool LeituraDispositivos::abrirMensagem(qint64 agoraMs)
{
    ++m_mensagens;
    // Refusals at 0, 400 and 1000 ms sound at 0 and 1000: a silent one leaves the stored moment
    // alone.
    const bool som = !m_ultimoSom || agoraMs - *m_ultimoSom >= 1000;
    if (som)
        m_ultimoSom = agoraMs;
    return som;
}

void LeituraDispositivos::fecharMensagem()
{
    if (m_mensagens > 0)
        --m_mensagens;
}
