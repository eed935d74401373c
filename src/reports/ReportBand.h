#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "reports/ReportElement.h"

namespace zunda::reports {

class DataPipeline;

// A frame of fixed height: elements placed relative to its top left. Never split across pages. A
// hidden block takes no space (the regions a report shows or hides).
class ReportBlock
{
public:
    explicit ReportBlock(QString name = QString(), double heightMm = 0)
        : name(std::move(name)), height(heightMm)
    {
    }

    QString name;
    double height;
    bool visible = true;
    std::function<void()> beforePrint;
    std::vector<std::unique_ptr<ReportElement>> elements;

    ReportElement& add(ReportElement element)
    {
        elements.push_back(std::make_unique<ReportElement>(std::move(element)));
        return *elements.back();
    }
};

// A child report over its own pipeline inside a band: a title once, the column header at the top of
// every column on every page, one detail per record in N columns of equal width, a summary once.
class ReportSubReport
{
public:
    enum class Traversal {
        TopToBottom, // down a column, then the next column (columns balanced on the last page)
        LeftToRight  // along a row of columns, then the next row
    };

    QString name;
    DataPipeline* pipeline = nullptr;
    int columns = 1;
    Traversal traversal = Traversal::TopToBottom;
    double left = 0;        // mm from the band's left edge
    double columnWidth = 0; // mm
    double columnGap = 0;   // mm between columns
    ReportBlock title;
    ReportBlock columnHeader;
    ReportBlock detail;
    ReportBlock summary;
    // Runs before the pipeline is walked (the sub-report's own before-print).
    std::function<void()> beforePrint;
};

// A band is a vertical stack of parts: frames and sub-reports, each below the previous one (a part that
// grows pushes the rest down).
class ReportBand
{
public:
    explicit ReportBand(QString name = QString()) : name(std::move(name)) {}

    QString name;
    bool visible = true;
    std::function<void()> beforePrint;

    struct Part
    {
        std::unique_ptr<ReportBlock> block;
        std::unique_ptr<ReportSubReport> subReport;
    };
    std::vector<Part> parts;

    ReportBlock& addBlock(const QString& blockName, double heightMm)
    {
        parts.push_back({std::make_unique<ReportBlock>(blockName, heightMm), nullptr});
        return *parts.back().block;
    }
    ReportSubReport& addSubReport(const QString& subName)
    {
        parts.push_back({nullptr, std::make_unique<ReportSubReport>()});
        parts.back().subReport->name = subName;
        return *parts.back().subReport;
    }
    bool isEmpty() const { return parts.empty(); }
};

// Records of the report's pipeline with the same key form a group: header before its first record,
// footer after its last, optionally a new page for each group.
struct ReportGroup
{
    QString breakField;
    bool newPage = true;
    bool reprintHeaderOnNewPage = true;
    ReportBand header{QStringLiteral("groupHeader")};
    ReportBand footer{QStringLiteral("groupFooter")};
};

} // namespace zunda::reports
