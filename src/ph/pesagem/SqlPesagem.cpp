/*
 * Supplies the SQL of the weighing screens as lists of lines; nothing is executed here. The caller
 * binds the named parameters and reads the columns by the names or positions given here, so
 * renaming or reordering either affects the callers. The test for a running rail order is one
 * shared fragment in the two line queries and is written out again in opTendalAtiva().
 */
#include "ph/pesagem/SqlPesagem.h"

namespace SqlPesagem {

namespace {

// The line has a rail order running: started ("A") and not ended.
const char* const ordemAtiva = "            FROM ZUNDA_PCP.HISTORICO_HORAS_TABELA_PCP H"
                               "            JOIN ZUNDA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = H.ID_TABELA_PCP"
                               "           WHERE T.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO"
                               "             AND T.ORIGEM = 'T' AND H.SITUACAO = 'A' AND H.DATA_FIM IS NULL)";

} // namespace

// Lists the active rail lines of a company that the database user is assigned to. ORDEM is 1 for a
// line with a running order and 2 otherwise, so a running line "B" comes before an idle line "A".
QStringList linha()
{
    return {
        QStringLiteral(
            "SELECT /*PRG# 8011*/ L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO, L.CODIGO_FABRICA,"),
        QStringLiteral("       L.CODIGO_ALMOXARIFADO_PRODUCAO, L.ID_ENDERECO_ALMOXARIFADO,"),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1") + QLatin1String(ordemAtiva) +
            QStringLiteral(" THEN 1 ELSE 2 END ORDEM"),
        QStringLiteral("  FROM ZUNDA_PCP.LINHA_PRODUCAO L"),
        QStringLiteral(" WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND L.ATIVA = 1"),
        QStringLiteral("   AND L.TIPO_PROCESSO = 'T'"),
        QStringLiteral("   AND ZUNDA.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM ZUNDA_PCP.USUARIO_LINHA_PRODUCAO U"),
        QStringLiteral("                WHERE U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO"),
        QStringLiteral("                  AND U.USUARIO = TRIM(USER))"),
        QStringLiteral(" ORDER BY ORDEM, L.DESCRICAO"),
    };
}

// The first row is the line to preselect: one with a running order if there is any, and the lowest
// id among equals. Unlike linha(), it filters neither on ATIVA nor on the user's assigned lines.
QStringList linhaPadrao()
{
    return {
        QStringLiteral("SELECT /*PRG# 8011*/ L.ID_LINHA_PRODUCAO,"),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1") + QLatin1String(ordemAtiva) +
            QStringLiteral(" THEN 1 ELSE 2 END ORDEM"),
        QStringLiteral("  FROM ZUNDA_PCP.LINHA_PRODUCAO L"),
        QStringLiteral(" WHERE L.CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral("   AND L.TIPO_PROCESSO = 'T'"),
        QStringLiteral("   AND ZUNDA.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1"),
        QStringLiteral(" ORDER BY ORDEM, L.ID_LINHA_PRODUCAO"),
    };
}

// An order can have several open history rows, which distinct folds into one. Its conditions must
// stay equal to those of the shared fragment; otherwise a line could be sorted as running while
// LinhaTendal::ordemAtiva() finds no order for it.
QStringList opTendalAtiva()
{
    return {
        QStringLiteral(" SELECT /*PRG# 8011*/ distinct h.id_tabela_pcp"),
        QStringLiteral("   from zunda_pcp.historico_horas_tabela_pcp h,"),
        QStringLiteral("        zunda_pcp.tabela_pcp t"),
        QStringLiteral("  where t.id_tabela_pcp = h.id_tabela_pcp"),
        QStringLiteral("    and t.origem = 'T'"),
        QStringLiteral("    and h.situacao = 'A'"),
        QStringLiteral("    and t.id_linha_producao = :id_linha_producao"),
        QStringLiteral("    and h.data_fim is null"),
    };
}

// Gives one row per scale set up for the workstation, the highest PADRAO first and then the lowest
// item id. The left joins keep a workstation that has parameters but no scale: its row carries
// item id 0 and ROTINA 'F'. No row at all means the workstation has no parameters in this company.
QStringList parametroBalanca()
{
    return {
        QStringLiteral("SELECT /*PRG# 8011*/ P.*, B.NOME_MODELO_BALANCA, COALESCE(B.ROTINA, 'F') ROTINA,"),
        QStringLiteral("       COALESCE(PBI.ID_PARAMETRO_BALANCA_ITEM, 0) ID_PARAMETRO_BALANCA_ITEM"),
        QStringLiteral("  FROM ZUNDA_PCP.PARAMETRO_BALANCA P"),
        QStringLiteral("  LEFT JOIN ZUNDA_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = "
                       "P.ID_PARAMETRO_BALANCA"),
        QStringLiteral("  LEFT JOIN ZUNDA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral("   AND P.ESTACAO = :ESTACAO"),
        QStringLiteral(" ORDER BY PBI.PADRAO DESC, PBI.ID_PARAMETRO_BALANCA_ITEM"),
    };
}

// Inner joins here: a workstation without antennas gives no row. The filter is the workstation
// name alone, without a company, and its parameter is called NOME_ESTACAO where parametroBalanca()
// uses ESTACAO.
QStringList antena()
{
    return {
        QStringLiteral("SELECT /*PRG# 8011*/ A.DESCRICAO, PA.ID_ANTENA_RFID, PA.PADRAO"),
        QStringLiteral("  FROM ZUNDA_PCP.PARAMETRO_BALANCA_RFID PA"),
        QStringLiteral("  JOIN ZUNDA_PCP.ANTENA_RFID A ON A.ID_ANTENA_RFID = PA.ID_ANTENA_RFID"),
        QStringLiteral(
            "  JOIN ZUNDA_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PA.ID_PARAMETRO_BALANCA"),
        QStringLiteral(" WHERE P.ESTACAO = :NOME_ESTACAO"),
        QStringLiteral(" ORDER BY PA.PADRAO DESC, PA.ID_ANTENA_RFID"),
    };
}

// The arguments go to the procedure by position; the placeholder names serve only for binding.
// Gross, net and tare are all plain numbers, so swapping two of them would raise no type error and
// store wrong weights.
QStringList gravaPesagem()
{
    return {
        QStringLiteral(
            "CALL /*PRG# 8011*/ pkg_quarteio.gera_quarteio_aut_abert_camara(:id_hist_abertura_camara_item,"),
        QStringLiteral("     :peso_bruto, :peso_liquido, :tara, :id_registro_abate, :banda)"),
    };
}

// The side selects the column: banda 2 reads peso2. Any other value than 1 or 2 falls through the
// CASE and gives null, as an empty weight does. A slaughter record without a carcass weighing
// gives no row, which lets the caller tell the two apart.
QStringList pesoAbate()
{
    return {
        QStringLiteral("SELECT /*PRG# 8011*/ CASE WHEN :banda = 1 THEN   "),
        QStringLiteral("              c.peso1              "),
        QStringLiteral("            WHEN :banda = 2 THEN   "),
        QStringLiteral("              c.peso2              "),
        QStringLiteral("       END peso_abate              "),
        QStringLiteral("  FROM zunda_pec.carcaca_pesagem c"),
        QStringLiteral("  JOIN zunda_pec.registro_abate r ON r.id_carcaca_pesagem = c.id_carcaca_pesagem"),
        QStringLiteral(" WHERE r.id_registro_abate = :id_registro_abate"),
    };
}

// An unknown login gives no row rather than a refusal value, so the caller has to treat an empty
// result as no permission.
QStringList permiteBaixaManual()
{
    return {
        QStringLiteral("SELECT /*PRG #7843*/ PERMITE_BAIXA_CARCACA_MANUAL"),
        QStringLiteral("  FROM ZUNDA_RH.FUNCIONARIO"),
        QStringLiteral(" WHERE USERNAME = :USUARIO"),
    };
}

} // namespace SqlPesagem
