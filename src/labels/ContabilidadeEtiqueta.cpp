// Box bookkeeping of the label generator: box numbering, validation against the production order and
// the stock rules, the stock lot of the box, its slaughter lots and its shelf position. Runs in the
// generator's thread on its own copy of the request.
#include "db/Database.h"
#include "db/FormatFloat.h"
#include "labels/LeituraLayout.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "db/ShortDateFormat.h"
#include "library/U_ZUNDA.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace zunda::labels {

using db::Query;
using db::Variant;

namespace {

// Zero means "not given" for the values passed here, so it reaches the server as null.
Variant numeroOuNulo(double v)
{
    return v == 0 ? Variant::null() : Variant::fromDouble(v);
}

// Gives ids one numeric type whatever the variant held. Null has to stay null: as a 0 it would be
// compared with real ids.
Variant comoNumero(const Variant& v)
{
    return v.isNull() ? Variant::null() : Variant::fromDouble(v.toDouble());
}

// Cuts the time of day, so 45000.75 becomes day 45000; 0 means that there is no date.
Variant diaOuNulo(double dias)
{
    return dias == 0 ? Variant::null() : Variant::fromDate(std::floor(dias));
}

// The decimal comma is fixed and does not follow the workstation's locale: 12.5 with casas 3 gives
// "12,500".
QString kg(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Day numbers count from 30/12/1899, so 1.75 gives 31/12/1899.
QString dataTexto(double dias)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(dias))).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Lowers the flag and shows the reason, but neither throws nor returns a result. The code after a
// call keeps running, which is why the later checks test validouEtq first.
void TGeraEtiquetaTesteira::Invalidar(const QString& mensagem, int fonte)
{
    validouEtq = false;
    Mensagem(mensagem, fonte);
}

// Builds the number from the sequence, the company's format and, where asked, the factory code. It
// also leaves that code in etiqueta.codigoFabricaCodBar, which ValidarTesteira tests for lines of
// origin T. An empty result is the one sign of failure.
QString TGeraEtiquetaTesteira::GerarNumeroCaixa()
{
    try {
        // The line's factory code and its company's numbering parameters, in one reading.
        Query p(dataBaseNameThread);
        p.SQL().Add(
            QStringLiteral("select l.codigo_fabrica, p.formato_numero_caixa, p.imprime_empresa, e.sif"));
        p.SQL().Add(QStringLiteral("  from zunda_pcp.linha_producao l"));
        p.SQL().Add(QStringLiteral(
            "  left join zunda_pcp.parametro_numero_etiqueta p on p.codigo_empresa = l.codigo_empresa"));
        // Both joins are left joins, so a line whose company has no numbering parameters still
        // yields its factory code.
        p.SQL().Add(QStringLiteral("  left join zunda_fis.empresa e on e.codigo_empresa = p.codigo_empresa"));
        p.SQL().Add(QStringLiteral(" where l.id_linha_producao = :id_linha_producao"));
        p.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(etiqueta.idLinhaProducao);
        p.Open();
        etiqueta.codigoFabricaCodBar = p.IsEmpty() ? QString() : p.Fields(0).AsString();
        // Column 3 is the company's sif, reached through the parameter row. A null there means no
        // parameters, no company or no sif, and in each case the format and the company setting
        // are ignored and the default numbering applies.
        const bool comParametros = !p.IsEmpty() && !p.Fields(3).IsNull();
        const QString formato = comParametros ? p.Fields(1).AsString().trimmed() : QString();
        const bool imprimeEmpresa = comParametros && p.Fields(2).AsInteger() == 1;
        // Asked for before the factory code is checked, so a refusal below comes after the
        // sequence call.
        const double n = ProximoValorSequencia(QStringLiteral("ZUNDA_PCP.SQ_NUMERO_CAIXA"));
        QString numero;
        if (formato.isEmpty()) {
            // Without a format the number is padded to eight digits: 1234 becomes "00001234". A
            // longer number keeps all its digits.
            numero = QStringLiteral("%1").arg(qint64(n), 8, 10, QLatin1Char('0'));
        } else {
            // The company's format is a number display format ('0' digit, '#' optional digit, ...):
            // a number longer than the format keeps all its digits.
            numero = db::formatFloat(formato, n).trimmed();
        }
        if (imprimeEmpresa) {
            bool ok = false;
            // Factory code "7" adds "007", so "00001234" becomes "00001234007". A code that is not
            // a whole number gives an empty result rather than a box number without its factory
            // part.
            const int fabrica = etiqueta.codigoFabricaCodBar.trimmed().toInt(&ok);
            if (!ok)
                return {};
            numero += QStringLiteral("%1").arg(fabrica, 3, 10, QLatin1Char('0'));
        }
        return numero;
    } catch (const std::exception&) {
        // A database error ends the same way as an unusable factory code, with an empty number and
        // no message from here.
        return {};
    }
}

// Runs the checks in a fixed order and lets the first refusal silence the ones after it. The
// method lowers validouEtq but never raises it, so the flag must be true on entry. Only the
// traceability and order item checks catch database errors; from the other queries an exception
// leaves the method.
void TGeraEtiquetaTesteira::ValidarTesteira()
{
    TEtiqueta& e = etiqueta;
    // Runs one query on the thread's own database name. The query object is handed back by pointer
    // because its result is read after the lambda ends.
    auto consulta = [&](const QStringList& sql, const std::vector<std::pair<QString, Variant>>& ps) {
        auto q = std::make_unique<Query>(dataBaseNameThread);
        q->SQL().Add(sql);
        for (const auto& [nome, valor] : ps)
            q->ParamByName(nome).SetValue(valor);
        q->Open();
        return q;
    };

    if (e.validaPcPrdRastreabilidade) {
        // Pieces of the order item's traceable raw material still to be used: the pieces of the raw
        // material that entered the production for the item (its lots not made by a label, producao 0)
        // less the pieces of the boxes already made for it (producao 1); cancelled lots count for none.
        try {
            // With 100 pieces entered and 30 on boxes already made, 70 remain. A lot whose
            // producao is null counts as entered.
            auto q =
                consulta({QStringLiteral(
                              "SELECT COALESCE(sum(quantidade) FILTER (WHERE COALESCE(producao, 0) = 0), 0)"),
                          QStringLiteral("     - COALESCE(sum(quantidade) FILTER (WHERE producao = 1), 0)"),
                          QStringLiteral("  FROM zunda_pcp.lote_entrada"),
                          QStringLiteral(" WHERE id_item_tabela_pcp = :item AND COALESCE(cancelado, 0) = 0")},
                         {{QStringLiteral("item"), comoNumero(e.idItemTabelaPcp)}});
            const qint64 restante = q->Fields(0).AsInteger();
            // Shows the quantity that failed beside the remainder, since either of two quantities
            // can be the one refused below.
            auto recusar = [&](qint64 quantidade) {
                Invalidar(tr("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) "
                             "ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que "
                             "Entrou na Produção!")
                              .arg(QString::number(quantidade), QString::number(restante)),
                          18);
            };
            // A return label is measured by its number of labels first, and by its pieces if that
            // fits. With 10 remaining, 5 labels pass but 12 pieces are still refused.
            if (e.etiquetaRetornoMateriaPrima && restante < e.qtdEtiquetas)
                recusar(e.qtdEtiquetas);
            else if (restante < e.qtdPC)
                recusar(e.qtdPC);
        } catch (const std::exception&) {
            // If the remainder cannot be read the label is refused, without a message from here.
            validouEtq = false;
        }
    }
    if (!validouEtq) {
        // a refused label goes no further
    } else if (e.origemProcessoLinha == QLatin1String("T")) {
        // For origin T this is the one check of the chain: order, lot, product and weight limits
        // are passed over. The date checks after the chain still apply.
        if (e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.trimmed().isEmpty())
            Invalidar(tr("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                         "Linha código => %1")
                          .arg(TextoId(e.idLinhaProducao)),
                      20);
    } else if (e.operacaoProcessoTela != QLatin1String("RE") &&
               e.operacaoProcessoTela != QLatin1String("RP")) {
        // Reached when the origin is not T and the operation is neither RE nor RP. Those two
        // operations go straight on to the date checks.
        if (validouEtq) {
            // A null order id matches no row, so an order never filled in is refused in the same
            // way as one that does not exist.
            auto q =
                consulta({QStringLiteral("SELECT 1 FROM ZUNDA_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :ID")},
                         {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
            if (q->IsEmpty())
                Invalidar(tr("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        }
        if (validouEtq) {
            // The lot must exist in the parameter table; a number typed in is not enough.
            auto q =
                consulta({QStringLiteral("SELECT 1 FROM ZUNDA_PCP.PARAMETRO_LOTE WHERE NUMERO_LOTE = :LOTE")},
                         {{QStringLiteral("LOTE"), Variant::fromDouble(e.numeroLote)}});
            if (q->IsEmpty())
                Invalidar(tr("Informe o Lote!"), 35);
        }
        if (validouEtq && e.codigoProduto.trimmed().isEmpty())
            Invalidar(tr("Informe o Produto!"), 35);
        if (validouEtq && e.qtdPC == 0)
            Invalidar(tr("Informe a Quantidade de Peças!"), 35);
        if (validouEtq && e.validaTara && e.tara < 0)
            Invalidar(tr("Tara inválida, não pode ser negativa!"), 30);
        if (validouEtq && e.validaPeso && e.pesoLiquido == 0)
            Invalidar(tr("Peso inválido!\rPeso 0(zerado)!"), 30);
        // Both quantity limits are inclusive: with a minimum of 10 and a maximum of 20, boxes of
        // 10 and of 20 pieces pass.
        if (validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
            Invalidar(tr("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: %1 )")
                          .arg(QString::number(e.qtdPcMinima)),
                      20);
        if (validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
            Invalidar(tr("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )")
                          .arg(QString::number(e.qtdPcMaxima)),
                      20);
        if (validouEtq) {
            try {
                // Fetches the order item together with its product, matched on the code as text
                // because the label holds the code as a string. The subquery counts the manual
                // production entries for the same order and product.
                auto q = consulta(
                    {QStringLiteral("SELECT i.situacao, i.quantidade_produzida, i.quantidade_produzir,"),
                     QStringLiteral("       i.percentual_tolerancia, p.unidade_medida,"),
                     QStringLiteral("       (SELECT count(*) FROM zunda_pcp.producao_manual m"),
                     QStringLiteral("         WHERE m.id_tabela_pcp = i.id_tabela_pcp"),
                     QStringLiteral("           AND m.sequencial_produto = i.sequencial_produto) manuais"),
                     QStringLiteral("  FROM zunda_pcp.item_tabela_pcp i"),
                     QStringLiteral(
                         "  JOIN zunda_ven.produto p ON p.sequencial_produto = i.sequencial_produto"),
                     QStringLiteral(" WHERE i.id_item_tabela_pcp = :item"),
                     QStringLiteral("   AND p.codigo_produto::text = :codigo")},
                    {{QStringLiteral("item"), comoNumero(e.idItemTabelaPcp)},
                     {QStringLiteral("codigo"), Variant::fromWideString(e.codigoProduto.trimmed())}});
                if (!q->IsEmpty()) {
                    const QString situacao = q->Fields(0).AsString();
                    // The order of these tests decides which message the operator sees: pause and
                    // conclusion come before manual entries. The limit further down concerns items
                    // in situation "A" of a generic order.
                    if (situacao == QLatin1String("P"))
                        Invalidar(tr("Item em Pausa!"), 35);
                    else if (situacao == QLatin1String("C"))
                        Invalidar(tr("Item já concluído!"), 35);
                    else if (q->FieldByName(QStringLiteral("MANUAIS")).AsInteger() > 0)
                        Invalidar(tr("Operação não permitida! Já existe lançamento de produção manual para "
                                     "este produto %1 e OP %2 !")
                                      .arg(e.codigoProduto, e.idTabelaPcp.toString()),
                                  18);
                    else if (situacao == QLatin1String("A") && e.OrdemProducaoGenerica) {
                        const bool unidades =
                            q->FieldByName(QStringLiteral("UNIDADE_MEDIDA")).AsString() == QLatin1String("U");
                        // Products measured in units count pieces, all others count net weight, so
                        // that agora is in the same measure as the item's planned and produced
                        // quantities.
                        const double agora = unidades ? (e.qtdPC > 0 ? e.qtdPC : 1) : e.pesoLiquido;
                        // With 1000 planned and a tolerance of 5 percent the limit is 1050. If
                        // 1040 are already produced, a box of 12 reaches 1052 and goes over it,
                        // while one of 10 ends exactly on the limit and does not.
                        const double limite = q->Fields(2).AsFloat() * (1 + q->Fields(3).AsFloat() / 100.0);
                        if (q->Fields(1).AsFloat() + agora > limite) {
                            // Going over the limit does not refuse an ordinary box: the item is
                            // passed to the server's closing procedure and the box carries on. A
                            // raw material return is refused as well, after that same call.
                            Query c(dataBaseNameThread);
                            c.SQL().Add(QStringLiteral(
                                "CALL pkg_lote_entrada.concluir_item_tabela_pcp(:item, :quantidade)"));
                            c.ParamByName(QStringLiteral("item")).SetValue(comoNumero(e.idItemTabelaPcp));
                            c.ParamByName(QStringLiteral("quantidade")).SetAsFloat(agora);
                            c.ExecSQL();
                            if (e.etiquetaRetornoMateriaPrima)
                                Invalidar(tr("Peso do retorno Matéria-Prima, ultrapassou o item "
                                             "programado na OP!"),
                                          35);
                        }
                    }
                }
            } catch (const std::exception& err) {
                // Shows the error's own text to the operator, unlike the traceability check, which
                // refuses silently.
                Invalidar(QString::fromUtf8(err.what()), 12);
            }
        }
        if (validouEtq && e.validaIdiomaProduto) {
            // The product needs a row in the label's language; a null language matches none and is
            // refused.
            auto q = consulta({QStringLiteral("SELECT 1 FROM ZUNDA_VEN.PRODUTO_PCP"),
                               QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQ AND ID_IDIOMA = :IDIOMA")},
                              {{QStringLiteral("SEQ"), Variant::fromDouble(e.sequencialProduto)},
                               {QStringLiteral("IDIOMA"), comoNumero(e.idIdioma)}});
            if (q->IsEmpty())
                Invalidar(tr("Idioma não cadastrado para o produto selecionado!"), 20);
        }
        // The bounds themselves are allowed: for 20 to 25 kg, 25 passes and 25.001 does not.
        if (validouEtq && e.validaPesoMinimoMaximo &&
            (e.pesoLiquido < e.pesoMinimo || e.pesoLiquido > e.pesoMaximo))
            Invalidar(tr("Peso inválido!\rDeve estar entre %1 Kg e %2 Kg")
                          .arg(kg(e.pesoMinimo, 3), kg(e.pesoMaximo, 3)),
                      23);
    }
    // One reading serves both date checks below, so they cannot fall on different sides of
    // midnight.
    const double agora = DataHoraServidor();
    if (validouEtq && e.validarDataValidade) {
        auto q = consulta(
            {QStringLiteral("SELECT COALESCE(pm.dias_futuros_estoque, 0)"),
             QStringLiteral("  FROM zunda_mat.material m"),
             QStringLiteral(
                 "  JOIN zunda_mat.parametro_materiais pm ON pm.codigo_almoxarifado = m.codigo_almoxarifado"),
             QStringLiteral(" WHERE m.sequencial_produto = :SEQ")},
            {{QStringLiteral("SEQ"), Variant::fromDouble(e.sequencialProduto)}});
        // Without a parameter row no future days are allowed, and the production date can be today
        // at the latest.
        const int dias = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
        // Whole days are compared on both sides: at 45000.6 with 2 future days the last day is
        // 45002, so a production date of 45002.9 passes and 45003 is refused.
        const double maior = std::floor(agora) + dias;
        if (std::floor(e.dataProducao) > maior)
            Invalidar(tr("Data de Produção(%1) inválida!!\r"
                         "A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias "
                         "Futuro Estoque\") é %2.\r"
                         "Altere o parâmetro ou modifique a data de produção na Ordem de Produção.")
                          .arg(dataTexto(e.dataProducao), dataTexto(maior)),
                      20);
    }
    // The time of day counts here, unlike in the production date check: at 45000.6 an expiry of
    // 45000 is already past.
    if (validouEtq && e.dataValidade < agora)
        Invalidar(tr("Data de Validade(%1) inválida!!").arg(dataTexto(e.dataValidade)), 20);

    // Both the yield control and origin D are needed for the two checks that follow.
    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    if (validouEtq && desossa && e.operacaoProcessoTela != QLatin1String("RE")) {
        // The server answers with a word, and anything other than exactly "Iniciada" refuses the
        // label. RE is exempt here but RP is not, although the chain above lets both through.
        auto q = consulta({QStringLiteral("SELECT pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:ID)")},
                          {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
        if (q->Fields(0).AsString() != QLatin1String("Iniciada"))
            Invalidar(tr("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    }
    if (validouEtq && desossa && e.producao == 1) {
        // Follows the links from the product through its group and family to the raw material and
        // that material's own product. A gap at any step gives no row, and the label is refused.
        auto q = consulta(
            {QStringLiteral("SELECT 1 FROM zunda_ven.produto p"),
             QStringLiteral("  JOIN zunda_ven.grupo_produto g ON g.id_grupo_produto = p.id_grupo_produto"),
             QStringLiteral(
                 "  JOIN zunda_ven.familia_materia_prima f ON f.id_familia_produto = g.id_familia_produto"),
             QStringLiteral("  JOIN zunda_mat.material m ON m.id_material = f.id_material"),
             QStringLiteral("  JOIN zunda_ven.produto mp ON mp.sequencial_produto = m.sequencial_produto"),
             QStringLiteral(" WHERE p.sequencial_produto = :SEQ")},
            {{QStringLiteral("SEQ"), Variant::fromDouble(e.sequencialProduto)}});
        if (q->IsEmpty())
            Invalidar(tr("Rendimento ativado!!!\rProduto %1 não possui \"parâmetro de rendimento\" "
                         "cadastrado.\rProcesso abortado!")
                          .arg(e.codigoProduto),
                      25);
    }
    // Null and 0 both mean that the box has no tracked origin.
    if (validouEtq && !e.idRastreioOrigem.isNull() && e.idRastreioOrigem.toDouble() != 0) {
        const TRastreioOrigem r = BuscarRastreioOrigem(e.idRastreioOrigem);
        // A return is measured by the weight going back, any other box by its net weight.
        const double pedido = e.etiquetaRetornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido;
        // The balance is in weight, so products in another unit are not held to it. With 500 kg
        // received and 480 kg produced, 20 kg remain and a box of 25 kg is refused.
        if (r.unidadeMedida.toUpper() == QLatin1String("KG") && r.saldoProduzir < pedido)
            Invalidar(tr("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade "
                         "Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
                          .arg(kg(r.pesoRecepcionado, 2), kg(r.pesoProduzido, 2),
                               TextoId(r.idOrdemRecebimento), dataTexto(r.dataRecebimento),
                               TextoId(r.idRastreioOrigem)),
                      18);
    }
    // A return needs a started order on any line, so the state is asked for again here: the check
    // above covers only lines of origin D with yield control, and leaves out RE.
    if (validouEtq && e.etiquetaRetornoMateriaPrima) {
        auto s = consulta({QStringLiteral("SELECT pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:ID)")},
                          {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
        if (s->Fields(0).AsString() != QLatin1String("Iniciada")) {
            Invalidar(tr("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
        } else {
            // The balance is the return product's weight put into production for this order, less
            // the returns already recorded. An order without such weighings yields no inner row;
            // max turns that into null and COALESCE into 0, so there is a row to read in either
            // case.
            auto q = consulta(
                {QStringLiteral("SELECT COALESCE(max(saldo), 0) FROM ("),
                 QStringLiteral("  SELECT sum(d.peso) - COALESCE((SELECT sum(r.peso) FROM "
                                "zunda_pec.entrada_desossa_retorno r"),
                 QStringLiteral(
                     "                                 WHERE r.id_tabela_pcp = t.id_tabela_pcp), 0) saldo"),
                 QStringLiteral("    FROM zunda_pcp.tabela_pcp t"),
                 QStringLiteral("    JOIN zunda_pec.pesagem_desossa d ON d.id_tabela_pcp = t.id_tabela_pcp"),
                 QStringLiteral("     AND d.sequencial_produto = t.sequencial_produto_retorno"),
                 QStringLiteral("   WHERE t.id_tabela_pcp = :ID GROUP BY t.id_tabela_pcp) x")},
                {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
            const double saldo = q->Fields(0).AsFloat();
            // The message states what is missing, not the whole return: with a balance of 20 and a
            // return of 50 it asks for 30,000 kg.
            if (saldo < e.pesoRetornoMateriaPrima)
                Invalidar(tr("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                             "necessário que exista ao menos %1Kg lançados na Entrada da Produção !")
                              .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                       .toString(e.pesoRetornoMateriaPrima - saldo, 'f', 3)),
                          25);
        }
    }
}

// Sums the lots tied to one tracked reception item. Lots with a reception origin count as
// received; those without one but with a production order count as produced.
TRastreioOrigem TGeraEtiquetaTesteira::BuscarRastreioOrigem(const Variant& idRastreio)
{
    Query q(dataBaseNameThread);
    q.SQL().Add(
        QStringLiteral("SELECT r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado,"));
    q.SQL().Add(QStringLiteral(
        "       COALESCE(sum(l.peso) FILTER (WHERE l.id_recepcao_origem IS NOT NULL), 0) recebido,"));
    q.SQL().Add(QStringLiteral("       COALESCE(sum(l.peso) FILTER (WHERE l.id_recepcao_origem IS NULL"));
    q.SQL().Add(
        QStringLiteral("                AND l.id_tabela_pcp IS NOT NULL), 0) produzido, pr.unidade_medida"));
    q.SQL().Add(QStringLiteral("  FROM zunda_pcp.recepcao_item_rastreado i"));
    q.SQL().Add(QStringLiteral(
        "  JOIN zunda_ven.recepcao_produto r ON r.id_recepcao_produto = i.id_recepcao_produto"));
    q.SQL().Add(
        QStringLiteral("  JOIN zunda_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"));
    // A left join, so an item without lots still comes back, with both sums at 0.
    q.SQL().Add(QStringLiteral(
        "  LEFT JOIN zunda_pcp.lote_entrada l ON l.id_rastreio_origem = i.id_recepcao_item_rastreado"));
    // Items marked ignorar_recepcao are treated like unknown ones: no row comes back and the
    // caller gets the structure as constructed.
    q.SQL().Add(
        QStringLiteral(" WHERE i.id_recepcao_item_rastreado = :ID AND COALESCE(i.ignorar_recepcao, 0) = 0"));
    q.SQL().Add(QStringLiteral(
        " GROUP BY r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado, pr.unidade_medida"));
    q.ParamByName(QStringLiteral("ID")).SetValue(comoNumero(idRastreio));
    q.Open();
    TRastreioOrigem r;
    if (q.IsEmpty())
        return r;
    r.idOrdemRecebimento = q.Fields(0).AsFloat();
    r.dataRecebimento = q.Fields(1).AsDateTime();
    r.idRastreioOrigem = q.Fields(2).AsFloat();
    r.pesoRecepcionado = q.Fields(3).AsFloat();
    r.pesoProduzido = q.Fields(4).AsFloat();
    // What may still be boxed: 500 received less 480 produced leaves 20, which ValidarTesteira
    // compares with the box.
    r.saldoProduzir = r.pesoRecepcionado - r.pesoProduzido;
    r.unidadeMedida = q.Fields(5).AsString();
    return r;
}

// Writes the box's lot, the links of its inner labels and its automatic production record in one
// transaction, and leaves the new lot id in etiqueta.idLoteEntradaGerado. On failure the ids are
// cleared, the operator is told, the undo is requested and Abortar is thrown.
void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    TEtiqueta& e = etiqueta;
    // Carries the failure out of the try block, so that the message and the undo run once the
    // transaction guard is gone.
    QString erro;
    try {
        db::Database& base = db::Database::ByAlias(dataBaseNameThread);
        // The box's rows are written whole or not at all.
        db::TransactionGuard guarda(base);
        // The lot's values by column; the server names the lot, checks them and writes it in the
        // operator's name (with the former lot's cancel and exit for a reprocessed box).
        QJsonObject v;
        // The helpers differ in what they leave out: numero writes zeros too, variante skips null,
        // and texto skips empty text. A skipped value has no key in the object at all, which the
        // server can tell apart from a 0.
        auto numero = [&](const char* c, double x) { v.insert(QLatin1String(c), x); };
        auto variante = [&](const char* c, const Variant& x) {
            if (!x.isNull())
                v.insert(QLatin1String(c), x.toDouble());
        };
        auto texto = [&](const char* c, const QString& x) {
            if (!x.isEmpty())
                v.insert(QLatin1String(c), x);
        };
        // Writes the calendar day alone, in ISO form: 1.75 becomes "1899-12-31". A 0 leaves the
        // key out.
        auto dia = [&](const char* c, double dias) {
            if (dias != 0)
                v.insert(QLatin1String(c),
                         QDate(1899, 12, 30).addDays(qint64(std::floor(dias))).toString(Qt::ISODate));
        };
        // For ids and weights where 0 means "none", so that the server is not given a 0 to take
        // for a real value.
        auto semZero = [&](const char* c, double x) {
            if (x != 0)
                numero(c, x);
        };
        texto("numero_caixa", e.numeroCaixa);
        dia("data_producao", e.dataProducao);
        numero("sequencial_produto", e.sequencialProduto);
        numero("peso", e.pesoLiquido);
        numero("tipo_movimento", e.tipoMovimento);
        texto("especie_movimento", e.especieMovimento);
        numero("id_parametro_lote", e.idParametroLote);
        dia("data_validade", e.dataValidade);
        numero("quantidade", e.qtdPC);
        if (!e.tipoEmbalagem.isNull())
            texto("tipo_embalagem", e.tipoEmbalagem.toString());
        // Tares and flags go through numero because 0 is a meaningful value for them.
        numero("tara_total", e.tara);
        numero("reimpressao", e.reimpressao);
        numero("producao", e.producao);
        numero("reprocessamento", e.reprocessamento);
        numero("tara_embalagem", e.taraEmbalagem);
        numero("tara_caixa", e.taraCaixa);
        variante("id_tabela_pcp", e.idTabelaPcp);
        variante("id_idioma", e.idIdioma);
        variante("id_item_tabela_pcp", e.idItemTabelaPcp);
        dia("data_impressa", e.dataImpressa);
        if (!e.dataAbate.isNull())
            dia("data_abate", e.dataAbate.toDateTime());
        variante("id_lote_anterior", e.idLoteAnteriorRep);
        // Freezing keeps its time of day down to the millisecond, so it does not go through dia,
        // which would cut it.
        if (!e.dataCongelamento.isNull())
            v.insert(QStringLiteral("data_congelamento"),
                     db::doubleToDateTime(e.dataCongelamento.toDateTime()).toString(Qt::ISODateWithMs));
        if (!e.sexo.isNull())
            texto("sexo", e.sexo.toString());
        texto("codigo_sif", e.codigoSif);
        variante("id_local_producao", e.idLocalProducao);
        semZero("id_linha_producao", e.idLinhaProducao);
        variante("id_ordem_venda", e.idOrdemVenda);
        variante("id_pallet", e.idPallet);
        texto("nome_terminal", e.nomeTerminal);
        semZero("peso_padrao_real", e.pesoPadraoReal);
        semZero("id_processo", e.idProcesso);
        texto("agruparprocesso", e.agruparProcesso);
        // Sent as the number 1 or 0, not as a JSON boolean.
        numero("utiliza_processo_producao", e.utilizaProcessoProducao ? 1 : 0);
        numero("qtde_vara", e.qtdeVara);
        semZero("id_recipiente_industrial", e.idRecipienteIndustrial);
        numero("tara_total_vara", e.taraTotalVara);
        numero("peso_recipiente", e.pesoRecipiente);
        // Either null or 0 means that there is no reception, and both leave the key out.
        if (!e.idRecepcaoOrigem.isNull())
            semZero("id_recepcao_origem", e.idRecepcaoOrigem.toDouble());
        if (!e.idRastreioOrigem.isNull())
            semZero("id_rastreio_origem", e.idRastreioOrigem.toDouble());
        // JSON has no NaN or infinity: such a value goes as text, for the server to refuse by name.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.value().isDouble() && !std::isfinite(it.value().toDouble()))
                it.value() = QString::number(it.value().toDouble());
        // All values travel as one text parameter that the server casts to jsonb. A new column
        // then needs a new key above, not a change to this statement.
        Query q(dataBaseNameThread);
        q.SQL().Add(QStringLiteral("SELECT id_lote_entrada, id_conta_corrente_lote"));
        q.SQL().Add(QStringLiteral("  FROM pkg_lote_entrada.gerar_lote_caixa(:dados::jsonb)"));
        q.ParamByName(QStringLiteral("dados"))
            .SetAsString(QString::fromUtf8(QJsonDocument(v).toJson(QJsonDocument::Compact)));
        q.Open();
        // Taken before the steps below because they refer to the new lot. It is set ahead of the
        // commit, hence the reset in the catch block.
        e.idLoteEntradaGerado = Variant::fromDouble(q.Fields(0).AsFloat());
        // The movement may be null, and comoNumero keeps it so.
        idMovimentoReprocessamento = comoNumero(q.Fields(1).Value());

        // Ties each inner label to the lot just made. One that fails raises an exception and takes
        // the lot back with it.
        for (const Variant& id : idsEtiquetasInternas) {
            Query u(dataBaseNameThread);
            u.SQL().Add(QStringLiteral("CALL pkg_lote_entrada.vincular_etiqueta_interna(:id, :lote)"));
            u.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
            u.ParamByName(QStringLiteral("id")).SetValue(comoNumero(id));
            u.ExecSQL();
        }
        if (e.geraProducaoAutomatica) {
            // Rebuilds the reading as one text: prefix "A", 5 pieces and 12.345 kg give
            // "A%05%12345g". Fifteen significant digits keep binary rounding noise out of the
            // grams.
            const QString plc =
                e.PreEtiquetasLeitura + QLatin1Char('%') +
                QStringLiteral("%1").arg(qint64(e.PreEtiquetaQtdePecas), 2, 10, QLatin1Char('0')) +
                QLatin1Char('%') + QString::number(e.pesoLiquido * 1000, 'g', 15) + QLatin1Char('g');
            Query a(dataBaseNameThread);
            a.SQL().Add(QStringLiteral("CALL pkg_lote_entrada.registrar_producao_automatica(:lote, :linha, "
                                       ":pre, :data, :plc, :op)"));
            a.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
            // The type is set first because the value may be null, and a null does not show what
            // type it stands for. The date and the order below are handled alike.
            a.ParamByName(QStringLiteral("linha")).SetDataType(db::FieldType::Float);
            a.ParamByName(QStringLiteral("linha")).SetValue(numeroOuNulo(e.idLinhaProducao));
            a.ParamByName(QStringLiteral("pre")).SetAsFloat(e.PreEtiquetaID);
            a.ParamByName(QStringLiteral("data")).SetDataType(db::FieldType::Date);
            a.ParamByName(QStringLiteral("data")).SetValue(diaOuNulo(e.dataProducao));
            a.ParamByName(QStringLiteral("plc")).SetAsString(plc);
            a.ParamByName(QStringLiteral("op")).SetDataType(db::FieldType::Float);
            a.ParamByName(QStringLiteral("op")).SetValue(comoNumero(e.idTabelaPcp));
            a.ExecSQL();
        }
        // Reached when all the calls above went through. An exception before this point leaves the
        // guard without a commit.
        guarda.commit();
    } catch (const std::exception& err) {
        erro = QString::fromUtf8(err.what());
        // Rolled back whole: nothing of this box is left on the server to take back.
        e.idLoteEntradaGerado = Variant::null();
        idMovimentoReprocessamento = Variant::null();
    }
    // Refreshed outside the bracket: the screen is never called while the connection is held.
    if (erro.isEmpty() && etiquetasInternasAbertas)
        ReabrirConsulta(e.Q_EtiquetaInterna);
    if (!erro.isEmpty()) {
        // QT_TR_NOOP marks the text for translation but leaves it as it is, so one literal serves
        // both the translated message and the record.
        static const char* const texto = QT_TR_NOOP("Problemas ao gerar Etiqueta Testeira! \r");
        Mensagem(tr(texto) + erro, 12);
        // The undo record keeps the system's own text, whatever the workstation's language.
        DesfazerEtiqueta(QStringLiteral("05-") + QString::fromUtf8(texto) + erro);
        // Thrown after the message and the undo, so it carries no text; it tells the caller that
        // the box has no lot.
        throw Abortar{};
    }
}

// Adds the pieces of each slaughter lot to the box's lot. It needs the id that GerarLoteEntrada
// stored, so it has to run after that method has succeeded.
void TGeraEtiquetaTesteira::AtualizarLoteAbate()
{
    TEtiqueta& e = etiqueta;
    // A refused label has no lot to add to; the list is left as it was.
    if (!validouEtq)
        return;
    QString erro;
    try {
        // No transaction is opened here: if the third lot fails, the loop stops with two calls
        // already made, and the failure is passed to DesfazerEtiqueta.
        for (const TLoteAbate& l : e.listaLoteAbate) {
            Query q(dataBaseNameThread);
            q.SQL().Add(QStringLiteral("CALL pkg_lote_entrada.somar_lote_abate(:lote, :abate, :pecas)"));
            q.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
            q.ParamByName(QStringLiteral("abate")).SetValue(comoNumero(l.idLoteAbate));
            q.ParamByName(QStringLiteral("pecas")).SetValue(comoNumero(l.quantidadePeca));
            q.ExecSQL();
        }
    } catch (const std::exception& err) {
        erro = QString::fromUtf8(err.what());
    }
    // Emptied after success and failure alike, so that these lots are not added again on a later
    // call.
    e.listaLoteAbate.clear();
    // Handled outside the catch block, as in GerarLoteEntrada. The prefix "06-" in the undo text
    // tells this step from "05-" there and "01-" for the shelf.
    if (!erro.isEmpty()) {
        static const char* const texto = QT_TR_NOOP("Problemas ao gerar Etiqueta Testeira! \r");
        Mensagem(tr(texto) + erro, 12);
        // The undo record keeps the system's own text, whatever the workstation's language.
        DesfazerEtiqueta(QStringLiteral("06-") + QString::fromUtf8(texto) + erro);
        throw Abortar{};
    }
}

// Returns true when the server gave the box a position. False covers two cases that the caller
// cannot tell apart: no free position, where the box stands, and an error, where its undo is
// requested.
bool TGeraEtiquetaTesteira::AtualizarPrateleira()
{
    try {
        // The server chooses the position (see pkg_lote_entrada.colocar_prateleira) while the other
        // workstations choosing on the same shelves wait, so a position is never lost to a race.
        Query q(dataBaseNameThread);
        q.SQL().Add(QStringLiteral("SELECT pkg_lote_entrada.colocar_prateleira(:tipo_prateleira, "
                                   ":sequencial_produto, :numero_caixa)"));
        q.ParamByName(QStringLiteral("tipo_prateleira")).SetAsString(etiqueta.tipoPrateleira);
        q.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(etiqueta.sequencialProduto);
        q.ParamByName(QStringLiteral("numero_caixa")).SetAsString(etiqueta.numeroCaixa);
        q.Open();
        if (q.Fields(0).IsNull()) {
            // No free position: the operator hears it; the box itself is good.
            Mensagem(tr("Não há posição livre na prateleira para a caixa %1!").arg(etiqueta.numeroCaixa), 20);
            return false;
        }
        return true;
    } catch (const std::exception& err) {
        // Unlike the two methods above, this one shows no message of its own for an error and does
        // not throw Abortar; the text goes to the undo record and the caller gets false.
        DesfazerEtiqueta(QStringLiteral("01-") + QString::fromUtf8(err.what()));
        return false;
    }
}

} // namespace zunda::labels
