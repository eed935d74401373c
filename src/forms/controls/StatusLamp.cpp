/*
 * Paints two small indicators, a round lamp and a percentage bar. Setters store the state and ask
 * for a repaint, and the paint methods read that state back.
 */
#include "forms/controls/StatusLamp.h"

#include <QPainter>

namespace zunda {

StatusLamp::StatusLamp(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setMinimumSize(12, 12);
}

void StatusLamp::setState(State state)
{
    // Setting the same state again neither repaints nor emits changed.
    if (state == m_state)
        return;
    m_state = state;
    update();
    emit changed();
}

void StatusLamp::setOnColor(const QColor& c)
{
    m_onColor = c;
    update();
}

QColor StatusLamp::currentColor() const
{
    switch (m_state) {
    case State::On:
        return m_onColor;
    case State::Error:
        return QColor(220, 0, 0);
    case State::Off:
        break;
    }
    // A factor of 300 divides the brightness by three, so the off lamp is a dark shade of its own
    // lit colour.
    return m_onColor.darker(300);
}

void StatusLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels less than the shorter side, so the outline is not cut off at the edge.
    const int d = qMin(width(), height()) - 2;
    const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QRadialGradient g(r.center() - QPointF(d / 6.0, d / 6.0), d / 1.5);
    g.setColorAt(0, currentColor().lighter(160));
    g.setColorAt(1, currentColor());
    p.setBrush(g);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(r);
}

ProgressGauge::ProgressGauge(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setMinimumHeight(16);
}

void ProgressGauge::setRange(int min, int max)
{
    m_min = min;
    // A maximum below the minimum collapses to an empty range, which keeps the bounds valid for
    // qBound.
    m_max = qMax(min, max);
    // Clamps the present progress to the new range: 80 becomes 50 after setRange(0, 50).
    setProgress(m_progress);
}

void ProgressGauge::setProgress(int value)
{
    m_progress = qBound(m_min, value, m_max);
    update();
}

int ProgressGauge::percentDone() const
{
    if (m_max == m_min)
        return 0;
    // Multiplies in 64 bits to avoid overflow, and truncates: 199 of 200 gives 99, so 100 appears
    // at the maximum alone.
    return int(qint64(m_progress - m_min) * 100 / (m_max - m_min));
}

void ProgressGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Qt::white);
    const int w = m_max == m_min ? 0 : int(qint64(r.width()) * (m_progress - m_min) / (m_max - m_min));
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), QColor(0, 0, 128));
    p.setPen(Qt::black);
    p.drawRect(r);
    const QString text = QStringLiteral("%1%").arg(percentDone());
    p.drawText(r, Qt::AlignCenter, text);
    // The part of the text over the bar in white.
    p.setClipRect(QRect(r.left(), r.top(), w, r.height()));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace zunda
