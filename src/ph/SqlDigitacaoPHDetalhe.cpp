#include "ph/SqlDigitacaoPHDetalhe.h"

namespace SqlDigitacaoPHDetalhe {

namespace {

// The selection of the items with the final provenance given (side 1 procedencia_final, side 2 falling
// back to the record's single provenance), in one place for the full read and the read of changed rows.
QStringList selecao(const QString& procedencia)
{
    return {
        QStringLiteral(
            "select /*PRG# 8011*/ h.ID_HIST_ABERTURA_CAMARA_ITEM, h.ID_HISTORICO_ABERTURA_CAMARA,"),
        QStringLiteral("       h.ID_REGISTRO_ABATE, h.ID_DESTINO_ABATE, h.VALOR_PH, h.BANDA, "
                       "h.RESULTADO_CLASSIFICACAO,"),
        QStringLiteral(
            "       h.DESCLASSIFICADO_PH, h.PESO_BRUTO, h.PESO_LIQUIDO, h.TARA, h.ID_TABELA_PCP_TENDAL,"),
        QStringLiteral(
            "       h.USUARIO_PESAGEM, h.TIPO_PESAGEM, h.QUEBRA_MANUAL, h.USUARIO_BAIXA, h.DATA_BAIXA,"),
        QStringLiteral("       SUBSTR(H.JUSTIFICATIVA, 1, 500) JUSTIFICATIVA, h.nome_terminal,"),
        QStringLiteral("       COALESCE(H.CONFERIR_PESAGEM, 0) CONFERIR_PESAGEM, h.versao,"),
        QStringLiteral(
            "       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||h.banda "
            "lote_seq_banda,"),
        QStringLiteral(
            "       d.numero_dia, dt.sigla status, r.resultado_classificacao resultado_classificacao_abate,"),
        QStringLiteral("       COALESCE(dr.desclassifica_ph, dt.desclassifica_ph) desclassifica_ph,"),
        QStringLiteral("       COALESCE(dr.limite_ph, dt.limite_ph) limite_ph,"),
        QStringLiteral("       COALESCE(dr.sigla, dt.sigla) sigla_destino,"),
        QStringLiteral(
            "       r.data_abate, r.codigo_empresa, r.cracha, r.id_carcaca_pesagem, 0 selecionado,"),
        QStringLiteral("       CASE WHEN h.banda = 1 THEN cp.peso1 ELSE cp.peso2 END peso_abate,"),
        // The moment of slaughter: the carcass's hot weighing at the end of the line.
        QStringLiteral("       cp.data_pesagem data_hora_abate"),
        QStringLiteral("  from ZUNDA_PEC.Historico_Abertura_Camara_Item h"),
        QStringLiteral("  join zunda_pec.registro_abate r on r.id_registro_abate = h.id_registro_abate"),
        QStringLiteral("  join zunda_pec.lote_abate l on l.id_lote_abate = r.id_lote_abate"),
        QStringLiteral("  left join zunda_pec.dia d on d.id_dia = r.id_dia"),
        QStringLiteral("  left join zunda_pec.destino_abate dt on dt.id_destino_abate = h.id_destino_abate"),
        QStringLiteral(
            "  left join zunda_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = r.id_carcaca_pesagem"),
        QStringLiteral("  left join zunda_pec.destino_abate dr on dr.id_destino_abate = %1").arg(procedencia),
        QStringLiteral(" where h.id_historico_abertura_camara = :id_historico_abertura_camara"),
    };
}

// The same selection of given items only (no condition on the chamber, which the items imply).
QStringList selecaoDosItens(const QString& procedencia, const QString& itens)
{
    QStringList s = selecao(procedencia);
    s.last() = QStringLiteral(" where h.id_hist_abertura_camara_item = ANY (%1)").arg(itens);
    return s;
}

const QString kProcedencia1 = QStringLiteral("r.procedencia_final");
const QString kProcedencia2 = QStringLiteral("COALESCE(r.procedencia_final_b, r.procedencia_final)");

} // namespace

QStringList itens(bool alterados)
{
    // Shrink of a weighed side against its slaughter weight (%), for the screen only.
    QStringList s{QStringLiteral("select x.*,")};
    // The oldest transaction still running when the changed rows are read: the next read starts there.
    if (alterados)
        s << QStringLiteral("       pg_snapshot_xmin(pg_current_snapshot())::text horizonte_transacao,");
    s << QStringLiteral("       CASE WHEN x.peso_liquido > 0 AND x.peso_abate > 0")
      << QStringLiteral(
             "            THEN round((1 - x.peso_liquido / x.peso_abate) * 100, 2) END quebra_resfriamento")
      << QStringLiteral("  from (");
    if (alterados) {
        // A few rows after each reading: one selection for both sides (the provenance of each side
        // chosen by a CASE). A changed item changes its record's classification, which both sides show:
        // the changed records are read first, then the keys of both their sides in the chamber, then
        // the rows by their primary key. Each step goes by an index whatever the planner's statistics
        // say about the chamber (a chamber's items are new when it is weighed, and a condition on the
        // chamber read the whole chamber for two rows), so the plan made once for any values, which the
        // screen keeps on its connection, is as good as one made for the values of each read.
        s << selecaoDosItens(
            QStringLiteral("CASE WHEN h.banda = 1 THEN %1 ELSE %2 END").arg(kProcedencia1, kProcedencia2),
            QStringLiteral("ARRAY(select o.id_hist_abertura_camara_item"
                           " from zunda_pec.historico_abertura_camara_item o"
                           " where o.id_historico_abertura_camara = :id_historico_abertura_camara"
                           " and o.id_registro_abate = ANY (ARRAY(select v.id_registro_abate"
                           " from zunda_pec.historico_abertura_camara_item v"
                           " where v.id_historico_abertura_camara = :id_historico_abertura_camara"
                           " and v.transacao_versao >= CAST(:transacao AS xid8))))"));
        s << QStringLiteral("   and h.banda in (1, 2)");
        s << QStringLiteral(") x");
        return s;
    }
    s << selecao(kProcedencia1) << QStringLiteral("   and h.banda = 1");
    s << QStringLiteral("union all");
    s << selecao(kProcedencia2) << QStringLiteral("   and h.banda = 2");
    s << QStringLiteral(") x");
    s << QStringLiteral("order by lote_seq_banda, status");
    return s;
}

QStringList horizonteTransacao()
{
    return {QStringLiteral("select pg_snapshot_xmin(pg_current_snapshot())::text")};
}

QStringList itensDoRegistro()
{
    QStringList s{QStringLiteral("select x.*,")};
    s << QStringLiteral("       CASE WHEN x.peso_liquido > 0 AND x.peso_abate > 0")
      << QStringLiteral(
             "            THEN round((1 - x.peso_liquido / x.peso_abate) * 100, 2) END quebra_resfriamento")
      << QStringLiteral("  from (");
    s << selecao(
        QStringLiteral("CASE WHEN h.banda = 1 THEN %1 ELSE %2 END").arg(kProcedencia1, kProcedencia2));
    s << QStringLiteral("   and h.banda in (1, 2)");
    s << QStringLiteral("   and h.id_registro_abate = :id_registro_abate");
    s << QStringLiteral(") x");
    return s;
}

QStringList modificaItem(const QStringList& colunas)
{
    QStringList s{QStringLiteral("update /*PRG# 8011*/ zunda_pec.Historico_Abertura_Camara_Item")};
    for (int i = 0; i < colunas.size(); ++i)
        s << QStringLiteral("%1 %2 = :%2")
                 .arg(i == 0 ? QStringLiteral("   set") : QStringLiteral("      ,"), colunas[i]);
    s << QStringLiteral(" where ID_HIST_ABERTURA_CAMARA_ITEM = :OLD_ID_HIST_ABERTURA_CAMARA_ITEM");
    for (const QString& c : colunas) {
        // A moment as the screen reads it, to the millisecond: one another program wrote with
        // microseconds still matches what the screen shows of it.
        if (c.compare(QLatin1String("DATA_BAIXA"), Qt::CaseInsensitive) == 0)
            s << QStringLiteral(
                     "   and (date_trunc('milliseconds', %1) IS NOT DISTINCT FROM CAST(:OLD_%1 AS timestamp)"
                     " OR date_trunc('milliseconds', %1) IS NOT DISTINCT FROM CAST(:%1 AS timestamp))")
                     .arg(c);
        else
            s << QStringLiteral("   and (%1 IS NOT DISTINCT FROM :OLD_%1 OR %1 IS NOT DISTINCT FROM :%1)")
                     .arg(c);
    }
    return s;
}

QStringList parametroGado()
{
    return {
        QStringLiteral("select /*PRG# 7184*/ p.exibir_media_pesagem_carcaca Media, p.tara_pesagem_carcaca,"),
        QStringLiteral(
            "       p.codigo_almoxarifado_padrao, p.codigo_tipo_movimentacao, p.utiliza_end_class_final,"),
        QStringLiteral("       p.grava_dados_porta, p.imprime_romaneio_final, p.aguarda_estabilizacao,"),
        QStringLiteral(
            "       p.etq_abate_sem_rastreabilidade, p.porta_impressao_etq_abate, p.id_layout_etq_abate,"),
        QStringLiteral("       p.quando_imp_etq_carcaca_abate, p.perc_desconto_acerto_preco,"),
        QStringLiteral("       p.utiliza_desconto_default_preco,"),
        QStringLiteral(
            "       case when COALESCE(p.QUANTIDADE_ETIQUETAS,0) = 0 then 1 else p.QUANTIDADE_ETIQUETAS end"
            " QUANTIDADE_ETIQUETAS,"),
        QStringLiteral("       p.LAYOUT_ETIQUETA_CLASSIFICACAO, p.utiliza_desclassificacao_banda,"),
        QStringLiteral("       p.local_imp_etq_rastreabilidade, COALESCE(l.novo_layout,0) novo_layout, "
                       "p.digita_ph_coletor"),
        QStringLiteral("  from zunda_pec.parametros p"),
        QStringLiteral(
            "  left join zunda_ven.layout_exp l on l.id_layout_exp = p.layout_etiqueta_classificacao"),
        QStringLiteral(" where p.codigo_empresa = :codigo_empresa"),
    };
}

QStringList taraGrupoEspecie()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ t.tara"),
        QStringLiteral(
            "  from zunda_pec.registro_abate r, zunda_pec.especie_gado e, zunda_pec.tara_grupo_especie t"),
        QStringLiteral(" where r.id_registro_abate = :p_id_registro_abate"),
        QStringLiteral("   and e.id_especie_gado = r.id_especie"),
        QStringLiteral("   and t.id_grupo_especie = e.id_grupo_especie"),
        QStringLiteral("   and t.codigo_empresa = r.codigo_empresa"),
    };
}

QStringList validaRegistroExpedidos()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ le.expedido, le.cancelado"),
        QStringLiteral("  from zunda_pec.historico_abertura_camara_item i, zunda_pcp.lote_entrada le,"
                       " zunda_pcp.quarteio q"),
        QStringLiteral(" where i.id_registro_abate = q.id_registro_abate"),
        QStringLiteral("   and le.id_lote_entrada  = q.id_lote_entrada"),
        QStringLiteral("   and q.banda = i.banda"),
        QStringLiteral("   and i.id_historico_abertura_camara = :id_historico_abertura_camara"),
        QStringLiteral("   and i.id_hist_abertura_camara_item = CASE WHEN :id_hist_abertura_camara_item = 0"
                       " THEN i.id_hist_abertura_camara_item ELSE :id_hist_abertura_camara_item END"),
    };
}

QStringList phArmazenado()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ valor_ph"),
        QStringLiteral("  from zunda_pec.historico_abertura_camara_item"),
        QStringLiteral(" where id_registro_abate = :id_registro_abate"),
        QStringLiteral("   and banda = :banda"),
    };
}

QStringList conferirOutraBanda()
{
    return {
        QStringLiteral("update /*PRG# 8011*/ zunda_pec.historico_abertura_camara_item set CONFERIR_PESAGEM = "
                       ":CONFERIR_PESAGEM "),
        QStringLiteral(" where id_registro_abate = :id_registro_abate"),
        QStringLiteral("   and banda <> :banda"),
    };
}

QStringList historicoAnomalia()
{
    return {
        QStringLiteral(
            "select /*PRG# 8011*/ h.id_historico_anomalia, h.id_registro_abate, h.motivo_desclassificacao,"),
        QStringLiteral("       h.resultado_classificacao, h.ponto_controle,"),
        QStringLiteral(
            "       CASE h.ponto_controle WHEN 'CUR' THEN 'CURRAL' WHEN 'CAL' THEN 'CALHA SANGRIA'"),
        QStringLiteral(
            "            WHEN 'CRO' THEN 'CRONOLOGIA' WHEN 'DIF' THEN 'DIF' WHEN 'FIN' THEN 'CLAS. FINAL'"),
        QStringLiteral(
            "            WHEN 'PH' THEN 'pH' WHEN 'CAM' THEN 'CÂMARA' END descricao_ponto_controle,"),
        QStringLiteral("       h.banda, h.manual"),
        QStringLiteral("  from zunda_pec.historico_anomalia h"),
        QStringLiteral("  join zunda_pec.registro_abate r on r.id_registro_abate = h.id_registro_abate"),
        QStringLiteral(" where h.manual = 1"),
        QStringLiteral("   and h.id_registro_abate = :id_registro_abate"),
        QStringLiteral(
            "   and h.banda                    = CASE WHEN :banda = 'AB' THEN h.banda ELSE :banda END"),
    };
}

QStringList pesquisaInspetor()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ c.codigo_entidade \"Código\", c.nome \"Funcionario\""),
        QStringLiteral("  from zunda_ven.entidade c"),
        QStringLiteral("  join zunda_rh.funcionario f on c.id_entidade = f.Id_Entidade"),
    };
}

QStringList pesquisaCamara()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ c.codigo_camara \"Código\", c.descricao \"Descrição\""),
        QStringLiteral("  from zunda_mat.camara c"),
    };
}

QStringList linhaProducao()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ l.codigo_empresa, pc.bloqueia_quarteio_pesagem_conf"),
        QStringLiteral("  from zunda_pcp.linha_producao l"),
        QStringLiteral("  left join zunda_pcp.parametros pc on pc.codigo_empresa = l.codigo_empresa"),
        QStringLiteral(" where l.id_linha_producao = :id_linha_producao"),
    };
}

} // namespace SqlDigitacaoPHDetalhe
