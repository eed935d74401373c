#pragma once

#include <vector>

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace zunda::reports {

// The pages of a generated report as lists of positioned items (millimetres on the sheet), kept apart
// from painting: any page paints onto any QPainter on demand, at any size, so the viewer shows a page
// without rendering the others and the same items go to PDF and to a printer.
class ReportDocument
{
public:
    struct Item
    {
        enum class Kind : unsigned char { Text, Box, Line, Image };
        Kind kind = Kind::Text;
        bool wrap = false;
        bool border = false;
        bool pageTokens = false; // text holds {PAGE} / {PAGES}
        unsigned short font = 0;
        int alignment = 0;
        int image = -1;
        float penWidth = 0.2f;
        QRectF rect;
        QString text;
    };
    using Page = std::vector<Item>;

    QSizeF pageSize = QSizeF(210, 297); // mm (A4 portrait)
    QString title;
    QDateTime printDateTime;

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(index); }
    // All text of a page in reading order, page tokens resolved (for searching and tests).
    QStringList pageTexts(int index) const;

    // Paints page index (0-based) scaled into target (device coordinates of the painter).
    void paintPage(QPainter& painter, int index, const QRectF& target) const;
    // Page index at the device's full size with its margins at zero; pages from..to (1-based, inclusive;
    // 0 = all). The device gets a new page between pages.
    void print(QPagedPaintDevice& device, int fromPage = 0, int toPage = 0) const;
    // Writes the whole report as a PDF file; false with errorString() on failure.
    bool exportPdf(const QString& fileName, QString* errorString = nullptr) const;

    // Building (the layout engine).
    Page& newPage();
    unsigned short fontIndex(const QFont& font);
    int imageIndex(const QImage& image);

private:
    QString resolveTokens(const QString& text, int index) const;

    std::vector<Page> m_pages;
    std::vector<QFont> m_fonts;
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
};

} // namespace zunda::reports
