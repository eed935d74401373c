#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include "reports/ReportBand.h"
#include "reports/ReportDocument.h"

namespace zunda::reports {

class DataPipeline;

// A band report: page header and footer on every page, a title once, the report pipeline's records in
// groups (header, details, footer), a summary once. generate() runs the before-print handlers in the
// order the bands are laid out and breaks the pages; painting is the document's business.
class BandReport
{
public:
    explicit BandReport(QString name = QString());

    QString name;
    QSizeF pageSize = QSizeF(210, 297); // mm
    QMarginsF margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    DataPipeline* pipeline = nullptr;
    std::function<void()> beforePrint;

    ReportBand pageHeader{QStringLiteral("pageHeader")};
    ReportBand title{QStringLiteral("title")};
    std::unique_ptr<ReportGroup> group; // none: no grouping
    ReportBand detail{QStringLiteral("detail")};
    ReportBand summary{QStringLiteral("summary")};
    ReportBand pageFooter{QStringLiteral("pageFooter")};

    ReportGroup& addGroup(const QString& breakField);

    // Width between the margins (mm).
    double printableWidth() const { return pageSize.width() - margins.left() - margins.right(); }

    // Elements and blocks by name, anywhere in the report (nullptr when absent).
    ReportElement* element(const QString& elementName) const;
    ReportBlock* block(const QString& blockName) const;

    // Lays the whole report out. Database errors of the handlers propagate.
    std::unique_ptr<ReportDocument> generate(const QDateTime& printDateTime = QDateTime::currentDateTime());

private:
    void forEachBand(const std::function<void(const ReportBand&)>& f) const;
};

} // namespace zunda::reports
