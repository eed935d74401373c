/*
 * Shows one page of a report at a time inside a scroll area and turns keys, scroll steps and page
 * numbers into movement. The zoom setting and the viewport size give scale(), which gives
 * pagePixels(), and both the scroll ranges and the painting are built on that size. A change of
 * zoom, dead space or document therefore has to refresh the ranges before the repaint. Page moves
 * go through setPage(), which keeps the index in range and emits the signals; setDocument() resets
 * the index itself.
 */
#include "forms/ReportViewer.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "reports/ReportDocument.h"

namespace zunda {

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    setFocusPolicy(Qt::StrongFocus);
}

// Keeps only the pointer, so the document must outlive its use here; null is allowed and empties
// the view. The signals go out even if the first page was already showing, because the page count
// may have changed.
void ReportViewer::setDocument(const reports::ReportDocument* document)
{
    m_doc = document;
    m_page = 0;
    updateScrollBars();
    viewport()->update();
    emit pageChanged(absolutePageNo());
    emit statusChanged(statusText());
}

int ReportViewer::pageCount() const
{
    return m_doc ? m_doc->pageCount() : 0;
}

QString ReportViewer::statusText() const
{
    if (!m_doc)
        return QString();
    return tr("Página %1 de %2").arg(absolutePageNo()).arg(pageCount());
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_setting = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percent)
{
    m_percent = std::clamp(percent, 1, 1000);
    m_setting = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

// Works the percentage back from the scale in use, so it also answers for the fitted settings:
// 4.476 pixels per mm at 96 dpi (3.78 dots per mm) reads 118.
int ReportViewer::zoomPercentage() const
{
    const double dotsPerMm = logicalDpiX() / 25.4;
    return static_cast<int>(std::lround(scale() / dotsPerMm * 100));
}

void ReportViewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

// Without a document, a page of 210 by 297 mm is assumed. A 1000 by 700 viewport with 30 pixels of
// dead space gives 940 / 210 = 4.48 by width and 640 / 297 = 2.15 by height, so WholePage takes
// 2.15. The floor of one pixel keeps the result positive when the view is smaller than its
// margins.
double ReportViewer::scale() const
{
    const QSizeF page = m_doc ? m_doc->pageSize : QSizeF(210, 297);
    const double dotsPerMm = logicalDpiX() / 25.4;
    const QSize vp = viewport()->size();
    const double byWidth = std::max(1.0, vp.width() - 2.0 * m_deadSpace) / page.width();
    switch (m_setting) {
    case ZoomSetting::PageWidth:
        return byWidth;
    case ZoomSetting::WholePage:
        return std::min(byWidth, std::max(1.0, vp.height() - 2.0 * m_deadSpace) / page.height());
    case ZoomSetting::Percentage:
        break;
    }
    return dotsPerMm * m_percent / 100.0;
}

QSize ReportViewer::pagePixels() const
{
    const QSizeF page = m_doc ? m_doc->pageSize : QSizeF(210, 297);
    return QSize(static_cast<int>(std::lround(page.width() * scale())),
                 static_cast<int>(std::lround(page.height() * scale())));
}

// A page of 940 by 1329 pixels with 30 of dead space needs 1000 by 1389; in a 1000 by 700 view
// that leaves no horizontal range and a vertical one of 0 to 689. A page that fits gets 0 to 0,
// which makes atTop() and atBottom() both true.
void ReportViewer::updateScrollBars()
{
    const QSize p = pagePixels();
    const QSize vp = viewport()->size();
    const int w = p.width() + 2 * m_deadSpace;
    const int h = p.height() + 2 * m_deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, w - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, h - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!m_doc || pageCount() == 0)
        return;
    const QSize p = pagePixels();
    const QSize vp = viewport()->size();
    // A page narrower than the view is centred.
    const int x = p.width() + 2 * m_deadSpace < vp.width() ? (vp.width() - p.width()) / 2
                                                           : m_deadSpace - horizontalScrollBar()->value();
    const int y = m_deadSpace - verticalScrollBar()->value();
    const QRect page(x, y, p.width(), p.height());
    // The shadow is drawn before the clip is set, as it lies partly outside the page; the clip
    // then keeps the report's items within the sheet.
    painter.fillRect(page.translated(3, 3), QColor(96, 96, 96));
    painter.fillRect(page, Qt::white);
    painter.setClipRect(page.intersected(viewport()->rect()));
    m_doc->paintPage(painter, m_page, page);
}

void ReportViewer::setPage(int index)
{
    if (!m_doc || pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_page)
        return;
    m_page = index;
    viewport()->update();
    emit pageChanged(absolutePageNo());
    emit statusChanged(statusText());
}

void ReportViewer::firstPage()
{
    setPage(0);
    scrollToTop();
}

void ReportViewer::priorPage()
{
    setPage(m_page - 1);
}

void ReportViewer::nextPage()
{
    setPage(m_page + 1);
}

void ReportViewer::lastPage()
{
    setPage(pageCount() - 1);
}

void ReportViewer::gotoPage(int pageNo)
{
    setPage(pageNo - 1);
}

bool ReportViewer::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool ReportViewer::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void ReportViewer::scrollSteps(int vertical, int horizontal)
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    v->setValue(v->value() + vertical * v->singleStep());
    h->setValue(h->value() + horizontal * h->singleStep());
    viewport()->update();
}

void ReportViewer::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    viewport()->update();
}

void ReportViewer::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void ReportViewer::pageUp(int steps)
{
    if (atTop()) {
        if (m_page > 0) {
            setPage(m_page - 1);
            scrollToBottom();
        }
        return;
    }
    scrollSteps(-steps);
}

// With a range of 0 to 689 and 20 pixels a step, ten steps move 200: four calls reach 200, 400,
// 600 and 689, where the scroll bar stops the value, and the fifth turns the page. On the last
// page that fifth call does nothing.
void ReportViewer::pageDown(int steps)
{
    if (atBottom()) {
        if (m_page < pageCount() - 1) {
            setPage(m_page + 1);
            scrollToTop();
        }
        return;
    }
    scrollSteps(steps);
}

void ReportViewer::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        pageUp();
        break;
    case Qt::Key_PageDown:
        pageDown();
        break;
    case Qt::Key_Home:
        ctrl ? firstPage() : scrollToTop();
        break;
    case Qt::Key_End:
        ctrl ? lastPage() : scrollToBottom();
        break;
    case Qt::Key_Up:
        scrollSteps(-1);
        break;
    case Qt::Key_Down:
        scrollSteps(1);
        break;
    case Qt::Key_Left:
        scrollSteps(0, -1);
        break;
    case Qt::Key_Right:
        scrollSteps(0, 1);
        break;
    default:
        // The return skips accept(), so a key that is not used here is left to the base class.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace zunda
