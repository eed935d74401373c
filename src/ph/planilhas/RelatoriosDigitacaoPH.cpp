/*
 * Lays out two printed pH reports in code and feeds them while they print: a map of half-carcass
 * readings and a check sheet, both grouped by chamber. The constructor makes the queries, wraps
 * them in pipelines and then builds the bands, which keep pointers to those pipelines. The
 * caller's Q_Relatorio drives both reports; as it moves from row to row, the before-print handlers
 * put its current history and chamber into the lots, totals and items queries and reopen them. The
 * handlers find blocks and elements by name, so the names given while building must match those
 * they look up.
 */
#include "ph/planilhas/RelatoriosDigitacaoPH.h"

#include <QFont>
#include <QFontMetricsF>

#include "db/Query.h"
#include "library/U_ZUNDA.h"

using zunda::db::FieldType;
using zunda::db::Query;
using zunda::reports::BandReport;
using zunda::reports::ReportBand;
using zunda::reports::ReportBlock;
using zunda::reports::ReportElement;
using zunda::reports::ReportGroup;
using zunda::reports::ReportSubReport;

namespace {

// Counts per status of one chamber history for the map's total box: heads (side A rows) per status
// of the items (filled sheet) or of the chamber's slaughter records of the day (collection sheet), and
// the line's sanitary slaughter of that chamber and day as 'AS'.
const char* const kTotal = R"SQL(select /*PRG# 8010*/ t.status_codigo,
       case t.status_codigo when 'AS' then 'Abate Sanitário' else t.status_codigo end status,
       case t.status_codigo when 'EX' then 'Número de Carcaças Aprovadas:'
                            when 'AS' then 'Número de Carcaças Abate Sanitário:'
                            else 'Número de Carcaças Reprovadas:' end situacao,
       t.quantidade, sum(t.quantidade) over () qtde_total, :preenchido preenchido, t.ordem
  from (select coalesce(i.resultado_classificacao, '-') status_codigo,
               count(*) filter (where i.banda = 1) quantidade, 1 ordem
          from zunda_pec.historico_abertura_camara_item i
         where i.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
           AND :preenchido = 1
         group by 1
        union all
        select '-', count(*), 1
          from zunda_pec.registro_abate r
          join zunda_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
         where r.id_linha_producao = :id_linha_producao
           and r.data_abate = :data_abate
           and ea.id_camara = :id_camara
           AND :preenchido = 0
        having count(*) > 0
        union all
        select 'AS', count(*), 2
          from zunda_pec.abate_sanitario s
         where s.id_linha_producao = :id_linha_producao
           and s.data_abate = :data_abate
           and s.id_camara = :id_camara
        having count(*) > 0) t
 order by t.ordem, t.status_codigo)SQL";

// The same counts for the check report. A chamber that is not matured counts a filled pH outside
// [ph_minimo, ph_maximo + ph_maximo_nao_maturado] as 'PH' (rejected) and everything else but 'AS' as
// approved; a matured chamber keeps the map's labels. A line for 'NE' is always there, 0 when none.
const char* const kTotalChecagem = R"SQL(select /*PRG# 8010*/ t.status_codigo,
       case t.status_codigo when 'AS' then 'Abate Sanitário' else t.status_codigo end status,
       case when h.maturacao = 1 then
                 case t.status_codigo when 'EX' then 'Número de Carcaças Aprovadas:'
                                      when 'AS' then 'Número de Carcaças Abate Sanitário:'
                                      else 'Número de Carcaças Reprovadas:' end
            else case t.status_codigo when 'PH' then 'Número de Carcaças Reprovadas:'
                                      when 'AS' then 'Número de Carcaças Abate Sanitário:'
                                      else 'Número de Carcaças Aprovadas:' end
       end situacao,
       t.quantidade, sum(t.quantidade) over () qtde_total, :preenchido preenchido, t.ordem
  from (select u.status_codigo, sum(u.quantidade) quantidade, min(u.ordem) ordem
          from (select case when hi.maturacao = 0
                             and (i.valor_ph < pc.ph_minimo
                                  or i.valor_ph > pc.ph_maximo + coalesce(pc.ph_maximo_nao_maturado, 0))
                            then 'PH'
                            else coalesce(i.resultado_classificacao, '-') end status_codigo,
                       case when i.banda = 1 then 1 else 0 end quantidade, 1 ordem
                  from zunda_pec.historico_abertura_camara_item i
                  join zunda_pec.historico_abertura_camara hi
                    on hi.id_historico_abertura_camara = i.id_historico_abertura_camara
                  join zunda_pcp.linha_producao l on l.id_linha_producao = hi.id_linha_producao
                  left join zunda_pcp.parametros pc on pc.codigo_empresa = l.codigo_empresa
                 where i.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
                   AND :preenchido = 1
                union all
                select '-', 1, 1
                  from zunda_pec.registro_abate r
                  join zunda_mat.endereco_almoxarifado ea
                    on ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
                 where r.id_linha_producao = :id_linha_producao
                   and r.data_abate = :data_abate
                   and ea.id_camara = :id_camara
                   AND :preenchido = 0
                union all
                select 'AS', 1, 2
                  from zunda_pec.abate_sanitario s
                 where s.id_linha_producao = :id_linha_producao
                   and s.data_abate = :data_abate
                   and s.id_camara = :id_camara
                union all
                select 'NE', 0, 1) u
         group by u.status_codigo) t
  left join zunda_pec.historico_abertura_camara h
    on h.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
 order by t.ordem, case when t.status_codigo = 'EX' then 0 else 1 end, t.status_codigo)SQL";

// The lots of the sheet: of the history's items whose slaughter record is not disqualified (filled
// sheet), or of the chamber's slaughter records of the day (collection sheet).
const char* const kLotes = R"SQL(select /*PRG# 8010*/ distinct trim(to_char(la.sequencia, '00')) lote
  from zunda_pec.historico_abertura_camara_item i
  join zunda_pec.registro_abate r on r.id_registro_abate = i.id_registro_abate
  join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
 where i.id_historico_abertura_camara = :Id_Historico_Abertura_Camara
   and coalesce(r.resultado_classificacao, '-') <> 'NE'
   AND :preenchido = 1
union
select trim(to_char(la.sequencia, '00'))
  from zunda_pec.registro_abate r
  join zunda_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate
  join zunda_mat.endereco_almoxarifado ea
    on ea.id_endereco_almoxarifado in (r.id_endereco_almoxarifado, r.id_endereco_almoxarifado_b)
 where r.id_linha_producao = :id_linha_producao
   and r.data_abate = :data_abate
   and ea.id_camara = :id_camara
   AND :preenchido = 0
 order by 1)SQL";

const char* const kFormatoPH = "#,0.00;-#,0.00";

// The hint lets Qt substitute another sans serif face where no family has this name. Sizes are in
// points, which largura relies on: pointSizeF gives -1 for a font sized in pixels.
QFont fonte(double pt, bool negrito = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pt);
    f.setBold(negrito);
    return f;
}

// Positions and sizes are millimetres within the block. An empty name is for captions no handler
// looks up; a named one can be found again with BandReport::element. The element is moved into the
// block, so later changes must go through the returned reference or that lookup.
ReportElement& rotulo(ReportBlock& b, const QString& name, const QString& text, QRectF rect,
                      const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                      bool border = false)
{
    ReportElement e;
    e.name = name;
    e.kind = ReportElement::Kind::Label;
    e.text = text;
    e.rect = rect;
    e.font = font;
    e.alignment = align;
    e.border = border;
    return b.add(std::move(e));
}

// The element takes the field's name as its own, so two cells showing one field in a report share
// a name. Only the pipeline's address is stored: the pipeline must live as long as the report.
ReportElement& campo(ReportBlock& b, zunda::reports::DataPipeline* p, const QString& field, QRectF rect,
                     const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                     bool border = false, const QString& format = QString())
{
    ReportElement e;
    e.name = field;
    e.kind = ReportElement::Kind::DBText;
    e.pipeline = p;
    e.field = field;
    e.rect = rect;
    e.font = font;
    e.alignment = align;
    e.border = border;
    e.displayFormat = format;
    return b.add(std::move(e));
}

// Width of a caption on paper (mm), measured at a large pixel size so screen hinting plays no part.
double largura(const QFont& font, const QString& text)
{
    // At 1000 pixels per em, the advance divided by 1000 is the width in ems; times the point size
    // it is points, and 25.4 / 72 turns points into millimetres. An advance of 5000 at 8 pt is 5
    // ems, 40 points, about 14.1 mm.
    QFont f(font);
    f.setPixelSize(1000);
    return QFontMetricsF(f).horizontalAdvance(text) / 1000.0 * font.pointSizeF() * 25.4 / 72.0;
}

// A caption followed by its field on one line; returns where the next pair may start (mm).
double par(ReportBlock& b, double x, double y, const QString& caption, zunda::reports::DataPipeline* p,
           const QString& field, double valueWidth, const QFont& captionFont, const QFont& valueFont)
{
    // The 1.2 mm keep the value off the caption. A caption 15 mm wide at x = 0 with a value width
    // of 24 puts the value at 16.2 and returns 40.2 for the next pair.
    const double w = largura(captionFont, caption) + 1.2;
    rotulo(b, {}, caption, QRectF(x, y, w, 4.5), captionFont);
    campo(b, p, field, QRectF(x + w, y, valueWidth, 4.5), valueFont);
    return x + w + valueWidth;
}

ReportElement& linha(ReportBlock& b, QRectF rect, double pen = 0.3)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Line;
    e.rect = rect;
    e.penWidth = pen;
    return b.add(std::move(e));
}

ReportElement& caixa(ReportBlock& b, QRectF rect, double pen = 0.3)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Shape;
    e.rect = rect;
    e.penWidth = pen;
    return b.add(std::move(e));
}

ReportElement& imagem(ReportBlock& b, const QString& name, QRectF rect)
{
    ReportElement e;
    e.name = name;
    e.kind = ReportElement::Kind::Image;
    e.rect = rect;
    return b.add(std::move(e));
}

ReportElement& sistema(ReportBlock& b, ReportElement::Variable v, QRectF rect, Qt::Alignment align)
{
    ReportElement e;
    e.kind = ReportElement::Kind::SystemVariable;
    e.variable = v;
    e.rect = rect;
    e.font = fonte(7);
    e.alignment = align;
    return b.add(std::move(e));
}

// "BROVENNA Software", the moment of printing, page N of M and the operator, under a rule.
void rodape(BandReport& r, const QString& usuario)
{
    const double w = r.printableWidth();
    ReportBlock& b = r.pageFooter.addBlock(QStringLiteral("ppFooterBand"), 7);
    linha(b, QRectF(0, 1, w, 0), 0.2);
    rotulo(b, QStringLiteral("ppLabelBrovenna"), QStringLiteral("BROVENNA Software"), QRectF(0, 2, 45, 4.5),
           fonte(7, true));
    sistema(b, ReportElement::Variable::PrintDateTime, QRectF(47, 2, 35, 4.5),
            Qt::AlignLeft | Qt::AlignVCenter);
    sistema(b, ReportElement::Variable::PageSetDesc, QRectF(w / 2 - 20, 2, 40, 4.5), Qt::AlignCenter);
    // usuario is the element's name, not its text: the text stays empty until logoEUsuario looks
    // that name up and writes the login. Each report passes its own name here and again in its
    // before-print handler, and the two must agree.
    rotulo(b, usuario, QString(), QRectF(w - 70, 2, 70, 4.5), fonte(7), Qt::AlignRight | Qt::AlignVCenter);
}

// Before a sheet prints: the company's logo, read once (without a readable logo the sheet prints without
// it), and the login that prints.
void logoEUsuario(zunda::reports::BandReport& r, const QString& logo, const QString& usuario)
{
    ReportElement* imagem = r.element(logo);
    if (imagem->visible && imagem->tag == 0) {
        // The tag records the attempt, not its success, and is set before the read: a null result
        // leaves the image empty, and later prints do not ask for the logo again.
        imagem->tag = 1;
        if (std::unique_ptr<QImage> img = zunda::LogotipoEmpresa())
            imagem->image = *img;
    }
    r.element(usuario)->text = QStringLiteral("Usuário: ") + zunda::UsuarioBanco();
}

} // namespace

// m_relatorio and m_itens wrap queries handed in by the caller, which must stay alive as long as
// this object prints. m_total and m_lotes start on null because the queries they wrap are made in
// the body.
RelatoriosDigitacaoPH::RelatoriosDigitacaoPH(const Fontes& fontes, QObject* parent)
    : QObject(parent), m_fontes(fontes), m_relatorio(fontes.Q_Relatorio), m_itens(fontes.Q_RelatorioItem),
      m_total(nullptr), m_lotes(nullptr)
{
    setObjectName(QStringLiteral("RelatoriosDigitacaoPH"));
    const auto consulta = [this](const char* name, const char* sql) {
        auto* q = new Query(QStringLiteral("Data_Base"), this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().Add(QString::fromUtf8(sql));
        return q;
    };
    Q_Total = consulta("Q_Total", kTotal);
    Q_TotalChecagem = consulta("Q_TotalChecagem", kTotalChecagem);
    Q_Lotes = consulta("Q_Lotes", kLotes);
    // The order matters: queries first, then the pipelines on them, then the reports, whose
    // elements take the addresses of m_total and m_lotes. Being members, those two can be assigned
    // a new pipeline without their addresses changing.
    m_total = zunda::reports::QueryPipeline(Q_Total);
    m_lotes = zunda::reports::QueryPipeline(Q_Lotes);
    montaMapa();
    montaChecagem();
}

RelatoriosDigitacaoPH::~RelatoriosDigitacaoPH() = default;

// Keeps one instance per list form: the object name set in the constructor is the key, and only
// direct children are searched. When one is found, just its destino is replaced, while its queries
// and the other callbacks stay those of the first call. A new one becomes a child of lista, which
// deletes it.
RelatoriosDigitacaoPH* RelatoriosDigitacaoPH::doFormulario(QObject* lista, const Fontes& fontes)
{
    if (auto* existente = lista->findChild<RelatoriosDigitacaoPH*>(QStringLiteral("RelatoriosDigitacaoPH"),
                                                                   Qt::FindDirectChildrenOnly)) {
        existente->m_fontes.destino = fontes.destino;
        return existente;
    }
    return new RelatoriosDigitacaoPH(fontes, lista);
}

// Gives a query its values from the current row of Q_Relatorio and from the screen's callbacks, so
// Q_Relatorio must already stand on the history to print. Parameters a statement does not have are
// skipped, which lets one routine serve the lots, totals and items queries.
void RelatoriosDigitacaoPH::setaParametros(Query& q)
{
    Query& rel = *m_fontes.Q_Relatorio;
    // With Q_Relatorio closed or empty the ids go out as NULL. In SQL a comparison with NULL is
    // not true for any row, so the branches that filter on the history or the chamber then find
    // nothing.
    const auto valor = [&](const char* field) {
        return rel.Active() && !rel.IsEmpty() ? rel.FieldByName(QString::fromLatin1(field)).Value()
                                              : zunda::db::Variant::null();
    };
    const auto seta = [&](const char* name, FieldType type, const zunda::db::Variant& v) {
        if (zunda::db::Param* p = q.FindParam(QString::fromLatin1(name))) {
            p->SetDataType(type);
            p->SetValue(v);
        }
    };
    seta("Id_Historico_Abertura_Camara", FieldType::Float, valor("ID_HISTORICO_ABERTURA_CAMARA"));
    seta("id_camara", FieldType::Float, valor("ID_CAMARA"));
    // In the totals and lots statements, 1 turns on the branch that reads the history's items and
    // 0 the one that reads the day's slaughter records, so one of the two adds nothing. The
    // sanitary slaughter branch does not test it and counts in both cases.
    seta("preenchido", FieldType::Integer, zunda::db::Variant::fromInt(m_fontes.preenchido()));
    seta("id_linha_producao", FieldType::Float, zunda::db::Variant::fromDouble(m_fontes.linha()));
    seta("data_abate", FieldType::Date, zunda::db::Variant::fromDate(m_fontes.dataAbate()));
}

// Closing comes first so that Open runs the statement again with the new parameters rather than
// leaving the last chamber's rows in place.
void RelatoriosDigitacaoPH::recarrega(Query& q)
{
    q.Close();
    setaParametros(q);
    q.Open();
}

void RelatoriosDigitacaoPH::ppReport1BeforePrint()
{
    logoEUsuario(*m_report1, QStringLiteral("ppImage1"), QStringLiteral("ppNomeUsuario"));
}

void RelatoriosDigitacaoPH::ppReportChecagemBeforePrint()
{
    logoEUsuario(*m_checagem, QStringLiteral("ppImage2"), QStringLiteral("ppLabel32"));
}

QString RelatoriosDigitacaoPH::chaveItens() const
{
    Query& rel = *m_fontes.Q_Relatorio;
    QString chave = m_fontes.Q_RelatorioItem->SQL().Text();
    if (rel.Active() && !rel.IsEmpty())
        for (const char* f : {"ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA"})
            chave += QLatin1Char('|') + rel.FieldByName(QString::fromLatin1(f)).AsString();
    chave += QStringLiteral("|%1|%2|%3")
                 .arg(m_fontes.preenchido())
                 .arg(m_fontes.linha())
                 .arg(m_fontes.dataAbate());
    return chave;
}

// The key is taken after the read, so it describes rows that are really open; if the read throws,
// the old key stays.
void RelatoriosDigitacaoPH::abreItens()
{
    recarrega(*m_fontes.Q_RelatorioItem);
    m_itensAbertos = chaveItens();
}

// Runs before the half carcasses of a Q_Relatorio row print, in both reports. Take histories 15
// and 16 in one print, with 15 opened beforehand through abreItens: row 15 matches the stored key
// and only rewinds, row 16 does not match and is read.
void RelatoriosDigitacaoPH::ppDetailBand1BeforePrint()
{
    Query& item = *m_fontes.Q_RelatorioItem;
    // The items the print dialog has just opened for this history are the rows a new read would give:
    // the first history's half carcasses are read once.
    if (item.Active() && chaveItens() == m_itensAbertos) {
        // A match is used up: the next detail band reads again, even for the same history, because
        // chaveItens never returns an empty text. First is needed since the query may have been
        // left further down by whoever went through its rows.
        m_itensAbertos.clear();
        item.First();
        return;
    }
    abreItens();
}

// The check sheet's group header already shows the lots and the chamber's count, so both queries
// must be reopened before it prints; the footer later uses the same open totals.
void RelatoriosDigitacaoPH::ppGroupHeaderBand2BeforePrint()
{
    recarrega(*Q_Lotes);
    recarrega(*Q_Total);
}

void RelatoriosDigitacaoPH::ppGroupHeaderBand1BeforePrint()
{
    // Each chamber's page totals its own half carcasses.
    recarrega(*Q_Total);
}

void RelatoriosDigitacaoPH::ppTitleBand1BeforePrint()
{
    // Null here means the totals have no row. Both that and 0 hide the title and the lines per
    // status, leaving just the sum under another caption. A filled sheet with 120 'EX' and 2 'AS'
    // prints the two lines and TOTAL NA CÂMARA: 122; a collection sheet with the same heads prints
    // only TOTAL DE CARCAÇAS: 122.
    const zunda::db::Variant preenchido = m_total.value(QStringLiteral("PREENCHIDO"));
    const bool mostra = !preenchido.isNull() && preenchido.toDouble() != 0;
    m_report1->block(QStringLiteral("ppTitleBand1"))->visible = mostra;
    m_report1->block(QStringLiteral("ppDetailBand5"))->visible = mostra;
    m_report1->element(QStringLiteral("ppLabel3"))->text =
        mostra ? QStringLiteral("TOTAL NA CÂMARA:") : QStringLiteral("TOTAL DE CARCAÇAS:");
}

void RelatoriosDigitacaoPH::ppDetailBand6BeforePrint()
{
    ReportElement* destino = m_checagem->element(QStringLiteral("ppDestino"));
    // The decision hangs on the caption text, which the SQL produces: wording, accents and colon
    // must stay the same in both places. An 'EX' row matches and gets the name from the destino
    // callback, or nothing after "Destino: " when no callback is set; a '-' row of Q_Total carries
    // the rejected caption and gets the fixed text.
    if (m_total.value(QStringLiteral("SITUACAO")).toString() !=
        QStringLiteral("Número de Carcaças Aprovadas:"))
        destino->text = QStringLiteral("Destino: Outras Listas e MI");
    else
        destino->text = QStringLiteral("Destino: ") + (m_fontes.destino ? m_fontes.destino() : QString());
}

// Builds the map once, from the constructor; later prints reuse it and change only what the
// handlers touch. The lambdas capture this and are held by a report that this object owns, so they
// do not outlive it.
void RelatoriosDigitacaoPH::montaMapa()
{
    m_report1 = std::make_unique<BandReport>(QStringLiteral("Mapa de Registro de pH em Meia Carcaça"));
    BandReport& r = *m_report1;
    const double w = r.printableWidth();
    r.pipeline = &m_relatorio;
    r.beforePrint = [this] { ppReport1BeforePrint(); };

    ReportBlock& ph = r.pageHeader.addBlock(QStringLiteral("ppHeaderBand1"), 27);
    imagem(ph, QStringLiteral("ppImage1"), QRectF(0, 0, 32, 16));
    rotulo(ph, QStringLiteral("ppLabelTitulo"), QStringLiteral("Mapa de Registro de pH em Meia Carcaça"),
           QRectF(34, 0, w - 34, 8), fonte(16, true), Qt::AlignCenter);
    // Where the values of company and line begin: 34 mm for the logo, the width of the longer
    // caption and 2 mm of space. With a 24 mm caption that is 60, and both captions get 26 mm.
    const double xv = 34 + largura(fonte(8, true), QStringLiteral("Linha Produção:")) + 2;
    rotulo(ph, QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), QRectF(34, 10, xv - 34, 4.5),
           fonte(8, true));
    campo(ph, &m_relatorio, QStringLiteral("EMPRESA"), QRectF(xv, 10, w - xv, 4.5), fonte(8));
    rotulo(ph, QStringLiteral("ppLabelLinha"), QStringLiteral("Linha Produção:"),
           QRectF(34, 14.5, xv - 34, 4.5), fonte(8, true));
    campo(ph, &m_relatorio, QStringLiteral("DESCRICAO_LINHA"), QRectF(xv, 14.5, w - xv, 4.5), fonte(8));
    campo(ph, &m_relatorio, QStringLiteral("SIF"), QRectF(34, 19, w - 34, 4.5), fonte(8, true));
    linha(ph, QRectF(0, 25, w, 0), 0.4);

    ReportGroup& g = r.addGroup(QStringLiteral("ID_CAMARA"));
    g.header.beforePrint = [this] { ppGroupHeaderBand1BeforePrint(); };
    ReportBlock& gh = g.header.addBlock(QStringLiteral("ppGroupHeaderBand1"), 14);
    campo(gh, &m_relatorio, QStringLiteral("DESCRICAO_CAMARA"), QRectF(0, 0.5, w, 6), fonte(9, true),
          Qt::AlignCenter, true);
    const double y = 8;
    double x = par(gh, 0, y, QStringLiteral("Data Abate:"), &m_relatorio, QStringLiteral("DATA_ABATE"), 24,
                   fonte(8, true), fonte(8));
    x = par(gh, x, y, QStringLiteral("Câmara:"), &m_relatorio, QStringLiteral("CODIGO_CAMARA"), 14,
            fonte(8, true), fonte(8));
    x = par(gh, x, y, QStringLiteral("Sequência Abertura:"), &m_relatorio,
            QStringLiteral("SEQUENCIA_ABERTURA"), 18, fonte(8, true), fonte(8));
    par(gh, x, y, QStringLiteral("Data/Hora/Abertura:"), &m_relatorio, QStringLiteral("DATA_ABERTURA_CAMARA"),
        36, fonte(8, true), fonte(8));

    // The half carcasses in three columns of boxed cells.
    r.detail.beforePrint = [this] { ppDetailBand1BeforePrint(); };
    ReportSubReport& s = r.detail.addSubReport(QStringLiteral("ppSubReport1"));
    s.pipeline = &m_itens;
    s.columns = 3;
    s.columnGap = 2.5;
    // Three columns share what two gaps leave: at a printable width of 190 mm, (190 - 5) / 3 is
    // about 61.7 mm.
    s.columnWidth = (w - 2 * s.columnGap) / 3;
    const double cw = s.columnWidth;
    // The last cell takes the remainder, 22 %, so the four add up to the column width and the
    // boxes end flush.
    const double c1 = 0.34 * cw, c2 = 0.24 * cw, c3 = 0.20 * cw, c4 = cw - c1 - c2 - c3;
    s.columnHeader.height = 8;
    const Qt::Alignment centro = Qt::AlignCenter;
    rotulo(s.columnHeader, {}, QStringLiteral("Lote/Seq./\nBanda/"), QRectF(0, 0, c1, 8), fonte(7, true),
           centro, true);
    rotulo(s.columnHeader, {}, QStringLiteral("Nrº. D.I.A."), QRectF(c1, 0, c2, 8), fonte(7, true), centro,
           true);
    rotulo(s.columnHeader, {}, QStringLiteral("pH"), QRectF(c1 + c2, 0, c3, 8), fonte(7, true), centro, true);
    rotulo(s.columnHeader, {}, QStringLiteral("Status"), QRectF(c1 + c2 + c3, 0, c4, 8), fonte(7, true),
           centro, true);
    s.detail.name = QStringLiteral("ppDetailBand2");
    // Band and cells have the same height, so the borders of successive rows meet and form a grid;
    // change them together.
    s.detail.height = 5;
    campo(s.detail, &m_itens, QStringLiteral("LOTE_SEQ_BANDA"), QRectF(0, 0, c1, 5), fonte(8), centro, true);
    campo(s.detail, &m_itens, QStringLiteral("NUMERO_DIA"), QRectF(c1, 0, c2, 5), fonte(8), centro, true);
    campo(s.detail, &m_itens, QStringLiteral("VALOR_PH"), QRectF(c1 + c2, 0, c3, 5), fonte(8), centro, true,
          QString::fromLatin1(kFormatoPH));
    campo(s.detail, &m_itens, QStringLiteral("STATUS"), QRectF(c1 + c2 + c3, 0, c4, 5), fonte(8), centro,
          true);

    // Chamber totals, procedure, signatures and the company's observation.
    g.footer.addBlock(QStringLiteral("ppEspacoTotal"), 3);
    // Prints the rows that ppGroupHeaderBand1BeforePrint opened for this chamber. The names of its
    // title, its detail and ppLabel3 are the ones ppTitleBand1BeforePrint looks up to hide or
    // reword them.
    ReportSubReport& t = g.footer.addSubReport(QStringLiteral("ppSubReport2"));
    t.pipeline = &m_total;
    t.columnWidth = 80;
    t.title.name = QStringLiteral("ppTitleBand1");
    t.title.height = 6;
    t.title.beforePrint = [this] { ppTitleBand1BeforePrint(); };
    rotulo(t.title, QStringLiteral("ppLabelTotalCarcacas"), QStringLiteral("TOTAL DE CARCAÇAS:"),
           QRectF(0, 0, 60, 5.5), fonte(9, true));
    t.detail.name = QStringLiteral("ppDetailBand5");
    t.detail.height = 4.8;
    campo(t.detail, &m_total, QStringLiteral("STATUS"), QRectF(2, 0, 40, 4.8), fonte(8));
    rotulo(t.detail, {}, QStringLiteral(":"), QRectF(42, 0, 3, 4.8), fonte(8));
    campo(t.detail, &m_total, QStringLiteral("QUANTIDADE"), QRectF(45, 0, 18, 4.8), fonte(8),
          Qt::AlignRight | Qt::AlignVCenter);
    t.summary.name = QStringLiteral("ppSummaryBand1");
    t.summary.height = 6;
    rotulo(t.summary, QStringLiteral("ppLabel3"), QStringLiteral("TOTAL DE CARCAÇAS:"),
           QRectF(0, 0.5, 45, 5.5), fonte(9, true));
    // The sum sits in the summary band, so it is still there when the title and lines are hidden.
    // It shares the x position and width of the QUANTIDADE cells, 45 to 63 mm, so the figures line
    // up on the right.
    ReportElement soma;
    soma.name = QStringLiteral("ppDBCalc1");
    soma.kind = ReportElement::Kind::DBCalcSum;
    soma.pipeline = &m_total;
    soma.field = QStringLiteral("QUANTIDADE");
    soma.rect = QRectF(45, 0.5, 18, 5.5);
    soma.font = fonte(9, true);
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
    soma.displayFormat = QStringLiteral("0");
    t.summary.add(std::move(soma));

    // Everything below is placed by hand inside these 50 mm: the box from 2 to 22, the signature
    // strokes at 40 and their captions down to 45.
    ReportBlock& gf = g.footer.addBlock(QStringLiteral("ppGroupFooterBand1"), 50);
    caixa(gf, QRectF(0, 2, w, 20));
    rotulo(gf, {}, QStringLiteral("PROCEDIMENTO/FREQUÊNCIA:"), QRectF(1.5, 2.5, 80, 4.5), fonte(8, true));
    ReportElement memo;
    memo.name = QStringLiteral("OBSERVACAO_CHECAGEM_PH");
    memo.kind = ReportElement::Kind::DBMemo;
    memo.pipeline = &m_relatorio;
    memo.field = QStringLiteral("OBSERVACAO_CHECAGEM_PH");
    memo.rect = QRectF(1.5, 7.5, w - 3, 14);
    memo.font = fonte(8);
    memo.alignment = Qt::AlignLeft | Qt::AlignTop;
    gf.add(std::move(memo));
    // Three strokes with two 12 mm gaps: at a width of 190 mm each is about 55.3 mm long, and they
    // start at 0, 67.3 and 134.7.
    const double lw = (w - 2 * 12) / 3;
    const char* const assinaturas[] = {"Garantia de Qualidade", "Supervisor de Qualidade",
                                       "Inspetor de Qualidade"};
    for (int i = 0; i < 3; ++i) {
        const double x = i * (lw + 12);
        linha(gf, QRectF(x, 40, lw, 0), 0.3);
        rotulo(gf, {}, QString::fromUtf8(assinaturas[i]), QRectF(x, 40.5, lw, 4.5), fonte(8),
               Qt::AlignCenter);
    }
    // Stands over the third stroke, the inspector's: the same x as i = 2 in the loop, and a lower
    // edge of 39.5 mm just above the stroke at 40.
    campo(gf, &m_relatorio, QStringLiteral("NOME_ENTIDADE"), QRectF(2 * (lw + 12), 34.5, lw, 5), fonte(8),
          Qt::AlignCenter);

    rodape(r, QStringLiteral("ppNomeUsuario"));
}

// Builds the check sheet on the same pipelines as the map. Since the two reports share the totals
// and items queries, printing one reopens and moves the rows the other reads, so their prints must
// not overlap.
void RelatoriosDigitacaoPH::montaChecagem()
{
    m_checagem = std::make_unique<BandReport>(QStringLiteral("Checagem do PH das Carcaças"));
    BandReport& r = *m_checagem;
    const double w = r.printableWidth();
    r.pipeline = &m_relatorio;
    r.beforePrint = [this] { ppReportChecagemBeforePrint(); };

    ReportBlock& ph = r.pageHeader.addBlock(QStringLiteral("ppHeaderBand2"), 25);
    caixa(ph, QRectF(0, 0, w, 23), 0.4);
    imagem(ph, QStringLiteral("ppImage2"), QRectF(2, 2, 36, 18));
    rotulo(ph, QStringLiteral("ppLabelChecagem"), QStringLiteral("Checagem do PH das Carcaças"),
           QRectF(40, 1.5, w - 82, 6.5), fonte(13, true), Qt::AlignCenter);
    rotulo(ph, QStringLiteral("ppLabelPSO"), QStringLiteral("PSO/PHS"), QRectF(40, 8.5, w - 82, 6.5),
           fonte(13, true), Qt::AlignCenter);
    campo(ph, &m_relatorio, QStringLiteral("SIF"), QRectF(40, 16, w - 82, 4.5), fonte(8), Qt::AlignCenter);
    rotulo(ph, {}, QStringLiteral("Setor: Quarteio"), QRectF(w - 40, 5, 38, 4.5), fonte(8, true));
    rotulo(ph, {}, QStringLiteral("Data:"), QRectF(w - 40, 11, 10, 4.5), fonte(8, true));
    campo(ph, &m_relatorio, QStringLiteral("DATA"), QRectF(w - 30, 11, 28, 4.5), fonte(8),
          Qt::AlignLeft | Qt::AlignVCenter, false, QStringLiteral("dd/mm/yyyy"));

    ReportGroup& g = r.addGroup(QStringLiteral("ID_CAMARA"));
    g.header.beforePrint = [this] { ppGroupHeaderBand2BeforePrint(); };
    ReportBlock& gh = g.header.addBlock(QStringLiteral("ppGroupHeaderBand2"), 21);
    campo(gh, &m_relatorio, QStringLiteral("DESCRICAO_CAMARA"), QRectF(0, 0.5, w, 5.5), fonte(9, true));
    // Captions in two aligned columns, each as wide as its longest caption.
    const double col1 = largura(fonte(8, true), QStringLiteral("Data/Hora/Abertura:")) + 2;
    const double col2 = largura(fonte(8, true), QStringLiteral("Número de Carcaças na Câmara:")) + 2;
    const double x2 = w / 2;
    rotulo(gh, {}, QStringLiteral("Data Abate:"), QRectF(0, 6.5, col1, 4.5), fonte(8, true));
    campo(gh, &m_relatorio, QStringLiteral("DATA_ABATE"), QRectF(col1, 6.5, 40, 4.5), fonte(8));
    rotulo(gh, {}, QStringLiteral("Número de Carcaças na Câmara:"), QRectF(x2, 6.5, col2, 4.5),
           fonte(8, true));
    // QTDE_TOTAL is a window sum over all the statement's rows and so the same on each of them;
    // whichever row is current will do. With 118 heads and 2 of sanitary slaughter it is 120.
    campo(gh, &m_total, QStringLiteral("QTDE_TOTAL"), QRectF(x2 + col2, 6.5, 30, 4.5), fonte(8));
    rotulo(gh, {}, QStringLiteral("Data/Hora/Abertura:"), QRectF(0, 11, col1, 4.5), fonte(8, true));
    campo(gh, &m_relatorio, QStringLiteral("DATA_ABERTURA_CAMARA"), QRectF(col1, 11, 40, 4.5), fonte(8));
    rotulo(gh, {}, QStringLiteral("Data/Hora/Fechamento:"), QRectF(x2, 11, col2, 4.5), fonte(8, true));
    campo(gh, &m_relatorio, QStringLiteral("DATA_FECHAMENTO_CAMARA"), QRectF(x2 + col2, 11, 40, 4.5),
          fonte(8));
    rotulo(gh, {}, QStringLiteral("Identificação dos Lotes:"), QRectF(0, 16, 60, 4.5), fonte(8, true));
    ReportSubReport& lotes = g.header.addSubReport(QStringLiteral("ppSubReportLotes"));
    lotes.pipeline = &m_lotes;
    lotes.columns = 10;
    // Lots fill a row before the next one starts: with lots 01 to 12, 01 to 10 go across and 11
    // stands under 01.
    lotes.traversal = ReportSubReport::Traversal::LeftToRight;
    lotes.columnGap = 1;
    lotes.columnWidth = (w - 9 * lotes.columnGap) / 10;
    lotes.detail.height = 5;
    campo(lotes.detail, &m_lotes, QStringLiteral("LOTE"), QRectF(0, 0, lotes.columnWidth, 5), fonte(8),
          Qt::AlignCenter, true);
    g.header.addBlock(QStringLiteral("ppEspacoLotes"), 3);

    r.detail.beforePrint = [this] { ppDetailBand1BeforePrint(); };
    ReportSubReport& s = r.detail.addSubReport(QStringLiteral("ppSubReport3"));
    s.pipeline = &m_itens;
    s.columns = 6;
    s.columnGap = 1.5;
    s.columnWidth = (w - 5 * s.columnGap) / 6;
    const double cw = s.columnWidth;
    const double c1 = 0.44 * cw, c2 = 0.24 * cw, c3 = cw - c1 - c2;
    const Qt::Alignment centro = Qt::AlignCenter;
    s.columnHeader.height = 8;
    rotulo(s.columnHeader, {}, QStringLiteral("Nro da\nCarcaça"), QRectF(0, 0, c1, 8), fonte(7, true), centro,
           true);
    rotulo(s.columnHeader, {}, QStringLiteral("Lote"), QRectF(c1, 0, c2, 8), fonte(7, true), centro, true);
    rotulo(s.columnHeader, {}, QStringLiteral("pH"), QRectF(c1 + c2, 0, c3, 8), fonte(7, true), centro, true);
    s.detail.name = QStringLiteral("ppDetailBand4");
    s.detail.height = 4.6;
    campo(s.detail, &m_itens, QStringLiteral("SEQUENCIA_ABATE"), QRectF(0, 0, c1, 4.6), fonte(8), centro,
          true);
    campo(s.detail, &m_itens, QStringLiteral("LOTE"), QRectF(c1, 0, c2, 4.6), fonte(8), centro, true);
    campo(s.detail, &m_itens, QStringLiteral("VALOR_PH"), QRectF(c1 + c2, 0, c3, 4.6), fonte(8), centro, true,
          QString::fromLatin1(kFormatoPH));

    g.footer.addBlock(QStringLiteral("ppEspacoTotalChecagem"), 3);
    ReportSubReport& t = g.footer.addSubReport(QStringLiteral("ppSubReport4"));
    t.pipeline = &m_total;
    t.columnWidth = w;
    t.detail.name = QStringLiteral("ppDetailBand6");
    t.detail.height = 5.5;
    t.detail.beforePrint = [this] { ppDetailBand6BeforePrint(); };
    campo(t.detail, &m_total, QStringLiteral("SITUACAO"), QRectF(0, 0, 62, 5.5), fonte(8, true));
    campo(t.detail, &m_total, QStringLiteral("QUANTIDADE"), QRectF(62, 0, 16, 5.5), fonte(8),
          Qt::AlignRight | Qt::AlignVCenter);
    // Empty until ppDetailBand6BeforePrint fills it for the row; it begins at 84 mm, 6 mm after
    // the count's right edge at 78.
    rotulo(t.detail, QStringLiteral("ppDestino"), QString(), QRectF(84, 0, w - 84, 5.5), fonte(8));

    // The report's summary, not the group's footer: the signatures and the standards come once
    // after the last chamber, whereas the map has signatures under each chamber.
    ReportBlock& assinaturas = r.summary.addBlock(QStringLiteral("ppSummaryBand2"), 22);
    const double lw = (w - 2 * 12) / 3;
    const char* const nomes[] = {"SIF", "Garantia da Qualidade", "Inspetor de Qualidade"};
    for (int i = 0; i < 3; ++i) {
        const double x = i * (lw + 12);
        linha(assinaturas, QRectF(x, 16, lw, 0), 0.3);
        rotulo(assinaturas, {}, QString::fromUtf8(nomes[i]), QRectF(x, 16.5, lw, 4.5), fonte(8),
               Qt::AlignCenter);
    }
    ReportBlock& region = r.summary.addBlock(QStringLiteral("Region4"), 24);
    caixa(region, QRectF(0, 1, w, 22), 0.3);
    rotulo(region, {}, QStringLiteral("PSO 008"), QRectF(1.5, 1.5, 40, 4.5), fonte(8, true));
    ReportElement freq;
    freq.kind = ReportElement::Kind::DBMemo; // wrapped caption
    freq.onGetText = [] {
        return QStringLiteral("Frequência: Avaliar 100% das peças após abertura da câmara e antes do corte.");
    };
    freq.rect = QRectF(1.5, 6.5, w - 3, 5);
    freq.font = fonte(8);
    freq.alignment = Qt::AlignLeft | Qt::AlignTop;
    region.add(std::move(freq));
    ReportElement padrao;
    padrao.kind = ReportElement::Kind::DBMemo;
    // Fixed wording: the limits printed here are not read from the company's parameters, so a
    // change of ph_minimo or ph_maximo there leaves this text as it is.
    padrao.onGetText = [] {
        return QStringLiteral(
            "Padrão: 5,4 - 5,9 (exportação com maturação sanitária). Até 6,4 (exportação para "
            "países sem exigência específica para faixa de PH e Mercado Interno)");
    };
    // Twice the height of the frequency text, for a wording that wraps; it ends at 22 mm, inside
    // the box that reaches 23.
    padrao.rect = QRectF(1.5, 12, w - 3, 10);
    padrao.font = fonte(8);
    padrao.alignment = Qt::AlignLeft | Qt::AlignTop;
    region.add(std::move(padrao));

    rodape(r, QStringLiteral("ppLabel32"));
}
