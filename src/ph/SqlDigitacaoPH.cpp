/*
 * Returns the SQL text for listing, updating, generating, checking and printing chamber histories.
 * Nothing is run here; the caller binds the named parameters each text contains. Both ways of
 * opening a history build on kHistoricoColunas, which ends at its joins so that each function can
 * append its own where clause. Updates come in two forms, one setting a fixed column list by key
 * and one limited to named columns that also checks the stored values. The printing statements
 * depend on rows already in zunda.clausula_in and on the :preenchido switch.
 */
#include "ph/SqlDigitacaoPH.h"

namespace SqlDigitacaoPH {

namespace {

// The columns and joins both ways of opening share.
const char* const kHistoricoColunas = R"SQL(select /*PRG# 8010*/ h.*,
       l.descricao descricao_linha,
       c.codigo_camara, c.descricao descricao_camara,
       e.codigo_entidade, e.nome nome_entidade,
       0 imprimir
  from zunda_pec.historico_abertura_camara h
  join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
  join zunda_mat.camara c on c.id_camara = h.id_camara
  left join zunda_ven.entidade e on e.id_entidade = h.id_entidade_funcionario)SQL";

} // namespace

QString historicos()
{
    // The chamber's figures for quality staff, computed by the server in the same statement.
    QString s = QString::fromUtf8(kHistoricoColunas);
    // The replacement goes by exact text, spaces and line break included. If the last line of the
    // shared column list changes, nothing matches, the figures drop out of the select list and no
    // error is raised here.
    s.replace(
        QStringLiteral("       0 imprimir\n"),
        QStringLiteral("       0 imprimir,\n"
                       "       f.lidas, f.total_bandas, f.fora_limite, f.media_ph, f.coleta_completa\n"));
    // LATERAL lets the function take the id of each history row. The left join on true keeps a
    // history for which it returns no row, with null figures.
    s += QStringLiteral(R"SQL(
  left join lateral pkg_historico_abertura_camara.figuras_camara(h.id_historico_abertura_camara) f on true)SQL");
    return s + QStringLiteral(R"SQL(
 where h.Id_Linha_Producao = :id_linha_producao
   and h.Data_Abate = :data_abate
 order by c.codigo_camara)SQL");
}

QString figuras()
{
    return QStringLiteral(
        "select /*PRG# 8010*/ f.lidas, f.total_bandas, f.fora_limite, f.media_ph,"
        " f.coleta_completa"
        "  from pkg_historico_abertura_camara.figuras_camara(:id_historico_abertura_camara) f");
}

// Built from the shared columns without the figures, so a row read this way has no LIDAS or
// MEDIA_PH; figuras() reads those for the same id.
QString historico()
{
    return QString::fromUtf8(kHistoricoColunas) + QStringLiteral(R"SQL(
 where h.id_historico_abertura_camara = :id_historico_abertura_camara)SQL");
}

// Writes the whole column list and matches on the key alone, so the last writer wins; the overload
// taking colunas adds the check on stored values.
QString modificaHistorico()
{
    return QString::fromUtf8(R"SQL(update /*PRG# 8010*/ ZUNDA_PEC.HISTORICO_ABERTURA_CAMARA set
  ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO,
  ID_CAMARA = :ID_CAMARA,
  ID_ENTIDADE_FUNCIONARIO = :ID_ENTIDADE_FUNCIONARIO,
  DATA_ABATE = :DATA_ABATE,
  DATA_FECHAMENTO_CAMARA = :DATA_FECHAMENTO_CAMARA,
  DATA_ABERTURA_CAMARA = :DATA_ABERTURA_CAMARA,
  SEQUENCIA_FECHAMENTO = :SEQUENCIA_FECHAMENTO,
  SEQUENCIA_ABERTURA = :SEQUENCIA_ABERTURA,
  MATURACAO = :MATURACAO,
  DATA_INICIO_COLETA = :DATA_INICIO_COLETA,
  DATA_FIM_COLETA = :DATA_FIM_COLETA,
  DATA_LIBERACAO = :DATA_LIBERACAO,
  USUARIO_LIBERACAO = :USUARIO_LIBERACAO,
  LIBERADA = :LIBERADA
where
  ID_HISTORICO_ABERTURA_CAMARA = :OLD_ID_HISTORICO_ABERTURA_CAMARA)SQL");
}

// Builds an update that matches the row only while no checked column holds a third value. With
// LIBERADA read as 0 and written as 1, the row matches if it holds 0 or already 1; with 2 there,
// no row is updated. IS NOT DISTINCT FROM makes a null equal to a null, where = would not match.
// colunas needs at least one name, as an update without assignments is not valid SQL.
QString modificaHistorico(const QStringList& colunas)
{
    QStringList s{QStringLiteral("update /*PRG# 8010*/ ZUNDA_PEC.HISTORICO_ABERTURA_CAMARA set")};
    QStringList conjunto, condicoes;
    for (const QString& c : colunas) {
        // arg fills both marks, so MATURACAO gives "MATURACAO = :MATURACAO". The test for the
        // collection moments is case-sensitive, so names must come in the upper case
        // colunasHistorico uses.
        conjunto << QStringLiteral("  %1 = :%1").arg(c);
        // Each workstation stamps its own readings into the collection moments: those never conflict.
        if (c != QLatin1String("DATA_INICIO_COLETA") && c != QLatin1String("DATA_FIM_COLETA"))
            condicoes << QStringLiteral(
                             "  and (%1 IS NOT DISTINCT FROM :OLD_%1 OR %1 IS NOT DISTINCT FROM :%1)")
                             .arg(c);
    }
    s << conjunto.join(QStringLiteral(",\n"));
    s << QStringLiteral("where");
    s << QStringLiteral("  ID_HISTORICO_ABERTURA_CAMARA = :OLD_ID_HISTORICO_ABERTURA_CAMARA");
    // Each condition brings its own "and", so the list follows the key condition directly and may
    // be empty.
    s << condicoes;
    return s.join(QLatin1Char('\n'));
}

// Same columns and order as the fixed set list of modificaHistorico(); a column added to one
// belongs in the other.
QStringList colunasHistorico()
{
    return {QStringLiteral("ID_LINHA_PRODUCAO"),
            QStringLiteral("ID_CAMARA"),
            QStringLiteral("ID_ENTIDADE_FUNCIONARIO"),
            QStringLiteral("DATA_ABATE"),
            QStringLiteral("DATA_FECHAMENTO_CAMARA"),
            QStringLiteral("DATA_ABERTURA_CAMARA"),
            QStringLiteral("SEQUENCIA_FECHAMENTO"),
            QStringLiteral("SEQUENCIA_ABERTURA"),
            QStringLiteral("MATURACAO"),
            QStringLiteral("DATA_INICIO_COLETA"),
            QStringLiteral("DATA_FIM_COLETA"),
            QStringLiteral("DATA_LIBERACAO"),
            QStringLiteral("USUARIO_LIBERACAO"),
            QStringLiteral("LIBERADA")};
}

// campo_ordem is 1 for lines of the session's company and 2 for the rest. The parameter tables are
// inner joined, so a line whose company lacks a row in one of them does not appear.
QString linhasProducao()
{
    return QString::fromUtf8(
        R"SQL(select /*PRG# 8010*/ l.id_linha_producao, l.codigo_empresa, l.descricao descricao,
       case l.codigo_empresa when pkg_zunda.get_empresa() then 1 else 2 end campo_ordem,
       p.utiliza_liberacao_camara, pc.bloqueia_quarteio_pesagem_conf
  from zunda_pcp.linha_producao l
  join zunda_fis.empresa e on e.codigo_empresa = l.codigo_empresa
  join zunda_pec.parametros p on p.codigo_empresa = l.codigo_empresa
  join zunda_pcp.parametros pc on pc.codigo_empresa = l.codigo_empresa
 where L.ATIVA =1
   and l.tipo_processo = 'M'
   and zunda.permissao_empresa( e.codigo_empresa) = 1
 order by campo_ordem, descricao)SQL");
}

// An item id of 0 makes the case compare the id with itself, which lets every item through; 57
// would keep item 57 alone. Quarters are matched by record and side, so one item can give several
// rows, and an item without quarters gives none.
QString validaRegistroExpedidos()
{
    return QString::fromUtf8(R"SQL(select /*PRG# 8010*/ le.expedido, le.cancelado
  from zunda_pec.historico_abertura_camara_item i
  join zunda_pcp.quarteio q on i.id_registro_abate = q.id_registro_abate and q.banda = i.banda
  join zunda_pcp.lote_entrada le on le.id_lote_entrada  = q.id_lote_entrada
 where i.id_historico_abertura_camara = :id_historico_abertura_camara
   and i.id_hist_abertura_camara_item = case when :id_hist_abertura_camara_item = 0
                                             then i.id_hist_abertura_camara_item
                                             else :id_hist_abertura_camara_item end)SQL");
}

// Each side has its own storage address and so its own branch. UNION ALL keeps duplicates: a
// record with both sides in the chamber comes back twice, so the row count is not a count of
// records.
QString validaRegistrosLiberados()
{
    return QString::fromUtf8(R"SQL(SELECT /*PRG# 8010*/ R.ID_REGISTRO_ABATE
  FROM ZUNDA_PEC.REGISTRO_ABATE R
  JOIN ZUNDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
 WHERE E.ID_CAMARA = :ID_CAMARA
   AND R.DATA_ABATE >= :DATA_ABATE
UNION ALL
SELECT /*PRG# 8010*/ R.ID_REGISTRO_ABATE
  FROM ZUNDA_PEC.REGISTRO_ABATE R
  JOIN ZUNDA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B
 WHERE E.ID_CAMARA = :ID_CAMARA
   AND R.DATA_ABATE >= :DATA_ABATE)SQL");
}

QString geraHistorico()
{
    return QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.gera_historico_abertura_camara("
                          ":id_linha_producao, :data_abate)");
}

QString geraItens()
{
    return QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.gera_hist_abertura_camara_item("
                          ":id_historico_abertura_camara)");
}

QString desclassificaMaturacao()
{
    return QStringLiteral("CALL /*PRG# 8010*/ pkg_historico_abertura_camara.desclass_ph_tempo_maturacao("
                          ":id_historico_abertura_camara)");
}

// The numbers under key 0 in zunda.clausula_in must be there before this is opened; without them
// it returns nothing. data keeps the opening moment as stored, while data_abertura_camara is the
// same moment as text. The left joins keep a history that has no inspector, whose name becomes a
// blank, or no parameters row.
QString relatorio()
{
    return QString::fromUtf8(
        R"SQL(select /*PRG# 8010*/ h.id_historico_abertura_camara, h.id_linha_producao, h.id_camara,
       h.id_entidade_funcionario, h.data_abate,
       h.data_abertura_camara data,
       to_char(h.data_fechamento_camara, 'DD/MM/YYYY HH24:MI:SS') data_fechamento_camara,
       to_char(h.data_abertura_camara, 'DD/MM/YYYY HH24:MI:SS') data_abertura_camara,
       h.sequencia_fechamento, h.sequencia_abertura, h.maturacao,
       l.descricao descricao_linha, c.codigo_camara, c.descricao descricao_camara, e.codigo_entidade,
       coalesce(e.nome, ' ') nome_entidade,
       emp.codigo_empresa || ' - ' || emp.razao_social empresa,
       'Serviço de Inspeção Federal - SIF ' || emp.sif sif,
       p.observacao_checagem_ph
  from zunda_pec.historico_abertura_camara h
  join zunda_pcp.linha_producao l on l.id_linha_producao = h.id_linha_producao
  join zunda_mat.camara c on c.id_camara = h.id_camara
  join zunda_fis.empresa emp on emp.codigo_empresa = l.codigo_empresa
  left join zunda_ven.entidade e on e.id_entidade = h.id_entidade_funcionario
  left join zunda_pec.parametros p on p.codigo_empresa = l.codigo_empresa
 where h.id_historico_abertura_camara IN (SELECT numero FROM zunda.clausula_in WHERE chave = 0)
 order by descricao_camara)SQL");
}

// One statement serves both sheets, and :preenchido selects the branches: 1 keeps the first, with
// the stored items and their pH; 0 keeps the other two, which list sides A and B of the records in
// the chamber with a null pH and '-' as status. Batch 3, sequence 45, side 2 gives 03-0045-B.
// total_cabecas counts rows, so on the blank sheet a record with both sides in the chamber adds
// two. The last join uses :id_camara, so it must be bound for both sheets.
QString relatorioItem()
{
    // FILTRO2 ends each of the three branches and FILTRO follows the last join. Being SQL
    // comments, they leave a valid statement with no defined order when not replaced.
    return QString::fromUtf8(
        R"SQL(select /*PRG# 8010*/ x.lote_seq_banda, x.numero_dia, x.valor_ph, x.status, x.lote, x.sequencia_abate,
       c.id_camara, c.codigo_camara, c.descricao descricao_camara,
       count(*) over (partition by c.id_camara, x.status) total_cabecas
  from (select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-' ||
               case i.banda when 1 then 'A' else 'B' end lote_seq_banda,
               d.numero_dia, i.valor_ph, i.resultado_classificacao status,
               to_char(la.sequencia, 'FM00') lote,
               to_char(r.sequencia_abate, 'FM0000') || case i.banda when 1 then 'A' else 'B' end sequencia_abate
          from zunda_pec.historico_abertura_camara_item i
          join zunda_pec.registro_abate r on r.id_registro_abate = i.id_registro_abate
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where i.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
           AND :preenchido = 1
        /*FILTRO2*/
        union all
        select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-A',
               d.numero_dia, cast(null as numeric), '-',
               to_char(la.sequencia, 'FM00'), to_char(r.sequencia_abate, 'FM0000') || 'A'
          from zunda_pec.registro_abate r
          join zunda_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where r.id_linha_producao = :id_linha_producao
           and r.data_abate = :data_abate
           and ea.id_camara = :id_camara
           AND :preenchido = 0
        /*FILTRO2*/
        union all
        select to_char(la.sequencia, 'FM00') || '-' || to_char(r.sequencia_abate, 'FM0000') || '-B',
               d.numero_dia, cast(null as numeric), '-',
               to_char(la.sequencia, 'FM00'), to_char(r.sequencia_abate, 'FM0000') || 'B'
          from zunda_pec.registro_abate r
          join zunda_mat.endereco_almoxarifado eb on eb.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b
          join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
          left join zunda_pec.dia d on d.id_dia = r.id_dia
         where r.id_linha_producao = :id_linha_producao
           and r.data_abate = :data_abate
           and eb.id_camara = :id_camara
           AND :preenchido = 0
        /*FILTRO2*/
       ) x
  join zunda_mat.camara c on c.id_camara = :id_camara
/*FILTRO*/)SQL");
}

} // namespace SqlDigitacaoPH
