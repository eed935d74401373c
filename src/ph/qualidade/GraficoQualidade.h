#pragma once

#include <QList>
#include <QObject>

#include <optional>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QColor;
class QImage;
class QLineSeries;
class QSize;
class QValueAxis;
class QualidadeCamara;

// The pH histogram of the chamber's quality panel: bars of 0.05 over a window around the chamber's limits
// and values, the limits as red lines (a destination's own upper limit as a dashed orange one), the
// current half carcass as a green line. After a reading only the bars whose count changed are replaced
// and only the lines that moved are redrawn; the window only grows while the screen is open.
class GraficoQualidade : public QObject
{
public:
    // Draws into vista (which takes the chart).
    GraficoQualidade(QChartView* vista, QObject* parent);

    void mostrar(const QualidadeCamara& q, std::optional<double> atual);
    // The current half carcass's pH; none: no mark.
    void marcar(std::optional<double> ph);
    // The chart laid out and drawn at a fixed size (for the PDF), whether it is shown or not.
    QImage imagem(const QSize& tamanho) const;

private:
    // A line series named nome (linhaMinimo, linhaMaximo, linhaAtual, linhaDestino).
    QLineSeries* linha(const QString& nome, const QColor& cor, Qt::PenStyle estilo = Qt::SolidLine);
    // A vertical line at that pH across the plot; none when there is no value.
    void vertical(QLineSeries* s, std::optional<double> ph);

    QChartView* m_vista;
    QChart* m_grafico;
    QBarSeries* m_barras;
    QBarSet* m_conjunto;
    QLineSeries* m_minimo;
    QLineSeries* m_maximo;
    QLineSeries* m_atual;
    QList<QLineSeries*> m_destinos; // one per destination limit drawn (kept, emptied when unused)
    QCategoryAxis* m_eixoX;
    QValueAxis* m_eixoY;
    int m_lo = -1, m_hi = -1, m_topo = -1;
};
