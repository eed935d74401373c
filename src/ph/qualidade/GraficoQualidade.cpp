/*
 * Turns the chamber's pH counts into a bar chart with vertical marks for the limits and the
 * current value. The constructor builds the chart once; mostrar then picks the window of classes
 * m_lo to m_hi, fills the bars, sets the height m_topo and places the marks. The x axis counts
 * bars from the window's left end, not pH, so a mark's place depends on m_lo. Until mostrar has
 * run once the window is -1 and marcar draws nothing.
 */
#include "ph/qualidade/GraficoQualidade.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "db/FormatFloat.h"
#include "ph/qualidade/QualidadeCamara.h"

GraficoQualidade::GraficoQualidade(QChartView* vista, QObject* parent) : QObject(parent), m_vista(vista)
{
    m_grafico = new QChart;
    m_grafico->legend()->hide();
    m_grafico->setMargins(QMargins(2, 2, 2, 2));
    m_grafico->setBackgroundRoundness(0);
    m_barras = new QBarSeries(m_grafico);
    // At width 1.0 neighbouring bars touch: bar n covers n - 0.5 to n + 0.5, which is what the
    // half steps in the label and mark positions rely on.
    m_barras->setBarWidth(1.0);
    m_conjunto = new QBarSet(QStringLiteral("pH"));
    m_conjunto->setColor(QColor(58, 110, 165));
    m_conjunto->setBorderColor(QColor(30, 60, 100));
    m_barras->append(m_conjunto);
    m_grafico->addSeries(m_barras);
    // No axis exists yet, so linha attaches nothing here; the loop further down does it for these
    // three. Lines made later get their axes inside linha.
    m_minimo = linha(QStringLiteral("linhaMinimo"), Qt::red);
    m_maximo = linha(QStringLiteral("linhaMaximo"), Qt::red);
    m_atual = linha(QStringLiteral("linhaAtual"), QColor(0, 160, 0));
    m_eixoX = new QCategoryAxis(m_grafico);
    m_eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_eixoY = new QValueAxis(m_grafico);
    m_eixoY->setLabelFormat(QStringLiteral("%d"));
    QFont f = m_eixoX->labelsFont();
    f.setPointSize(7);
    m_eixoX->setLabelsFont(f);
    m_eixoY->setLabelsFont(f);
    m_grafico->addAxis(m_eixoX, Qt::AlignBottom);
    m_grafico->addAxis(m_eixoY, Qt::AlignLeft);
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{m_barras, m_minimo, m_maximo, m_atual}) {
        s->attachAxis(m_eixoX);
        s->attachAxis(m_eixoY);
    }
    // The view comes with a chart of its own, which it lets go (without deleting it) when given this one.
    QChart* propriaDaVista = vista->chart();
    vista->setChart(m_grafico);
    if (propriaDaVista != m_grafico)
        delete propriaDaVista;
    vista->setRenderHint(QPainter::Antialiasing, false);
}

void GraficoQualidade::mostrar(const QualidadeCamara& q, std::optional<double> atual)
{
    const auto& h = q.histograma();
    // The window: the limits and every value read, with a margin, never narrower than 5.00-6.50.
    int lo = QualidadeCamara::classeDoPH(5.0), hi = QualidadeCamara::classeDoPH(6.5);
    // Each limit gets a margin of 4 classes, 0.20 pH, so that its line does not lie on the edge of
    // the plot. A missing limit leaves the window alone.
    const QualidadeCamara::Limites& lim = q.limites();
    if (lim.phMinimo)
        lo = std::min(lo, QualidadeCamara::classeDoPH(*lim.phMinimo) - 4);
    if (const std::optional<double> sup = lim.limiteSuperior())
        hi = std::max(hi, QualidadeCamara::classeDoPH(*sup) + 4);
    const std::vector<double> destinos = q.limitesDestino();
    for (double d : destinos) {
        lo = std::min(lo, QualidadeCamara::classeDoPH(d) - 4);
        hi = std::max(hi, QualidadeCamara::classeDoPH(d) + 4);
    }
    for (int i = 0; i < QualidadeCamara::Classes; ++i)
        if (h[i] > 0) {
            lo = std::min(lo, i - 1);
            break;
        }
    for (int i = QualidadeCamara::Classes - 1; i >= 0; --i)
        if (h[i] > 0) {
            hi = std::max(hi, i + 1);
            break;
        }
    // The margins can step past either end of the histogram, and lo and hi index h below, so both
    // are held within 0 and Classes - 1.
    lo = std::max(0, lo);
    hi = std::min(QualidadeCamara::Classes - 1, hi);
    // The window only grows while the screen is open: a value read again elsewhere never makes the
    // axis jump back and forth (and rebuilding the bars costs more than the reading).
    if (m_lo >= 0) {
        lo = std::min(lo, m_lo);
        hi = std::max(hi, m_hi);
    }
    if (lo != m_lo || hi != m_hi) {
        m_lo = lo;
        m_hi = hi;
        QList<qreal> valores;
        for (int i = lo; i <= hi; ++i)
            valores << h[i];
        // Position 0 in the bar set stands for class lo, so a new window shifts the bars and the
        // set is refilled whole. With the same window the positions hold, and the other branch
        // replaces single values.
        m_conjunto->remove(0, m_conjunto->count());
        m_conjunto->append(valores);
        const auto rotulos = m_eixoX->categoriesLabels();
        for (const QString& r : rotulos)
            m_eixoX->remove(r);
        m_eixoX->setStartValue(-0.5);
        // A label every 0.2 pH (every 0.5 on a wide window), so that each one fits.
        const int passo = hi - lo > 60 ? 10 : 4;
        // Labels sit on a class's left edge, hence one step past hi for the right edge of the last
        // bar. With lo = 100, class 104 is a multiple of 4 and gives "5.2" at 104 - 100 - 0.5 =
        // 3.5, where bar 4 begins.
        for (int i = lo; i <= hi + 1; ++i)
            if (i % passo == 0)
                m_eixoX->append(
                    zunda::db::formatFloat(QStringLiteral("0.0"), i * QualidadeCamara::LarguraClasse),
                    i - lo - 0.5);
        m_eixoX->setRange(-0.5, hi - lo + 0.5);
    } else {
        for (int i = lo; i <= hi; ++i)
            if (m_conjunto->at(i - lo) != h[i])
                m_conjunto->replace(i - lo, h[i]);
    }
    int maior = 0;
    for (int i = lo; i <= hi; ++i)
        maior = std::max(maior, h[i]);
    // Leaves 15% above the highest bar and never goes below 4: a highest count of 10 gives 11.5,
    // so 12; a count of 3 gives 4. It comes before the marks, which are drawn up to m_topo.
    const int topo = std::max(4, static_cast<int>(std::ceil(maior * 1.15)));
    if (topo != m_topo) {
        m_topo = topo;
        m_eixoY->setRange(0, topo);
        m_eixoY->applyNiceNumbers();
    }
    vertical(m_minimo, lim.phMinimo);
    vertical(m_maximo, lim.limiteSuperior());
    // Destination lines are added when more are needed but not removed; those beyond the current
    // number get no value, which empties them.
    while (m_destinos.size() < static_cast<qsizetype>(destinos.size()))
        m_destinos << linha(QStringLiteral("linhaDestino"), QColor(230, 120, 0), Qt::DashLine);
    for (qsizetype i = 0; i < m_destinos.size(); ++i)
        vertical(m_destinos[i], i < static_cast<qsizetype>(destinos.size())
                                    ? std::optional<double>(destinos[i])
                                    : std::nullopt);
    marcar(atual);
}

void GraficoQualidade::marcar(std::optional<double> ph)
{
    vertical(m_atual, ph);
}

QImage GraficoQualidade::imagem(const QSize& tamanho) const
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Laid out at the picture's size whether the panel is shown or not, then put back.
    const QSizeF antes = m_grafico->size();
    m_grafico->resize(QSizeF(tamanho));
    // resize only posts the layout request. Delivering it now makes the chart take the picture's
    // size before it is rendered, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(m_grafico);
    {
        QPainter p(&img);
        m_grafico->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(tamanho)),
                                   QRectF(m_grafico->scenePos(), QSizeF(tamanho)));
    }
    m_grafico->resize(antes);
    return img;
}

QLineSeries* GraficoQualidade::linha(const QString& nome, const QColor& cor, Qt::PenStyle estilo)
{
    auto* s = new QLineSeries(m_grafico);
    s->setObjectName(nome);
    QPen pen(cor);
    pen.setWidth(2);
    pen.setStyle(estilo);
    s->setPen(pen);
    m_grafico->addSeries(s);
    // A line added after the axes (a destination limit) goes on the same axes.
    for (QAbstractAxis* eixo : m_grafico->axes())
        s->attachAxis(eixo);
    return s;
}

void GraficoQualidade::vertical(QLineSeries* s, std::optional<double> ph)
{
    if (!ph || m_lo < 0) {
        if (s->count() > 0)
            s->clear();
        return;
    }
    // Converts pH to the bar scale. With m_lo = 100, a pH of 5.80 gives 116 - 100 - 0.5 = 15.5,
    // the left edge of bar 16, in line with the labels. A change of m_lo moves the marks, so
    // mostrar places them again after settling the window.
    const double x = *ph / QualidadeCamara::LarguraClasse - m_lo - 0.5;
    const QList<QPointF> pontos{QPointF(x, 0), QPointF(x, m_topo)};
    if (s->points() != pontos)
        s->replace(pontos);
}
