// Box bookkeeping of the label generator: box numbering, validation against the production order and
// the stock rules, the stock lot of the box, its slaughter lots and its shelf position. Runs in the
// generator's thread on its own copy of the request.
#include "db/Database.h"
#include "labels/LeituraLayout.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "db/ShortDateFormat.h"
#include "library/U_ZUNDA.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace zunda::labels {

using db::Query;
using db::Variant;

namespace {

Variant numeroOuNulo(double v)
{
    return v == 0 ? Variant::null() : Variant::fromDouble(v);
}

Variant comoNumero(const Variant& v)
{
    return v.isNull() ? Variant::null() : Variant::fromDouble(v.toDouble());
}

Variant diaOuNulo(double dias)
{
    return dias == 0 ? Variant::null() : Variant::fromDate(std::floor(dias));
}

QString kg(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dataTexto(double dias)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(dias))).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

void TGeraEtiquetaTesteira::Invalidar(const QString& mensagem, int fonte)
{
    validouEtq = false;
    Mensagem(mensagem, fonte);
}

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
        p.SQL().Add(QStringLiteral("  left join zunda_fis.empresa e on e.codigo_empresa = p.codigo_empresa"));
        p.SQL().Add(QStringLiteral(" where l.id_linha_producao = :id_linha_producao"));
        p.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(etiqueta.idLinhaProducao);
        p.Open();
        etiqueta.codigoFabricaCodBar = p.IsEmpty() ? QString() : p.Fields(0).AsString();
        const bool comParametros = !p.IsEmpty() && !p.Fields(3).IsNull();
        const QString formato = comParametros ? p.Fields(1).AsString().trimmed() : QString();
        const bool imprimeEmpresa = comParametros && p.Fields(2).AsInteger() == 1;
        const double n = ProximoValorSequencia(QStringLiteral("ZUNDA_PCP.SQ_NUMERO_CAIXA"));
        QString numero;
        if (formato.isEmpty()) {
            numero = QStringLiteral("%1").arg(qint64(n), 8, 10, QLatin1Char('0'));
        } else {
            // The company's format is a TO_CHAR number format.
            Query fmt(dataBaseNameThread);
            fmt.SQL().Add(QStringLiteral("select to_char(:numero::numeric, :formato::text)"));
            fmt.ParamByName(QStringLiteral("numero")).SetAsFloat(n);
            fmt.ParamByName(QStringLiteral("formato")).SetAsString(formato);
            fmt.Open();
            numero = fmt.Fields(0).AsString().trimmed();
        }
        if (imprimeEmpresa) {
            bool ok = false;
            const int fabrica = etiqueta.codigoFabricaCodBar.trimmed().toInt(&ok);
            if (!ok)
                return {};
            numero += QStringLiteral("%1").arg(fabrica, 3, 10, QLatin1Char('0'));
        }
        return numero;
    } catch (const std::exception&) {
        return {};
    }
}

void TGeraEtiquetaTesteira::ValidarTesteira()
{
    TEtiqueta& e = etiqueta;
    auto consulta = [&](const QStringList& sql, const std::vector<std::pair<QString, Variant>>& ps) {
        auto q = std::make_unique<Query>(dataBaseNameThread);
        for (const QString& l : sql)
            q->SQL().Add(l);
        for (const auto& [nome, valor] : ps)
            q->ParamByName(nome).SetValue(valor);
        q->Open();
        return q;
    };

    if (e.origemProcessoLinha == QLatin1String("T")) {
        if (e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.trimmed().isEmpty())
            Invalidar(tr("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                         "Linha código => %1")
                          .arg(TextoId(e.idLinhaProducao)),
                      20);
    } else if (e.operacaoProcessoTela != QLatin1String("RE") &&
               e.operacaoProcessoTela != QLatin1String("RP")) {
        if (validouEtq) {
            auto q =
                consulta({QStringLiteral("SELECT 1 FROM ZUNDA_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :ID")},
                         {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
            if (q->IsEmpty())
                Invalidar(tr("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        }
        if (validouEtq) {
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
                        const double agora = unidades ? (e.qtdPC > 0 ? e.qtdPC : 1) : e.pesoLiquido;
                        const double limite = q->Fields(2).AsFloat() * (1 + q->Fields(3).AsFloat() / 100.0);
                        if (q->Fields(1).AsFloat() + agora > limite) {
                            Query c(dataBaseNameThread);
                            c.SQL().Add(
                                QStringLiteral("UPDATE zunda_pcp.item_tabela_pcp SET situacao = 'C'"));
                            c.SQL().Add(QStringLiteral(" WHERE id_item_tabela_pcp = :item"));
                            c.ParamByName(QStringLiteral("item")).SetValue(comoNumero(e.idItemTabelaPcp));
                            c.ExecSQL();
                            if (e.etiquetaRetornoMateriaPrima)
                                Invalidar(tr("Peso do retorno Matéria-Prima, ultrapassou o item "
                                             "programado na OP!"),
                                          35);
                        }
                    }
                }
            } catch (const std::exception& err) {
                Invalidar(QString::fromUtf8(err.what()), 12);
            }
        }
        if (validouEtq && e.validaIdiomaProduto) {
            auto q = consulta({QStringLiteral("SELECT 1 FROM ZUNDA_VEN.PRODUTO_PCP"),
                               QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQ AND ID_IDIOMA = :IDIOMA")},
                              {{QStringLiteral("SEQ"), Variant::fromDouble(e.sequencialProduto)},
                               {QStringLiteral("IDIOMA"), comoNumero(e.idIdioma)}});
            if (q->IsEmpty())
                Invalidar(tr("Idioma não cadastrado para o produto selecionado!"), 20);
        }
        if (validouEtq && e.validaPesoMinimoMaximo &&
            (e.pesoLiquido < e.pesoMinimo || e.pesoLiquido > e.pesoMaximo))
            Invalidar(tr("Peso inválido!\rDeve estar entre %1 Kg e %2 Kg")
                          .arg(kg(e.pesoMinimo, 3), kg(e.pesoMaximo, 3)),
                      23);
    }
    const double agora = DataHoraServidor();
    if (validouEtq && e.validarDataValidade) {
        auto q = consulta(
            {QStringLiteral("SELECT COALESCE(pm.dias_futuros_estoque, 0)"),
             QStringLiteral("  FROM zunda_mat.material m"),
             QStringLiteral(
                 "  JOIN zunda_mat.parametro_materiais pm ON pm.codigo_almoxarifado = m.codigo_almoxarifado"),
             QStringLiteral(" WHERE m.sequencial_produto = :SEQ")},
            {{QStringLiteral("SEQ"), Variant::fromDouble(e.sequencialProduto)}});
        const int dias = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
        const double maior = std::floor(agora) + dias;
        if (std::floor(e.dataProducao) > maior)
            Invalidar(tr("Data de Produção(%1) inválida!!\r"
                         "A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias "
                         "Futuro Estoque\") é %2.\r"
                         "Altere o parâmetro ou modifique a data de produção na Ordem de Produção.")
                          .arg(dataTexto(e.dataProducao), dataTexto(maior)),
                      20);
    }
    if (validouEtq && e.dataValidade < agora)
        Invalidar(tr("Data de Validade(%1) inválida!!").arg(dataTexto(e.dataValidade)), 20);

    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    if (validouEtq && desossa && e.operacaoProcessoTela != QLatin1String("RE")) {
        auto q = consulta({QStringLiteral("SELECT pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:ID)")},
                          {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
        if (q->Fields(0).AsString() != QLatin1String("Iniciada"))
            Invalidar(tr("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    }
    if (validouEtq && desossa && e.producao == 1) {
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
    if (validouEtq && !e.idRastreioOrigem.isNull() && e.idRastreioOrigem.toDouble() != 0) {
        const TRastreioOrigem r = BuscarRastreioOrigem(e.idRastreioOrigem);
        const double pedido = e.etiquetaRetornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido;
        if (r.unidadeMedida.toUpper() == QLatin1String("KG") && r.saldoProduzir < pedido)
            Invalidar(tr("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade "
                         "Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
                          .arg(kg(r.pesoRecepcionado, 2), kg(r.pesoProduzido, 2),
                               TextoId(r.idOrdemRecebimento), dataTexto(r.dataRecebimento),
                               TextoId(r.idRastreioOrigem)),
                      18);
    }
    if (validouEtq && e.etiquetaRetornoMateriaPrima) {
        auto s = consulta({QStringLiteral("SELECT pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:ID)")},
                          {{QStringLiteral("ID"), comoNumero(e.idTabelaPcp)}});
        if (s->Fields(0).AsString() != QLatin1String("Iniciada")) {
            Invalidar(tr("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
        } else {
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
            if (saldo < e.pesoRetornoMateriaPrima)
                Invalidar(tr("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                             "necessário que exista ao menos %1Kg lançados na Entrada da Produção !")
                              .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                       .toString(e.pesoRetornoMateriaPrima - saldo, 'f', 3)),
                          25);
        }
    }
}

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
    q.SQL().Add(QStringLiteral(
        "  LEFT JOIN zunda_pcp.lote_entrada l ON l.id_rastreio_origem = i.id_recepcao_item_rastreado"));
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
    r.saldoProduzir = r.pesoRecepcionado - r.pesoProduzido;
    r.unidadeMedida = q.Fields(5).AsString();
    return r;
}

void TGeraEtiquetaTesteira::GerarLoteEntrada()
{
    TEtiqueta& e = etiqueta;
    QString erro;
    try {
        db::Database& base = db::Database::ByAlias(dataBaseNameThread);
        // The box's rows are written whole or not at all.
        db::TransactionGuard guarda(base);
        e.idLoteEntradaGerado =
            Variant::fromDouble(ProximoValorSequencia(QStringLiteral("zunda_pcp.sq_lote_entrada")));
        Query q(dataBaseNameThread);
        q.SQL().SetText(QStringLiteral(
            "INSERT INTO zunda_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, "
            "sequencial_produto, peso,\n"
            "  tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade, "
            "tipo_embalagem, tara_total,\n"
            "  reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, "
            "id_idioma,\n"
            "  id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo, "
            "codigo_sif,\n"
            "  id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal, "
            "peso_padrao_real,\n"
            "  id_processo, agruparprocesso, utiliza_processo_producao, qtde_vara, "
            "id_recipiente_industrial,\n"
            "  tara_total_vara, peso_recipiente, id_recepcao_origem, id_rastreio_origem)\n"
            "VALUES (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso,\n"
            "  :tipo_movimento, :especie_movimento, :id_parametro_lote, :data_validade, :quantidade, "
            ":tipo_embalagem,\n"
            "  :tara_total, :reimpressao, :producao, :reprocessamento, :tara_embalagem, :tara_caixa, "
            ":id_tabela_pcp,\n"
            "  :id_idioma, :id_item_tabela_pcp, :data_impressa, :data_abate, :id_lote_anterior, "
            ":data_congelamento,\n"
            "  :sexo, :codigo_sif, :id_local_producao, :id_linha_producao, :id_ordem_venda, :id_pallet,\n"
            "  :nome_terminal, :peso_padrao_real, :id_processo, :agruparprocesso, "
            ":utiliza_processo_producao,\n"
            "  :qtde_vara, :id_recipiente_industrial, :tara_total_vara, :peso_recipiente, "
            ":id_recepcao_origem,\n"
            "  :id_rastreio_origem)"));
        auto p = [&](const char* nome, const Variant& v) { q.ParamByName(QLatin1String(nome)).SetValue(v); };
        auto d = [](double v) { return Variant::fromDouble(v); };
        auto texto = [](const QString& s) {
            return s.isEmpty() ? Variant::null() : Variant::fromWideString(s);
        };
        auto zeroNulo = [](const Variant& v) {
            return v.isNull() || v.toDouble() == 0 ? Variant::null() : comoNumero(v);
        };
        p("id_lote_entrada", e.idLoteEntradaGerado);
        p("numero_caixa", texto(e.numeroCaixa));
        p("data_producao", diaOuNulo(e.dataProducao));
        p("sequencial_produto", d(e.sequencialProduto));
        p("peso", d(e.pesoLiquido));
        p("tipo_movimento", d(e.tipoMovimento));
        p("especie_movimento", texto(e.especieMovimento));
        p("id_parametro_lote", d(e.idParametroLote));
        p("data_validade", diaOuNulo(e.dataValidade));
        p("quantidade", Variant::fromInt(e.qtdPC));
        p("tipo_embalagem",
          e.tipoEmbalagem.isNull() ? Variant::null() : Variant::fromWideString(e.tipoEmbalagem.toString()));
        p("tara_total", d(e.tara));
        p("reimpressao", Variant::fromInt(e.reimpressao));
        p("producao", Variant::fromInt(e.producao));
        p("reprocessamento", Variant::fromInt(e.reprocessamento));
        p("tara_embalagem", d(e.taraEmbalagem));
        p("tara_caixa", d(e.taraCaixa));
        p("id_tabela_pcp", comoNumero(e.idTabelaPcp));
        p("id_idioma", comoNumero(e.idIdioma));
        p("id_item_tabela_pcp", comoNumero(e.idItemTabelaPcp));
        p("data_impressa", diaOuNulo(e.dataImpressa));
        p("data_abate",
          e.dataAbate.isNull() ? Variant::null() : Variant::fromDate(std::floor(e.dataAbate.toDateTime())));
        p("id_lote_anterior", comoNumero(e.idLoteAnteriorRep));
        p("data_congelamento", e.dataCongelamento.isNull()
                                   ? Variant::null()
                                   : Variant::fromDateTime(e.dataCongelamento.toDateTime()));
        p("sexo", e.sexo.isNull() ? Variant::null() : Variant::fromWideString(e.sexo.toString()));
        p("codigo_sif", texto(e.codigoSif));
        p("id_local_producao", comoNumero(e.idLocalProducao));
        p("id_linha_producao", numeroOuNulo(e.idLinhaProducao));
        p("id_ordem_venda", comoNumero(e.idOrdemVenda));
        p("id_pallet", comoNumero(e.idPallet));
        p("nome_terminal", texto(e.nomeTerminal));
        p("peso_padrao_real", numeroOuNulo(e.pesoPadraoReal));
        p("id_processo", numeroOuNulo(e.idProcesso));
        p("agruparprocesso", texto(e.agruparProcesso));
        p("utiliza_processo_producao", Variant::fromInt(e.utilizaProcessoProducao ? 1 : 0));
        p("qtde_vara", d(e.qtdeVara));
        p("id_recipiente_industrial", numeroOuNulo(e.idRecipienteIndustrial));
        p("tara_total_vara", d(e.taraTotalVara));
        p("peso_recipiente", d(e.pesoRecipiente));
        p("id_recepcao_origem", zeroNulo(e.idRecepcaoOrigem));
        p("id_rastreio_origem", zeroNulo(e.idRastreioOrigem));
        q.ExecSQL();

        if (e.reprocessamento == 1) {
            Query r(dataBaseNameThread);
            r.SQL().Add(QStringLiteral(
                "SELECT l.id_lote_entrada, COALESCE(l.codigo_almoxarifado, m.codigo_almoxarifado),"));
            r.SQL().Add(
                QStringLiteral("       l.sequencial_produto, l.numero_caixa, l.data_producao, l.peso,"));
            r.SQL().Add(QStringLiteral("       l.tipo_movimento, l.especie_movimento"));
            r.SQL().Add(QStringLiteral("  FROM zunda_pcp.lote_entrada l"));
            r.SQL().Add(QStringLiteral(
                "  LEFT JOIN zunda_mat.material m ON m.sequencial_produto = l.sequencial_produto"));
            r.SQL().Add(QStringLiteral(" WHERE l.id_lote_entrada = :id"));
            r.ParamByName(QStringLiteral("id")).SetValue(comoNumero(e.idLoteAnteriorRep));
            r.Open();
            if (!r.IsEmpty()) {
                Query u(dataBaseNameThread);
                u.SQL().Add(
                    QStringLiteral("UPDATE zunda_pcp.lote_entrada SET REPROCESSAMENTO = 1, CANCELADO = 1"));
                u.SQL().Add(QStringLiteral(" WHERE id_lote_entrada = :id"));
                u.ParamByName(QStringLiteral("id")).SetValue(r.Fields(0).Value());
                u.ExecSQL();
                Query c(dataBaseNameThread);
                c.SQL().Add(QStringLiteral(
                    "CALL pkg_conta_corrente_lote.incluir(:lote, NULL, :produto, :almox, :caixa,"));
                c.SQL().Add(QStringLiteral("     :data, :peso, :lote, :tipo, :especie, 'S', 0)"));
                c.ParamByName(QStringLiteral("lote")).SetValue(r.Fields(0).Value());
                c.ParamByName(QStringLiteral("produto")).SetValue(r.Fields(2).Value());
                c.ParamByName(QStringLiteral("almox")).SetValue(r.Fields(1).Value());
                c.ParamByName(QStringLiteral("caixa")).SetValue(r.Fields(3).Value());
                c.ParamByName(QStringLiteral("data")).SetValue(r.Fields(4).Value());
                c.ParamByName(QStringLiteral("peso")).SetValue(r.Fields(5).Value());
                c.ParamByName(QStringLiteral("tipo")).SetValue(r.Fields(6).Value());
                c.ParamByName(QStringLiteral("especie")).SetValue(r.Fields(7).Value());
                c.ExecSQL();
            }
        }
        if (Query* internas = e.Q_EtiquetaInterna.data(); internas && internas->Active()) {
            for (internas->First(); !internas->Eof(); internas->Next()) {
                Query u(dataBaseNameThread);
                u.SQL().Add(QStringLiteral("UPDATE ZUNDA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :lote"));
                u.SQL().Add(QStringLiteral(" WHERE ID_ETIQUETA_INTERNA = :id"));
                u.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
                u.ParamByName(QStringLiteral("id"))
                    .SetValue(internas->FieldByName(QStringLiteral("ID")).Value());
                u.ExecSQL();
            }
        }
        if (e.geraProducaoAutomatica) {
            const double id = ProximoValorSequencia(QStringLiteral("zunda_pcp.sq_producao_automatica"));
            const QString plc =
                e.PreEtiquetasLeitura + QLatin1Char('%') +
                QStringLiteral("%1").arg(qint64(e.PreEtiquetaQtdePecas), 2, 10, QLatin1Char('0')) +
                QLatin1Char('%') + QString::number(e.pesoLiquido * 1000, 'g', 15) + QLatin1Char('g');
            Query a(dataBaseNameThread);
            a.SQL().Add(QStringLiteral(
                "insert into zunda_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"));
            a.SQL().Add(QStringLiteral(
                "  id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao,"));
            a.SQL().Add(QStringLiteral("  string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)"));
            a.SQL().Add(QStringLiteral(
                "values (:id, :linha, :pre, :lote, :data, LOCALTIMESTAMP, current_user, :plc,"));
            a.SQL().Add(QStringLiteral("  'Gerado Lote Entrada (Saída de Produção)', :op, 0)"));
            a.ParamByName(QStringLiteral("id")).SetAsFloat(id);
            a.ParamByName(QStringLiteral("linha")).SetValue(numeroOuNulo(e.idLinhaProducao));
            a.ParamByName(QStringLiteral("pre")).SetAsFloat(e.PreEtiquetaID);
            a.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
            a.ParamByName(QStringLiteral("data")).SetValue(diaOuNulo(e.dataProducao));
            a.ParamByName(QStringLiteral("plc")).SetAsString(plc);
            a.ParamByName(QStringLiteral("op")).SetValue(comoNumero(e.idTabelaPcp));
            a.ExecSQL();
        }
        guarda.commit();
    } catch (const std::exception& err) {
        erro = QString::fromUtf8(err.what());
    }
    // Refreshed outside the bracket: the screen is never called while the connection is held.
    if (Query* internas = e.Q_EtiquetaInterna.data(); erro.isEmpty() && internas && internas->Active())
        ReabrirConsulta(e.Q_EtiquetaInterna);
    if (!erro.isEmpty()) {
        static const char* const texto = QT_TR_NOOP("Problemas ao gerar Etiqueta Testeira! \r");
        Mensagem(tr(texto) + erro, 12);
        // The undo record keeps the system's own text, whatever the workstation's language.
        DesfazerEtiqueta(QStringLiteral("05-") + QString::fromUtf8(texto) + erro);
        throw Abortar{};
    }
}

void TGeraEtiquetaTesteira::AtualizarLoteAbate()
{
    TEtiqueta& e = etiqueta;
    if (!validouEtq)
        return;
    QString erro;
    try {
        for (const TLoteAbate& l : e.listaLoteAbate) {
            Query q(dataBaseNameThread);
            q.SQL().Add(QStringLiteral("INSERT INTO zunda_pcp.lote_entrada_lote_abate"));
            q.SQL().Add(QStringLiteral(
                "       (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)"));
            q.SQL().Add(QStringLiteral(
                "VALUES (nextval('ZUNDA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE'), :lote, :abate, :pecas)"));
            q.SQL().Add(QStringLiteral("ON CONFLICT (id_lote_entrada, id_lote_abate) DO UPDATE"));
            q.SQL().Add(
                QStringLiteral("   SET quantidade_peca = zunda_pcp.lote_entrada_lote_abate.quantidade_peca + "
                               "EXCLUDED.quantidade_peca"));
            q.ParamByName(QStringLiteral("lote")).SetValue(e.idLoteEntradaGerado);
            q.ParamByName(QStringLiteral("abate")).SetValue(comoNumero(l.idLoteAbate));
            q.ParamByName(QStringLiteral("pecas")).SetValue(comoNumero(l.quantidadePeca));
            q.ExecSQL();
        }
    } catch (const std::exception& err) {
        erro = QString::fromUtf8(err.what());
    }
    e.listaLoteAbate.clear();
    if (!erro.isEmpty()) {
        static const char* const texto = QT_TR_NOOP("Problemas ao gerar Etiqueta Testeira! \r");
        Mensagem(tr(texto) + erro, 12);
        // The undo record keeps the system's own text, whatever the workstation's language.
        DesfazerEtiqueta(QStringLiteral("06-") + QString::fromUtf8(texto) + erro);
        throw Abortar{};
    }
}

bool TGeraEtiquetaTesteira::AtualizarPrateleira()
{
    try {
        Query q(dataBaseNameThread);
        // Positions of the shelves of the kind: the product's shelves ("P") or the loose ones ("A").
        // When the last position of some shelf is taken, the lowest free position; else the free position
        // right after the highest taken one. Locked so two workstations never take the same position.
        q.SQL().SetText(QStringLiteral(
            "WITH pos AS (\n"
            "  SELECT i.id_item_prateleira, i.ordem, i.id_lote_entrada, p.corredor, p.numero_prateleira,\n"
            "         i.ordem = max(i.ordem) OVER (PARTITION BY i.id_prateleira) ultima\n"
            "    FROM zunda_pcp.item_prateleira i\n"
            "    JOIN zunda_pcp.prateleira p ON p.id_prateleira = i.id_prateleira\n"
            "   WHERE p.tipo_prateleira = :tipo_prateleira\n"
            "     AND ((:tipo_prateleira = 'P' AND p.sequencial_produto = :sequencial_produto)\n"
            "       OR (:tipo_prateleira = 'A' AND p.sequencial_produto IS NULL))),\n"
            "escolha AS (\n"
            "  SELECT id_item_prateleira FROM pos\n"
            "   WHERE id_lote_entrada IS NULL\n"
            "     AND (EXISTS (SELECT 1 FROM pos o WHERE o.ultima AND o.id_lote_entrada IS NOT NULL)\n"
            "          OR ordem > COALESCE((SELECT max(ordem) FROM pos WHERE id_lote_entrada IS NOT NULL), "
            "0))\n"
            "   ORDER BY ordem, corredor, numero_prateleira LIMIT 1)\n"
            "UPDATE zunda_pcp.item_prateleira i\n"
            "   SET id_lote_entrada = (SELECT max(id_lote_entrada) FROM zunda_pcp.lote_entrada\n"
            "                           WHERE numero_caixa = :numero_caixa)\n"
            "  FROM escolha e\n"
            " WHERE i.id_item_prateleira = e.id_item_prateleira AND i.id_lote_entrada IS NULL"));
        q.ParamByName(QStringLiteral("tipo_prateleira")).SetAsString(etiqueta.tipoPrateleira);
        q.ParamByName(QStringLiteral("sequencial_produto")).SetAsFloat(etiqueta.sequencialProduto);
        q.ParamByName(QStringLiteral("numero_caixa")).SetAsString(etiqueta.numeroCaixa);
        q.ExecSQL();
        return true;
    } catch (const std::exception& err) {
        DesfazerEtiqueta(QStringLiteral("01-") + QString::fromUtf8(err.what()));
        return false;
    }
}

} // namespace zunda::labels
