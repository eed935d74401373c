/*
 * Finds the order a weighing on the given line belongs to, using the statement from SqlPesagem,
 * and builds the operator's text for when there is none.
 */
#include "ph/pesagem/LinhaTendal.h"

#include "db/Query.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QCoreApplication>

namespace LinhaTendal {

std::optional<qint64> ordemAtiva(double idLinhaProducao)
{
    zunda::db::Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlPesagem::opTendalAtiva());
    q.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(idLinhaProducao);
    q.Open();
    // No row and a null id both mean no order. Should several rows come back, the first one
    // fetched is taken.
    if (q.IsEmpty() || q.Fields(0).IsNull())
        return std::nullopt;
    return q.Fields(0).AsInteger();
}

QString mensagemSemOrdem(const QVariant& codigoEmpresa)
{
    return QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                       "Não é possível iniciar/estornar a pesagem! \rNão existe Ordem de "
                                       "Produção Tendal ativa  para a empresa ") +
           codigoEmpresa.toString() + QStringLiteral(" !");
}

} // namespace LinhaTendal
