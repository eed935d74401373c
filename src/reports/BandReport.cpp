/*
 * Turns a report description into a ReportDocument: generate() fills in the document's page data
 * and runs a Layouter, which walks the bands over the pipeline and adds positioned items to pages.
 * placeBand hands each part to placeBlock or placeSubReport, and emitBlock turns elements into
 * items. They share one cursor, m_y, and the current page, m_page, which newPage() replaces in the
 * middle of a band when space runs out. A field's text is taken while its record is current, so
 * pipeline moves and placement must stay in step.
 */
#include "reports/BandReport.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "db/FormatFloat.h"
#include "db/Variant.h"
#include "reports/DataPipeline.h"

namespace zunda::reports {

namespace {

using Item = ReportDocument::Item;

// Text of a value as a report field shows it: numbers through the display format, dates as the plant
// writes them.
QString fieldText(const db::Variant& v, const QString& format)
{
    if (v.isNull())
        return QString();
    if (v.isNumeric()) {
        if (!format.isEmpty())
            return db::formatFloat(format, v.toDouble());
        return v.toString();
    }
    if (v.isDate() && !format.isEmpty())
        return db::formatDateTime(format, v.toDateTime());
    return v.toString();
}

// The layout engine: walks the bands in print order, keeps the vertical position on the current page
// and starts pages as space runs out.
class Layouter
{
public:
    Layouter(BandReport& report, ReportDocument& doc) : r(report), d(doc) {}

    void run()
    {
        if (r.beforePrint)
            r.beforePrint();
        startPage();
        placeBand(r.title, true);
        DataPipeline* p = r.pipeline;
        if (p) {
            p->first();
            bool firstGroup = true;
            while (!p->eof()) {
                if (r.group) {
                    // m_inGroup is already false here, so the finished group's header is not
                    // repeated on the new page. The first group stays below the title.
                    if (!firstGroup && r.group->newPage)
                        newPage();
                    firstGroup = false;
                    m_inGroup = true;
                    placeBand(r.group->header, true);
                }
                // Details of this group, up to the record whose key differs.
                for (;;) {
                    placeBand(r.detail, true);
                    // The key is compared before next(), while the detail's record is still
                    // current. With keys A, A, B the first record peeks A and goes on, the second
                    // peeks B and closes the group.
                    const bool last =
                        !r.group || !sameKey(p->value(r.group->breakField), p->peek(r.group->breakField));
                    if (r.group && last) {
                        // Placed before next(), so the footer's fields still show the group's last
                        // record. m_inGroup is cleared only afterwards, so a footer pushed to a
                        // new page can still get the group header repeated above it.
                        placeBand(r.group->footer, true);
                        m_inGroup = false;
                    }
                    p->next();
                    if (last || p->eof())
                        break;
                }
            }
        }
        placeBand(r.summary, true);
        finishPage();
    }

private:
    // An empty b means there is no next record, so the group ends. Two Nulls count as the same
    // key, a Null and a value do not. Numbers compare as doubles, so 1 and 1.0 stay in one group
    // even if their texts differ.
    static bool sameKey(const db::Variant& a, const std::optional<db::Variant>& b)
    {
        if (!b)
            return false;
        if (a.isNull() || b->isNull())
            return a.isNull() && b->isNull();
        if (a.isNumeric() && b->isNumeric())
            return a.toDouble() == b->toDouble();
        return a.toString() == b->toString();
    }

    // Lowest position body blocks may reach, in mm from the top of the sheet. A 297 mm page with a
    // 6.35 mm margin and a 10 mm footer gives 280.65.
    double bottomLimit() const { return r.pageSize.height() - r.margins.bottom() - bandHeight(r.pageFooter); }

    // Adds up the visible blocks. A sub-report counts as nothing, since its height is known only
    // once its records are laid out.
    static double bandHeight(const ReportBand& band)
    {
        if (!band.visible)
            return 0;
        double h = 0;
        for (const auto& part : band.parts)
            if (part.block && part.block->visible)
                h += part.block->height;
        return h;
    }

    void startPage()
    {
        // The document keeps its pages in a vector, so adding one can move the others and leave an
        // old pointer dangling. m_page must be taken again with each page added.
        m_page = &d.newPage();
        m_y = r.margins.top();
        placeBand(r.pageHeader, true, false);
        // Repeats the header of a group that continues on this page. m_placingGroupHeader holds
        // this back when the header itself caused the break, otherwise it would print twice. The
        // repeat does not run the before-print handlers of the band or its blocks again.
        if (m_inGroup && r.group && r.group->reprintHeaderOnNewPage && !m_placingGroupHeader)
            placeBand(r.group->header, false);
    }

    void finishPage()
    {
        // The footer starts exactly at the body limit, whatever room the body left. Its blocks
        // reach past that limit, so they are placed with breaks turned off.
        m_y = bottomLimit();
        placeBand(r.pageFooter, true, false);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void placeBand(ReportBand& band, bool runEvents, bool mayBreak = true)
    {
        if (runEvents && band.beforePrint)
            band.beforePrint();
        if (!band.visible)
            return;
        const bool groupHeader = r.group && &band == &r.group->header;
        if (groupHeader)
            m_placingGroupHeader = true;
        for (auto& part : band.parts) {
            if (part.block)
                placeBlock(*part.block, r.margins.left(), runEvents, mayBreak);
            else if (part.subReport)
                placeSubReport(*part.subReport);
        }
        if (groupHeader)
            m_placingGroupHeader = false;
    }

    // A block fits on the page or goes to the next one whole.
    void placeBlock(ReportBlock& block, double x, bool runEvents, bool mayBreak = true)
    {
        if (runEvents && block.beforePrint)
            block.beforePrint();
        if (!block.visible)
            return;
        // The 1e-6 absorbs rounding in the summed heights. With a limit of 280.65, a 10 mm block
        // at 270.65 stays and one at 271 moves. A block at the top of the page is placed even if
        // it is too tall, as another page would offer no more room.
        if (mayBreak && m_y + block.height > bottomLimit() + 1e-6 && m_y > pageTop() + 1e-6)
            newPage();
        emitBlock(block, x, m_y, *m_page);
        m_y += block.height;
    }

    double pageTop() const { return r.margins.top() + bandHeight(r.pageHeader); }

    void emitBlock(const ReportBlock& block, double x, double y, ReportDocument::Page& page)
    {
        for (const auto& e : block.elements) {
            if (!e->visible)
                continue;
            Item it;
            // Element positions are relative to the block, and the offset makes them page
            // positions. With 0, 0 they stay relative, which placeSubReport uses for cells it
            // places later.
            it.rect = e->rect.translated(x, y);
            it.penWidth = static_cast<float>(e->penWidth);
            switch (e->kind) {
            case ReportElement::Kind::Line:
                it.kind = Item::Kind::Line;
                break;
            case ReportElement::Kind::Shape:
                it.kind = Item::Kind::Box;
                break;
            case ReportElement::Kind::Image:
                if (e->image.isNull())
                    continue;
                it.kind = Item::Kind::Image;
                it.image = d.imageIndex(e->image);
                break;
            default:
                it.kind = Item::Kind::Text;
                it.text = textOf(*e);
                it.font = d.fontIndex(e->font);
                it.alignment = static_cast<int>(e->alignment);
                it.border = e->border;
                it.wrap = e->kind == ReportElement::Kind::DBMemo;
                // The page total is not known until the layout ends, so the text keeps its tokens
                // and this flag has them replaced when the page is painted or read.
                it.pageTokens = e->kind == ReportElement::Kind::SystemVariable &&
                                e->variable == ReportElement::Variable::PageSetDesc;
                if (it.text.isEmpty() && !it.border)
                    continue;
                break;
            }
            page.push_back(std::move(it));
        }
    }

    QString textOf(const ReportElement& e)
    {
        if (e.onGetText)
            return e.onGetText();
        switch (e.kind) {
        case ReportElement::Kind::Label:
            return e.text;
        case ReportElement::Kind::DBText:
        case ReportElement::Kind::DBMemo:
            return e.pipeline ? fieldText(e.pipeline->value(e.field), e.displayFormat) : QString();
        case ReportElement::Kind::SystemVariable:
            if (e.variable == ReportElement::Variable::PageSetDesc)
                return QStringLiteral("Página {PAGE} de {PAGES}");
            return d.printDateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        case ReportElement::Kind::DBCalcSum: {
            // Complete only after placeSubReport has read the records. An element that was never
            // summed reads 0, since the map creates its entry here.
            const double sum = m_sums[&e];
            return e.displayFormat.isEmpty() ? db::Variant::fromDouble(sum).toString()
                                             : db::formatFloat(e.displayFormat, sum);
        }
        default:
            return QString();
        }
    }

    // Detail cells of a sub-report in columns: the records are read first (their before-print runs per
    // record), then dealt out over the columns page by page.
    void placeSubReport(ReportSubReport& s)
    {
        if (s.beforePrint)
            s.beforePrint();
        // The title's handler decides what the records show, so it runs before they are read.
        if (s.title.beforePrint)
            s.title.beforePrint();
        DataPipeline* p = s.pipeline;
        std::vector<const ReportElement*> sums;
        for (const auto& e : s.summary.elements)
            if (e->kind == ReportElement::Kind::DBCalcSum) {
                sums.push_back(e.get());
                m_sums[e.get()] = 0;
            }

        std::vector<ReportDocument::Page> cells;
        if (p) {
            for (p->first(); !p->eof(); p->next()) {
                if (s.detail.beforePrint)
                    s.detail.beforePrint();
                for (const ReportElement* e : sums)
                    if (e->pipeline) {
                        const db::Variant v = e->pipeline->value(e->field);
                        if (!v.isNull())
                            m_sums[e] += v.toDouble();
                    }
                // A hidden record gets no cell and leaves no gap in the columns, but its values
                // are already in the sums.
                if (!s.detail.visible)
                    continue;
                ReportDocument::Page cell;
                emitBlock(s.detail, 0, 0, cell);
                cells.push_back(std::move(cell));
            }
        }

        const double x0 = r.margins.left() + s.left;
        // The title's handler has already run above, so events are off here to avoid running it
        // twice.
        placeBlock(s.title, x0, false);
        if (s.columnHeader.beforePrint)
            s.columnHeader.beforePrint();
        const double headerH = s.columnHeader.visible ? s.columnHeader.height : 0;
        const double rowH = std::max(0.1, s.detail.height);
        const int cols = std::max(1, s.columns);
        size_t next = 0;
        while (next < cells.size()) {
            const double space = bottomLimit() - m_y - headerH;
            // Whole rows that fit below the column header: 52 mm with 5 mm rows gives 10.
            int capacity = static_cast<int>(std::floor((space + 1e-6) / rowH));
            if (capacity < 1) {
                if (m_y <= pageTop() + 1e-6)
                    capacity = 1; // a page that cannot hold one row: print it anyway
                else {
                    newPage();
                    continue;
                }
            }
            const size_t remaining = cells.size() - next;
            // Rounds up, so 10 cells in 3 columns need 4 rows. TopToBottom then fills columns of
            // 4, 4 and 2. If only 3 rows fit, 9 cells go here and 1 to the next page.
            const int rowsNeeded = static_cast<int>((remaining + cols - 1) / cols);
            const int rows = std::min(capacity, rowsNeeded);
            const size_t take = std::min(remaining, static_cast<size_t>(rows) * cols);
            // Counts the columns that get at least one cell, so no header stands above an empty
            // one. 4 cells in 3 columns make 2 rows: TopToBottom uses 2 columns, LeftToRight 3.
            const int usedCols = s.traversal == ReportSubReport::Traversal::TopToBottom
                                     ? static_cast<int>((take + rows - 1) / rows)
                                     : static_cast<int>(std::min<size_t>(take, cols));
            for (int c = 0; c < usedCols; ++c) {
                const double cx = x0 + c * (s.columnWidth + s.columnGap);
                if (headerH > 0)
                    emitBlock(s.columnHeader, cx, m_y, *m_page);
            }
            for (size_t k = 0; k < take; ++k) {
                int row = 0, col = 0;
                if (s.traversal == ReportSubReport::Traversal::TopToBottom) {
                    col = static_cast<int>(k / rows);
                    row = static_cast<int>(k % rows);
                } else {
                    row = static_cast<int>(k / cols);
                    col = static_cast<int>(k % cols);
                }
                const double cx = x0 + col * (s.columnWidth + s.columnGap);
                const double cy = m_y + headerH + row * rowH;
                for (Item it : cells[next + k]) {
                    it.rect.translate(cx, cy);
                    m_page->push_back(std::move(it));
                }
            }
            next += take;
            m_y += headerH + rows * rowH;
            if (next < cells.size())
                newPage();
        }
        placeBlock(s.summary, x0, true);
    }

    BandReport& r;
    ReportDocument& d;
    ReportDocument::Page* m_page = nullptr;
    double m_y = 0;
    bool m_inGroup = false;
    bool m_placingGroupHeader = false;
    std::map<const ReportElement*, double> m_sums;
};

} // namespace

BandReport::BandReport(QString reportName) : name(std::move(reportName)) {}

ReportGroup& BandReport::addGroup(const QString& breakField)
{
    // A second call replaces the earlier group, and references to that one become invalid.
    group = std::make_unique<ReportGroup>();
    group->breakField = breakField;
    return *group;
}

// This order decides which element or block a name finds when several share it: the earliest here
// wins.
void BandReport::forEachBand(const std::function<void(const ReportBand&)>& f) const
{
    f(pageHeader);
    f(title);
    if (group) {
        f(group->header);
        f(group->footer);
    }
    f(detail);
    f(summary);
    f(pageFooter);
}

ReportElement* BandReport::element(const QString& elementName) const
{
    ReportElement* found = nullptr;
    const auto inBlock = [&](const ReportBlock& b) {
        for (const auto& e : b.elements)
            if (!found && e->name == elementName)
                found = e.get();
    };
    forEachBand([&](const ReportBand& band) {
        for (const auto& part : band.parts) {
            if (part.block)
                inBlock(*part.block);
            if (part.subReport)
                for (const ReportBlock* b : {&part.subReport->title, &part.subReport->columnHeader,
                                             &part.subReport->detail, &part.subReport->summary})
                    inBlock(*b);
        }
    });
    return found;
}

ReportBlock* BandReport::block(const QString& blockName) const
{
    ReportBlock* found = nullptr;
    forEachBand([&](const ReportBand& band) {
        for (const auto& part : band.parts) {
            if (part.block && !found && part.block->name == blockName)
                found = part.block.get();
            if (part.subReport)
                for (ReportBlock* b : {&part.subReport->title, &part.subReport->columnHeader,
                                       &part.subReport->detail, &part.subReport->summary})
                    if (!found && b->name == blockName)
                        found = b;
        }
    });
    return found;
}

std::unique_ptr<ReportDocument> BandReport::generate(const QDateTime& printDateTime)
{
    auto doc = std::make_unique<ReportDocument>();
    doc->pageSize = pageSize;
    doc->title = name;
    // Set before the layout runs, because textOf() writes it into the items as plain text.
    doc->printDateTime = printDateTime;
    Layouter(*this, *doc).run();
    return doc;
}

} // namespace zunda::reports
