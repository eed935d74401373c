#include "devices/CanalBalanca.h"

#include "devices/CanalBalancaSerial.h"
#include "devices/CanalBalancaTcp.h"
#include "devices/ParametrizacaoPeriferico.h"

CanalBalanca* CanalBalanca::criar(const TParametrizacaoPeriferico& parametros, QObject* parent)
{
    if (parametros.balancaComunicacao.trimmed().toUpper() == QLatin1String("I"))
        // SmallInt column: a port above 32767 arrives negative and is read back unsigned.
        return new CanalBalancaTcp(parametros.balancaIP, quint16(parametros.balancaIpPorta), parent);
    return new CanalBalancaSerial(parametros, parent);
}
