/*
 * Reads the recorded changes of one half carcass into a grid and turns the same rows into a
 * printable report. Showing the dialog runs carregar, which fills m_entradas from the database;
 * preencherGrade then derives m_linhas and the grid cells from it. A language change rebuilds the
 * captions in m_entradas and refills the grid without a new query. Printing reads m_linhas through
 * LinhasPipeline, so the paper shows the rows read last, even if the server has recorded more
 * since. Code that changes m_entradas has to call preencherGrade afterwards, or grid and report
 * keep the old rows.
 */
#include "ph/correcoes/F_HistoricoBanda.h"

#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_Preview.h"
#include "forms/controls/SpeedButton.h"
#include "reports/BandReport.h"
#include "reports/DataPipeline.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace zunda::reports;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

// Grid, report header and detail all loop up to this count. A new column also needs its entry, at
// the same position, in kLarguras, kCampos, the cell values of preencherGrade and both caption
// lists; a caption list left short would make captions.at(c) read past its end.
constexpr int kColunas = 7;

// The rows of the list for the report, field by field.
class LinhasPipeline : public DataPipeline
{
public:
    // Keeps a reference to the list, not a copy, so the list must outlive the pipeline and stay
    // unchanged while a report is being generated.
    explicit LinhasPipeline(const QList<TF_HistoricoBanda::Linha>& linhas) : m_linhas(linhas) {}
    void first() override { m_i = 0; }
    void next() override { ++m_i; }
    bool eof() const override { return m_i >= m_linhas.size(); }
    // After the last next() the position is one past the end, and a field asked for then still
    // answers from the last row: with 3 rows and m_i = 3, min(3, 2) reads row 2. An empty list
    // gives null for every field, since there is no row to fall back on.
    Variant value(const QString& field) const override
    {
        if (m_linhas.isEmpty())
            return Variant::null();
        return campo(m_linhas.at(std::min<qsizetype>(m_i, m_linhas.size() - 1)), field);
    }
    // Looks one row ahead without moving the position. With 3 rows, m_i = 1 returns the field of
    // row 2, while m_i = 2 returns nothing because no row follows. An unknown field on an existing
    // row gives a null value instead, which is not the same answer.
    std::optional<Variant> peek(const QString& field) const override
    {
        if (m_i + 1 >= m_linhas.size())
            return std::nullopt;
        return campo(m_linhas.at(m_i + 1), field);
    }

private:
    // Long texts (a write-off's justification) are cut to what fits one printed line.
    static Variant campo(const TF_HistoricoBanda::Linha& l, const QString& field)
    {
        // A text of 60 characters passes whole; one of 61 becomes its first 58 plus the ellipsis,
        // 59 in all. Only the old and new values go through this, and the grid keeps the full
        // text.
        auto curto = [](const QString& t) {
            return Variant::fromWideString(t.size() > 60 ? t.left(58) + QStringLiteral("…") : t);
        };
        if (field == QLatin1String("MOMENTO"))
            return Variant::fromWideString(l.momento);
        if (field == QLatin1String("USUARIO"))
            return Variant::fromWideString(l.usuario);
        if (field == QLatin1String("ESTACAO"))
            return Variant::fromWideString(l.estacao);
        if (field == QLatin1String("ENDERECO"))
            return Variant::fromWideString(l.endereco);
        if (field == QLatin1String("CAMPO"))
            return Variant::fromWideString(l.campo);
        if (field == QLatin1String("ANTERIOR"))
            return curto(l.anterior);
        if (field == QLatin1String("NOVO"))
            return curto(l.novo);
        return Variant::null();
    }

    const QList<TF_HistoricoBanda::Linha>& m_linhas;
    qsizetype m_i = 0;
};

// Widths of the printed columns on a landscape A4 page (mm), in the grid's order.
const double kLarguras[kColunas] = {32, 26, 30, 28, 44, 62, 62};
// These names are the contract with LinhasPipeline::campo, which compares them exactly, capitals
// included. A name it does not know prints as an empty value rather than failing, so a new field
// has to be added in both places.
const char* const kCampos[kColunas] = {"MOMENTO", "USUARIO",  "ESTACAO", "ENDERECO",
                                       "CAMPO",   "ANTERIOR", "NOVO"};

} // namespace

// The side is fixed for the life of the dialog. Nothing is queried here; the rows arrive in
// FormShow, so a dialog that was built but not shown has an empty list.
TF_HistoricoBanda::TF_HistoricoBanda(double idRegistroAbate, int banda, const QString& descricao,
                                     QWidget* parent)
    : TF_Single_Form5(parent), m_idRegistroAbate(idRegistroAbate), m_banda(banda), m_descricao(descricao)
{
    setObjectName(QStringLiteral("F_HistoricoBanda"));
    // On an empty tool bar value(0) yields a null action, and insertWidget then simply appends the
    // button.
    btnImprimir = new zunda::SpeedButton(QStringLiteral("btnImprimir"), ToolBar1, 90, 26);
    // Before "&Sair", which stays last.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), btnImprimir);
    connect(btnImprimir, &QToolButton::clicked, this, zunda::guarded(this, [this] { btnImprimirClick(); }));

    lblBanda = new QLabel(clientArea());
    lblBanda->setObjectName(QStringLiteral("lblBanda"));
    QFont f = lblBanda->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblBanda->setFont(f);
    grdHistorico = new QTableWidget(0, kColunas, clientArea());
    grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
    grdHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistorico->verticalHeader()->hide();
    grdHistorico->horizontalHeader()->setStretchLastSection(true);
    auto* raiz = new QVBoxLayout(clientArea());
    raiz->addWidget(lblBanda);
    raiz->addWidget(grdHistorico, 1);

    // Runs after the widgets exist, because it sets texts on the label, the button and the grid.
    // The class is named explicitly since virtual dispatch in a constructor does not reach a
    // derived class anyway. The grid fill it triggers works on an empty list at this point.
    TF_HistoricoBanda::retranslateUi();
    resize(980, 520);
}

TF_HistoricoBanda::~TF_HistoricoBanda() = default;

// Built on each call so that it follows the active language. The label above the grid, the heading
// on the page and the title of the document all take it from here.
QString TF_HistoricoBanda::titulo() const
{
    return tr("Histórico de Alterações da Banda %1").arg(m_descricao);
}

void TF_HistoricoBanda::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Histórico da Banda"));
    btnImprimir->setText(tr("&Imprimir"));
    btnImprimir->setToolTip(tr("Visualizar e imprimir o histórico"));
    lblBanda->setText(titulo());
    grdHistorico->setHorizontalHeaderLabels({tr("Data/Hora"), tr("Usuário"), tr("Estação"), tr("Endereço"),
                                             tr("Campo"), tr("Valor Anterior"), tr("Valor Novo")});
    // The columns' captions follow the language.
    for (Entrada& e : m_entradas)
        e.linha.campo = nomeCampo(e.tabela, e.coluna, e.operacao);
    preencherGrade();
}

void TF_HistoricoBanda::FormShow()
{
    TF_Single_Form5::FormShow();
    carregar();
}

// Takes the entries of the side and also those without a side, which concern the whole carcass and
// so appear in the history of both halves. The descending order by id_alteracao matters beyond
// display: preencherGrade only compares neighbouring rows to tell one change from the next.
void TF_HistoricoBanda::carregar()
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(
        QStringLiteral("SELECT to_char(momento, 'DD/MM/YYYY HH24:MI:SS') AS momento, usuario, estacao,"));
    q.SQL().Add(
        QStringLiteral("       host(endereco) AS endereco, tabela, operacao, campo, valor_anterior,"));
    q.SQL().Add(QStringLiteral("       valor_novo, evento"));
    q.SQL().Add(QStringLiteral("  FROM zunda_aud.v_alteracao_banda"));
    q.SQL().Add(QStringLiteral(" WHERE id_registro_abate = :id_registro_abate"));
    q.SQL().Add(QStringLiteral("   AND (banda = :banda OR banda IS NULL)"));
    q.SQL().Add(QStringLiteral(" ORDER BY id_alteracao DESC"));
    q.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(m_idRegistroAbate);
    q.ParamByName(QStringLiteral("banda")).SetAsInteger(m_banda);
    q.Open();
    // The old entries are dropped only once Open has returned, so an exception from the query
    // leaves the previous list and grid as they were.
    m_entradas.clear();
    for (q.First(); !q.Eof(); q.Next()) {
        Entrada e;
        // The raw table, column and operation are kept beside the readable caption, because
        // retranslateUi needs them to work the caption out again in another language.
        e.tabela = q.FieldByName(QStringLiteral("TABELA")).AsString();
        e.coluna = q.FieldByName(QStringLiteral("CAMPO")).AsString();
        e.operacao = q.FieldByName(QStringLiteral("OPERACAO")).AsString();
        e.linha.momento = q.FieldByName(QStringLiteral("MOMENTO")).AsString();
        e.linha.usuario = q.FieldByName(QStringLiteral("USUARIO")).AsString();
        e.linha.estacao = q.FieldByName(QStringLiteral("ESTACAO")).AsString();
        e.linha.endereco = q.FieldByName(QStringLiteral("ENDERECO")).AsString();
        e.linha.campo = nomeCampo(e.tabela, e.coluna, e.operacao);
        e.linha.anterior = q.FieldByName(QStringLiteral("VALOR_ANTERIOR")).AsString();
        e.linha.novo = q.FieldByName(QStringLiteral("VALOR_NOVO")).AsString();
        // The number passes through a double, which holds whole numbers exactly up to 2^53; beyond
        // that, neighbouring events could become equal and share a shade.
        e.linha.evento = static_cast<qint64>(q.FieldByName(QStringLiteral("EVENTO")).AsFloat());
        m_entradas << e;
    }
    preencherGrade();
}

// Rebuilds m_linhas and each cell from m_entradas, so it can be called repeatedly. The table owns
// the items: setItem deletes the one it replaces, and a smaller row count deletes the surplus
// rows.
void TF_HistoricoBanda::preencherGrade()
{
    m_linhas.clear();
    for (const Entrada& e : m_entradas)
        m_linhas << e.linha;
    grdHistorico->setRowCount(static_cast<int>(m_linhas.size()));
    // The entries of one change (one transaction) share a shade, the next change the other.
    const QBrush tons[2] = {palette().brush(QPalette::Base), palette().brush(QPalette::AlternateBase)};
    int tom = 0;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Linha& l = m_linhas.at(i);
        // The shade flips only where the event differs from the row above. Events 9, 9, 8, 7 give
        // shades 0, 0, 1, 0, so a shade marks a boundary between changes and does not identify an
        // event.
        if (i > 0 && l.evento != m_linhas.at(i - 1).evento)
            tom = 1 - tom;
        const QString valores[kColunas] = {l.momento, l.usuario,  l.estacao, l.endereco,
                                           l.campo,   l.anterior, l.novo};
        for (int c = 0; c < kColunas; ++c) {
            auto* item = new QTableWidgetItem(valores[c]);
            item->setToolTip(valores[c]);
            item->setBackground(tons[tom]);
            grdHistorico->setItem(i, c, item);
        }
    }
    grdHistorico->resizeColumnsToContents();
}

// Lays the report out completely before returning. The pipeline is a local object that the report
// and its detail elements point to, so generate() has to run while it is alive, inside this
// method.
std::unique_ptr<ReportDocument> TF_HistoricoBanda::gerarRelatorio() const
{
    LinhasPipeline linhas(m_linhas);
    BandReport r(QStringLiteral("HistoricoBanda"));
    // The page size is set before printableWidth() is asked, because the title, the rule and the
    // footer halves take their width from that result.
    r.pageSize = QSizeF(297, 210);
    r.pipeline = &linhas;
    const double largura = r.printableWidth();
    const QFont fonteTitulo(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    const QFont normal(QStringLiteral("DejaVu Sans"), 7);
    const QFont negrito(QStringLiteral("DejaVu Sans"), 7, QFont::Bold);

    ReportBlock& cabecalho = r.pageHeader.addBlock(QStringLiteral("cabecalho"), 16);
    ReportElement t;
    t.name = QStringLiteral("lblTitulo");
    t.rect = QRectF(0, 0, largura, 8);
    t.text = titulo();
    t.font = fonteTitulo;
    t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    cabecalho.add(t);
    const QStringList captions = {tr("Data/Hora"), tr("Usuário"),        tr("Estação"),   tr("Endereço"),
                                  tr("Campo"),     tr("Valor Anterior"), tr("Valor Novo")};
    // Each caption starts where the previous column ended: 0, 32, 58, 88, 116, 160 and 222 mm. The
    // detail loop repeats the same sums, which keeps the values under their captions.
    double x = 0;
    for (int c = 0; c < kColunas; ++c) {
        ReportElement h;
        h.name = QStringLiteral("lblColuna%1").arg(c);
        h.rect = QRectF(x, 10, kLarguras[c], 5);
        h.text = captions.at(c);
        h.font = negrito;
        cabecalho.add(h);
        x += kLarguras[c];
    }
    ReportElement sob;
    sob.kind = ReportElement::Kind::Line;
    sob.rect = QRectF(0, 15.5, largura, 0);
    cabecalho.add(sob);

    ReportBlock& detalhe = r.detail.addBlock(QStringLiteral("detalhe"), 4.5);
    x = 0;
    for (int c = 0; c < kColunas; ++c) {
        ReportElement d;
        d.name = QStringLiteral("txt%1").arg(QString::fromLatin1(kCampos[c]));
        d.kind = ReportElement::Kind::DBText;
        d.pipeline = &linhas;
        d.field = QString::fromLatin1(kCampos[c]);
        // One millimetre narrower than the column, so that a value filling its cell does not touch
        // the next one.
        d.rect = QRectF(x, 0, kLarguras[c] - 1, 4.5);
        d.font = normal;
        detalhe.add(d);
        x += kLarguras[c];
    }

    ReportBlock& rodape = r.pageFooter.addBlock(QStringLiteral("rodape"), 6);
    ReportElement data;
    data.kind = ReportElement::Kind::SystemVariable;
    data.variable = ReportElement::Variable::PrintDateTime;
    data.rect = QRectF(0, 1, largura / 2, 5);
    data.font = normal;
    rodape.add(data);
    ReportElement pagina;
    pagina.kind = ReportElement::Kind::SystemVariable;
    pagina.variable = ReportElement::Variable::PageSetDesc;
    pagina.rect = QRectF(largura / 2, 1, largura / 2, 5);
    pagina.font = normal;
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    rodape.add(pagina);

    std::unique_ptr<ReportDocument> doc = r.generate();
    doc->title = titulo();
    return doc;
}

void TF_HistoricoBanda::btnImprimirClick()
{
    // The document is held by the dialog and not by the viewer, so it remains available through
    // ultimoRelatorio after the viewer closes. The next print replaces it, and a pointer obtained
    // earlier is then dangling.
    m_documento = gerarRelatorio();
    TF_Preview preview(this);
    preview.Execute(*m_documento);
}

// Goes from the specific to the general: captions that depend on the table come first, then the
// list by column name alone, then the raw name. Thus resultado_classificacao reads as the
// carcass's classification for registro_abate and as plain classification for other tables. Table
// and column names are compared exactly, in lower case.
QString TF_HistoricoBanda::nomeCampo(const QString& tabela, const QString& campo, const QString& operacao)
{
    const bool inclusao = operacao == QLatin1String("I");
    if (tabela == QLatin1String("historico_anomalia")) {
        // For the motive the operation decides the caption: "I" reads as an anomaly included, any
        // other value as one removed. Other columns of this table, apart from ponto_controle, fall
        // through to the general list.
        if (campo == QLatin1String("motivo_desclassificacao"))
            return inclusao ? tr("Anomalia incluída") : tr("Anomalia excluída");
        if (campo == QLatin1String("ponto_controle"))
            return tr("Ponto de controle da anomalia");
    }
    if (tabela == QLatin1String("quarteio") && campo == QLatin1String("data_estorno"))
        return tr("Estorno da pesagem");
    if (tabela == QLatin1String("registro_abate")) {
        if (campo == QLatin1String("resultado_classificacao"))
            return tr("Classificação da carcaça");
        if (campo == QLatin1String("imprimiu"))
            return tr("Etiqueta impressa");
        if (campo == QLatin1String("segunda_via"))
            return tr("2ª via da etiqueta");
        if (campo == QLatin1String("usuario_segunda_via"))
            return tr("Usuário da 2ª via");
    }
    struct Nome
    {
        const char* coluna;
        const char* texto;
    };
    // QT_TR_NOOP only marks the texts for the translation files. The translation itself happens in
    // the tr() of the loop below, at each call, so this static table stays valid when the language
    // changes.
    static const Nome nomes[] = {
        {"valor_ph", QT_TR_NOOP("pH")},
        {"resultado_classificacao", QT_TR_NOOP("Classificação")},
        {"desclassificado_ph", QT_TR_NOOP("Desclassificado pelo pH")},
        {"peso_bruto", QT_TR_NOOP("Peso bruto")},
        {"peso_liquido", QT_TR_NOOP("Peso resfriado")},
        {"tara", QT_TR_NOOP("Tara")},
        {"id_tabela_pcp_tendal", QT_TR_NOOP("O.P. do tendal")},
        {"usuario_pesagem", QT_TR_NOOP("Usuário da pesagem")},
        {"tipo_pesagem", QT_TR_NOOP("Tipo de pesagem")},
        {"quebra_manual", QT_TR_NOOP("% Quebra da baixa")},
        {"usuario_baixa", QT_TR_NOOP("Usuário da baixa")},
        {"data_baixa", QT_TR_NOOP("Data da baixa")},
        {"justificativa", QT_TR_NOOP("Justificativa da baixa")},
        {"nome_terminal", QT_TR_NOOP("Terminal")},
        {"conferir_pesagem", QT_TR_NOOP("Conferir pesagem")},
    };
    for (const Nome& n : nomes)
        if (campo == QLatin1String(n.coluna))
            return tr(n.texto);
    return campo;
}
