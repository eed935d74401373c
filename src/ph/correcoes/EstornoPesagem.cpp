/*
 * Reverses the weighing of one carcass side. The side comes from a label code (ladoDoCodigo) or
 * from the chamber history (ultimaPesagem); buscarEtiqueta then reads its label, recusa judges
 * that label, and estornar stores the reversal. The functions share no state and do not call one
 * another, so the caller must keep this order: estornar itself checks nothing.
 */
#include "ph/correcoes/EstornoPesagem.h"

#include <QCoreApplication>
#include <QLocale>

#include "db/Database.h"
#include "db/Query.h"
#include "ph/correcoes/SqlCorrecoes.h"

using zunda::db::Query;

namespace EstornoPesagem {

namespace {

// The texts are filed under this unit's name in the translation files.
QString tr(const char* texto)
{
    return QCoreApplication::translate("EstornoPesagem", texto);
}

QString texto(Query& q, const char* campo)
{
    return q.FieldByName(QString::fromLatin1(campo)).AsString();
}

// Null reads as 0, which recusa takes as not read, not cancelled or without an order.
double numero(Query& q, const char* campo)
{
    const zunda::db::Field& f = q.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? 0 : f.AsFloat();
}

// The default locale is tried first, then the C locale, so with a decimal-comma default "12,5"
// gives 12.5 at the first attempt. Empty text fails both and gives nothing.
std::optional<double> converter(const QString& s)
{
    bool ok = false;
    const double v = QLocale().toDouble(s.trimmed(), &ok);
    if (ok)
        return v;
    const double c = QLocale::c().toDouble(s.trimmed(), &ok);
    return ok ? std::optional<double>(c) : std::nullopt;
}

} // namespace

// Positions count after trimming: the first character is skipped unchecked, the next 13 are the
// record and the one after them the side. "X00000001234562" gives record 123456, side 2. A code
// under 15 characters has no side and gives nothing; characters past the 15th are ignored.
std::optional<Lado> ladoDoCodigo(const QString& codigo)
{
    const QString t = codigo.trimmed();
    const std::optional<double> registro = converter(t.mid(1, 13));
    const std::optional<double> banda = converter(t.mid(14, 1));
    if (!registro || !banda)
        return std::nullopt;
    return Lado{*registro, *banda};
}

std::optional<Lado> ultimaPesagem(double idHistoricoAberturaCamara)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlCorrecoes::ultimaPesagem());
    q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistoricoAberturaCamara);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    // Only the first row is read, so which weighing counts as the last is decided by the
    // statement.
    return Lado{numero(q, "ID_REGISTRO_ABATE"), numero(q, "BANDA")};
}

std::optional<Etiqueta> buscarEtiqueta(const Lado& lado, double idHistoricoAberturaCamara)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlCorrecoes::etiqueta());
    q.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(lado.idRegistroAbate);
    q.ParamByName(QStringLiteral("banda")).SetAsFloat(lado.banda);
    q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistoricoAberturaCamara);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    Etiqueta e;
    // The side is taken from the row found, not copied from the argument.
    e.lado = Lado{numero(q, "ID_REGISTRO_ABATE"), numero(q, "BANDA")};
    e.produto = texto(q, "CODIGO_PRODUTO") + QStringLiteral(" - ") + texto(q, "DESCRICAO");
    e.lote = texto(q, "NUMERO_LOTE");
    e.dataProducao = texto(q, "DATA_PRODUCAO");
    e.quantidade = texto(q, "QUANTIDADE");
    e.numeroCaixa = texto(q, "NUMERO_CAIXA");
    e.pesoBruto = texto(q, "PESO_BRUTO");
    e.tara = texto(q, "TARA_TOTAL");
    e.pesoLiquido = texto(q, "PESO_LIQUIDO");
    e.usuario = texto(q, "USUARIO_CRIACAO");
    e.origem = texto(q, "ORIGEM");
    e.etqLidaDesossa = numero(q, "ETQ_LIDA_DESOSSA");
    e.cancelado = numero(q, "CANCELADO");
    e.idTabelaPcp = numero(q, "ID_TABELA_PCP");
    return e;
}

// The first rule that applies gives the message, so the origin is reported ahead of a label
// already read or cancelled. Nothing returned means no rule applied.
std::optional<QString> recusa(const Etiqueta& e, double idTabelaPcp)
{
    if (e.origem == QLatin1String("E"))
        return tr("Etiqueta gerada pela Expedição. Efetue o estorno pela Expedição!!");
    if (e.origem == QLatin1String("R"))
        return tr("Etiqueta gerada pela Recepção Produto. Efetue o estorno pela Recepção!!");
    if (e.origem == QLatin1String("G"))
        return tr("Etiqueta gerada na Gancheira. Efetue o estorno na Tela de Pesagem Gancheira!");
    if (e.etqLidaDesossa > 0)
        return tr("Não é possível fazer o estorno, pois a etiqueta já foi lida na Desossa!");
    if (e.cancelado == 1)
        return tr("Esta etiqueta está cancelada no sistema!");
    // Orders are compared only when both are known, 0 meaning none: label order 120 against 118 is
    // refused, 0 against 118 is not. The 15 digits keep a long order number from being printed
    // with an exponent.
    if (e.idTabelaPcp != idTabelaPcp && e.idTabelaPcp != 0 && idTabelaPcp != 0)
        return tr("Não é possível estornar! Etiqueta não foi produzida na OP ") +
               QString::number(idTabelaPcp, 'g', 15) + tr(", pertence a OP ") +
               QString::number(e.idTabelaPcp, 'g', 15) + tr(" do dia ") + e.dataProducao;
    return std::nullopt;
}

// Call it only after recusa returned nothing for this side's label. If the statement throws, the
// commit is not reached.
void estornar(const Lado& lado)
{
    zunda::db::TransactionGuard t(zunda::db::Database::ByAlias(QStringLiteral("Data_Base")));
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlCorrecoes::estorno());
    q.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(lado.idRegistroAbate);
    q.ParamByName(QStringLiteral("banda")).SetAsFloat(lado.banda);
    q.ExecSQL();
    t.commit();
}

} // namespace EstornoPesagem
