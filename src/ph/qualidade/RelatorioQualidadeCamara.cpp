/*
 * Lays out a chamber's quality figures as a banded report and writes it as a PDF. montar() builds
 * the layout from a Conteudo: heading, label and value rows, an optional histogram image and a
 * footer with the print time. exportarPdf() runs the result through generate() and exports the
 * document. No figure is calculated here; the texts and the image arrive ready in the Conteudo.
 */
#include "ph/qualidade/RelatorioQualidadeCamara.h"

#include "reports/BandReport.h"

using namespace zunda::reports;

namespace RelatorioQualidadeCamara {

std::unique_ptr<BandReport> montar(const Conteudo& c)
{
    auto r = std::make_unique<BandReport>(QStringLiteral("QualidadeCamara"));
    const double largura = r->printableWidth();
    QFont titulo(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    QFont normal(QStringLiteral("DejaVu Sans"), 10);
    QFont negrito(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    QFont pequeno(QStringLiteral("DejaVu Sans"), 7);

    ReportBlock& cabecalho = r->title.addBlock(QStringLiteral("cabecalho"), 22);
    ReportElement t;
    t.name = QStringLiteral("lblTitulo");
    t.rect = QRectF(0, 0, largura, 9);
    t.text = c.titulo;
    t.font = titulo;
    t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    cabecalho.add(t);
    ReportElement s;
    s.name = QStringLiteral("lblSubtitulo");
    s.rect = QRectF(0, 10, largura, 7);
    s.text = c.subtitulo;
    s.font = normal;
    s.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    cabecalho.add(s);
    ReportElement linha;
    linha.kind = ReportElement::Kind::Line;
    linha.rect = QRectF(0, 19, largura, 0);
    cabecalho.add(linha);

    const double alturaLinha = 6.5;
    // The block grows with the number of rows: 8 rows need 8 * 6.5 + 4 = 56.
    ReportBlock& figuras =
        r->title.addBlock(QStringLiteral("figuras"), alturaLinha * static_cast<double>(c.linhas.size()) + 4);
    for (int i = 0; i < c.linhas.size(); ++i) {
        ReportElement rotulo;
        rotulo.name = QStringLiteral("lblFigura%1").arg(i);
        // Positions are relative to the block, so row 2 starts at 13. The value column starts at
        // 86 and is largura - 90 wide, which leaves the same margin of 4 on the right as on the
        // left.
        rotulo.rect = QRectF(4, i * alturaLinha, 80, alturaLinha);
        rotulo.text = c.linhas[i].first;
        rotulo.font = normal;
        figuras.add(rotulo);
        ReportElement valor;
        valor.name = QStringLiteral("txtFigura%1").arg(i);
        valor.rect = QRectF(86, i * alturaLinha, largura - 90, alturaLinha);
        valor.text = c.linhas[i].second;
        valor.font = negrito;
        figuras.add(valor);
    }

    // A null image leaves the whole block out, with no gap in its place.
    if (!c.histograma.isNull()) {
        // Full width with the proportions kept: an image of 1200 x 600 becomes half as high as it
        // is wide. The extra 4 in the block is 2 above and 2 below.
        const double altura = largura * c.histograma.height() / std::max(1, c.histograma.width());
        ReportBlock& grafico = r->title.addBlock(QStringLiteral("histograma"), altura + 4);
        ReportElement img;
        img.name = QStringLiteral("imgHistograma");
        img.kind = ReportElement::Kind::Image;
        img.rect = QRectF(0, 2, largura, altura);
        img.image = c.histograma;
        grafico.add(img);
    }

    ReportBlock& rodape = r->pageFooter.addBlock(QStringLiteral("rodape"), 6);
    ReportElement data;
    data.kind = ReportElement::Kind::SystemVariable;
    data.variable = ReportElement::Variable::PrintDateTime;
    data.rect = QRectF(0, 0, largura, 5);
    data.font = pequeno;
    data.alignment = Qt::AlignRight | Qt::AlignVCenter;
    rodape.add(data);
    return r;
}

bool exportarPdf(const Conteudo& c, const QString& arquivo, QString* erro)
{
    // r is declared before d and so outlives it through the export.
    const std::unique_ptr<BandReport> r = montar(c);
    const std::unique_ptr<ReportDocument> d = r->generate();
    // The title goes on the generated document, so it has to be set before exportPdf(), whose
    // result and error text go straight to the caller.
    d->title = c.titulo;
    return d->exportPdf(arquivo, erro);
}

} // namespace RelatorioQualidadeCamara
