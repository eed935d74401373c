/*
 * Holds the finished pages and draws them. The layout adds pages and puts fonts and images into
 * shared tables, so items carry only indexes into them, and the tables must keep their order
 * afterwards. print() and exportPdf() both end in paintPage(), which maps the sheet onto a target
 * rectangle. Page tokens stay in the stored text until it is painted or read, when the page count
 * is final.
 */
#include "reports/ReportDocument.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace zunda::reports {

namespace {

// Painting works in hundredths of a millimetre, so fonts get whole pixel sizes at every zoom.
constexpr double kUnit = 100.0;

QRectF toUnits(const QRectF& mm)
{
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

// A font given in points, sized in painter units (1/100 mm).
QFont unitFont(const QFont& font)
{
    QFont f(font);
    // pointSizeF() is negative for a font set in pixels, and such a font gets 8 points. 10 points
    // become 10 * 25.4 / 72 * 100 = 352.8, rounded to 353 units.
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * 25.4 / 72.0 * kUnit))));
    return f;
}

} // namespace

// The reference holds only until the next call, as the vector may move its pages.
ReportDocument::Page& ReportDocument::newPage()
{
    m_pages.emplace_back();
    return m_pages.back();
}

unsigned short ReportDocument::fontIndex(const QFont& font)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return static_cast<unsigned short>(i);
    m_fonts.push_back(font);
    return static_cast<unsigned short>(m_fonts.size() - 1);
}

int ReportDocument::imageIndex(const QImage& image)
{
    // Copies of one QImage share a cache key and are stored once. Images loaded separately get
    // their own entries even with equal pixels.
    const qint64 key = image.cacheKey();
    for (size_t i = 0; i < m_imageKeys.size(); ++i)
        if (m_imageKeys[i] == key)
            return static_cast<int>(i);
    m_images.push_back(image);
    m_imageKeys.push_back(key);
    return static_cast<int>(m_images.size() - 1);
}

QString ReportDocument::resolveTokens(const QString& text, int index) const
{
    QString t = text;
    // The closing brace keeps {PAGE} from matching the start of {PAGES}. For index 0 of 3 pages,
    // "{PAGE} de {PAGES}" becomes "1 de 3".
    t.replace(QLatin1String("{PAGE}"), QString::number(index + 1));
    t.replace(QLatin1String("{PAGES}"), QString::number(pageCount()));
    return t;
}

QStringList ReportDocument::pageTexts(int index) const
{
    QStringList out;
    for (const Item& it : page(index))
        if (it.kind == Item::Kind::Text)
            out << (it.pageTokens ? resolveTokens(it.text, index) : it.text);
    return out;
}

void ReportDocument::paintPage(QPainter& painter, int index, const QRectF& target) const
{
    if (index < 0 || index >= pageCount())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / (pageSize.width() * kUnit), target.height() / (pageSize.height() * kUnit));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Only what the painter will show is drawn (a zoomed page in the viewer shows a part of it).
    const QRectF visible = painter.clipBoundingRect().isEmpty()
                               ? QRectF(0, 0, pageSize.width() * kUnit, pageSize.height() * kUnit)
                               : painter.clipBoundingRect();
    int currentFont = -1;
    for (const Item& it : page(index)) {
        const QRectF r = toUnits(it.rect);
        // A straight line can have zero width or height, and an empty rectangle intersects
        // nothing. Growing it by 50 units (0.5 mm) keeps such lines and leaves room for the pen's
        // width.
        if (!r.adjusted(-50, -50, 50, 50).intersects(visible))
            continue;
        // At least 1 unit, because Qt draws a pen of width 0 one device pixel wide at every scale.
        // The default 0.2 mm gives 20 units.
        QPen pen(Qt::black, std::max(1.0, it.penWidth * kUnit));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        switch (it.kind) {
        case Item::Kind::Text: {
            if (it.border) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            if (currentFont != it.font) {
                painter.setFont(unitFont(m_fonts.at(it.font)));
                currentFont = it.font;
            }
            painter.setPen(Qt::black);
            // Text keeps 0.5 mm off a border.
            const QRectF tr = it.border ? r.adjusted(50, 0, -50, 0) : r;
            const QString text = it.pageTokens ? resolveTokens(it.text, index) : it.text;
            painter.drawText(tr, it.alignment | (it.wrap ? Qt::TextWordWrap : 0), text);
            break;
        }
        case Item::Kind::Box:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case Item::Kind::Line:
            painter.setPen(pen);
            // The longer side decides the direction: a vertical line follows the left edge, others
            // the top edge.
            if (r.height() > r.width())
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            else
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            break;
        case Item::Kind::Image:
            if (it.image >= 0 && it.image < static_cast<int>(m_images.size()))
                painter.drawImage(r, m_images[it.image]);
            break;
        }
    }
    painter.restore();
}

void ReportDocument::print(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    // Turns 1-based pages into indexes: 2 to 4 becomes 1 to 3. A toPage beyond the end stops at
    // the last page, and a range starting after it paints no page.
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, pageCount()) - 1 : pageCount() - 1;
    QPainter painter(&device);
    const QRectF target(0, 0, device.width(), device.height());
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, i, target);
    }
    painter.end();
}

bool ReportDocument::exportPdf(const QString& fileName, QString* errorString) const
{
    // Tries the file first, so a path that cannot be opened returns with the reason before
    // painting starts. Opening for writing also empties an existing file.
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (errorString)
            *errorString = probe.errorString();
        return false;
    }
    probe.close();
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("BROVENNA Software"));
    // Item positions already include the report's margins, so the page margins must be zero for
    // the sheet to map at full size.
    writer.setPageLayout(
        QPageLayout(QPageSize(pageSize, QPageSize::Millimeter),
                    pageSize.width() > pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    print(writer);
    return true;
}

} // namespace zunda::reports
