#pragma once

#include <functional>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace zunda::reports {

class DataPipeline;

// One printable thing of a band: a caption, a field of a pipeline, a memo, a system value, a running
// sum, a line, a box or a picture. Positions and sizes are millimetres from the top left of its block.
struct ReportElement
{
    enum class Kind {
        Label,          // fixed caption (text)
        DBText,         // one field of pipeline, through displayFormat
        DBMemo,         // a field's text wrapped inside rect
        SystemVariable, // variable below
        DBCalcSum,      // sum of a field over the records of the enclosing sub-report
        Line,           // horizontal line along the top of rect (vertical when rect is taller than wide)
        Shape,          // a box (rect's outline)
        Image           // image, stretched to rect
    };
    enum class Variable {
        PageSetDesc,  // "Página N de M"
        PrintDateTime // moment of printing, "dd/mm/yyyy hh:mm"
    };

    QString name;
    Kind kind = Kind::Label;
    QRectF rect;
    QString text;
    DataPipeline* pipeline = nullptr;
    QString field;
    QString displayFormat;
    Variable variable = Variable::PageSetDesc;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool border = false;   // a box around text elements
    double penWidth = 0.2; // mm
    bool visible = true;
    QImage image;
    int tag = 0; // free for the report's handlers (a picture loaded once)
    // Optional: computes the text at print time instead of the kinds above (before-print logic).
    std::function<QString()> onGetText;
};

} // namespace zunda::reports
