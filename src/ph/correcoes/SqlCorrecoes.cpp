/*
 * Builds the text of the correction statements and nothing else: no connection, no execution, no
 * state between calls. Each function returns a fresh list of lines that the caller loads into a
 * query, binds by the parameter names in the text and runs. Reading statements select directly
 * from the tables, while classification, reversal and write-off hand the work to server routines.
 * Renaming a parameter or a result column here therefore means changing the code that binds or
 * reads it.
 */
#include "ph/correcoes/SqlCorrecoes.h"

namespace SqlCorrecoes {

// A null m.ativo counts as active. The subquery compares :banda exactly, so asking for 'A' leaves
// out the motives stored under 'A' but not those stored under 'AB'.
QStringList motivosDesclassificacao(bool camara, bool ph)
{
    QStringList s{
        QStringLiteral("select /*PRG# 8011*/ m.sigla \"Motivo\", m.descricao \"Descrição\""),
        QStringLiteral("  from zunda_pec.motivo_desclassificacao m"),
        QStringLiteral(" where COALESCE(m.ativo, 1) = 1"),
        QStringLiteral("   and not exists (select 1 from zunda_pec.historico_anomalia h"),
        QStringLiteral("                    where h.motivo_desclassificacao = m.sigla"),
        QStringLiteral("                      and h.id_registro_abate = :id_registro_abate"),
        QStringLiteral("                      and h.banda = :banda)"),
    };
    // The optional conditions are appended after the closed subquery and belong to the outer
    // where. With both flags set, a motive has to be visible at both points; with neither, every
    // active motive not yet recorded is listed.
    if (camara)
        s << QStringLiteral("   and m.visib_camara = 1");
    if (ph)
        s << QStringLiteral("   and m.visib_PH = 1");
    return s;
}

// Selects by the anomaly's own key, so an id that no longer exists deletes no row and raises no
// error. The pH classification is not touched here; classificaPH is a separate statement.
QStringList excluiAnomalia()
{
    return {
        QStringLiteral("delete /*PRG# 8011*/ from zunda_pec.historico_anomalia h"),
        QStringLiteral(" where h.id_historico_anomalia = :id_historico_anomalia"),
    };
}

// The side goes in as a number here, whereas the anomaly motives are looked up by letters, so the
// caller has to convert between the two forms.
QStringList classificaPH()
{
    return {
        QStringLiteral("CALL /*PRG# 8011*/ pkg_registro_abate.classifica_ph(:id_registro_abate, :banda)"),
    };
}

// The key is a parameter like the others: the statement does not generate it, and the caller must
// have obtained one before running it. The parameters carry the names of the columns they fill.
QStringList insereAnomalia()
{
    return {
        QStringLiteral("insert /*PRG# 8011*/ into zunda_pec.historico_anomalia"),
        QStringLiteral("  (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO, "
                       "RESULTADO_CLASSIFICACAO,"),
        QStringLiteral("   PONTO_CONTROLE, BANDA, MANUAL)"),
        QStringLiteral("values (:ID_HISTORICO_ANOMALIA, :ID_REGISTRO_ABATE, :MOTIVO_DESCLASSIFICACAO, "
                       ":RESULTADO_CLASSIFICACAO,"),
        QStringLiteral("   :PONTO_CONTROLE, :BANDA, :MANUAL)"),
    };
}

// The answer lies in whether a row comes back, not in how many: union all keeps duplicates, so two
// quarters in force and one check give three rows of 1. No row means neither exists. Reversed
// quarters do not count, and the side is not considered.
QStringList validaCarcacaQuarteada()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ 1 possui_quarteio from zunda_pcp.quarteio q"),
        QStringLiteral(" where q.id_registro_abate = :id_registro_abate and q.data_estorno is null"),
        QStringLiteral("union all"),
        QStringLiteral("select 1 possui_quarteio from zunda_pec.carcaca_pesagem_conferencia c"),
        QStringLiteral(" where c.id_registro_abate = :id_registro_abate"),
    };
}

// The maximum is taken before the chamber history is checked. If the operator's quarter 120 is in
// this history and a later 125 in another, the result is empty; it does not fall back to 120.
QStringList ultimaPesagem()
{
    // The operator's most recent quarter in force of a chamber-opening weighing, when it belongs to this
    // chamber history.
    return {
        QStringLiteral("SELECT /*PRG# 8011*/ Q.ID_REGISTRO_ABATE, Q.BANDA"),
        QStringLiteral("  FROM ZUNDA_PCP.QUARTEIO Q"),
        QStringLiteral("  LEFT JOIN ZUNDA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA"),
        QStringLiteral(" WHERE Q.ID_QUARTEIO = (SELECT MAX(U.ID_QUARTEIO) FROM ZUNDA_PCP.QUARTEIO U"),
        QStringLiteral("                         WHERE U.USUARIO_CRIACAO = USER"),
        QStringLiteral("                           AND U.DATA_ESTORNO IS NULL"),
        QStringLiteral("                           AND U.ORIGEM IN ('H'))"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM ZUNDA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM H"),
        QStringLiteral(
            "                WHERE H.ID_HIST_ABERTURA_CAMARA_ITEM = Q.ID_HIST_ABERTURA_CAMARA_ITEM"),
        QStringLiteral(
            "                  AND H.ID_HISTORICO_ABERTURA_CAMARA = :id_historico_abertura_camara)"),
    };
}

// The entry lot is a left join, and its three conditions also hold when it is missing, so a side
// without one still gets its label, with null lot fields. The cancelled flag is returned rather
// than filtered, which leaves that decision to the reader of the row. A side with no deboning
// weighing gives 0 in etq_lida_desossa.
QStringList etiqueta()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ distinct r.id_registro_abate numero_caixa,"),
        QStringLiteral("       to_char(p.codigo_produto, 'FM00000') codigo_produto, p.descricao,"),
        QStringLiteral("       pl.numero_lote, l.data_producao, 1 quantidade,"),
        QStringLiteral("       hi.peso_bruto, hi.peso_liquido, hi.tara tara_total, l.usuario_criacao,"),
        QStringLiteral("       q.banda, q.origem, l.cancelado, l.id_tabela_pcp, r.id_registro_abate,"),
        QStringLiteral("       COALESCE(pd.id_pesagem_desossa, 0) etq_lida_desossa"),
        QStringLiteral("  from zunda_pcp.quarteio q"),
        QStringLiteral("  join zunda_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate"),
        QStringLiteral("  join zunda_pec.especie_gado e on e.id_especie_gado = r.id_especie"),
        QStringLiteral("  join zunda_ven.produto p on p.sequencial_produto = e.sequencial_produto"),
        QStringLiteral("  join zunda_pec.historico_abertura_camara_item hi"),
        QStringLiteral("    on hi.id_hist_abertura_camara_item = q.id_hist_abertura_camara_item"),
        QStringLiteral("  left join zunda_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"),
        QStringLiteral(
            "  left join zunda_pcp.parametro_lote pl on pl.id_parametro_lote = l.id_parametro_lote"),
        QStringLiteral("  left join zunda_pec.pesagem_desossa pd on pd.id_lote_entrada = l.id_lote_entrada"),
        QStringLiteral(" where q.data_estorno is null"),
        QStringLiteral("   and q.id_registro_abate = :id_registro_abate"),
        QStringLiteral("   and q.banda = :banda"),
        QStringLiteral("   and hi.id_historico_abertura_camara = :id_historico_abertura_camara"),
        QStringLiteral("   and COALESCE(l.expedido, 0) = 0"),
        QStringLiteral("   and l.id_gancheira is null"),
        QStringLiteral("   and l.id_item_pedido_lote is null"),
    };
}

// The text contains no commit, so ending the transaction is up to the code that runs it.
QStringList estorno()
{
    return {
        QStringLiteral("CALL /*PRG# 8011*/ pkg_quarteio.estorna_quart_aut_abert_camara(:id_registro_abate, "
                       ":banda)"),
    };
}

// The routine is called in the from clause because it returns rows, which are read like those of a
// table. The casts fix the type of each parameter, so a null is typed as well and the server can
// match the function's signature. A :lados text that is not valid JSON fails in its cast, before
// the routine starts.
QStringList baixaManual()
{
    return {
        QStringLiteral("select /*PRG# 8011*/ b.id_hist_abertura_camara_item, b.situacao, b.motivo"),
        QStringLiteral("  from pkg_historico_abertura_camara.baixa_manual(cast(:lados as jsonb),"),
        QStringLiteral("       cast(:percentual as double precision), cast(:tara as double precision),"),
        QStringLiteral("       cast(:id_tabela_pcp as double precision), cast(:nome_terminal as text),"),
        QStringLiteral("       cast(:justificativa as text)) b"),
    };
}

} // namespace SqlCorrecoes
