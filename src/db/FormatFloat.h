#pragma once

#include <QChar>
#include <QString>

namespace zunda::db {

// Separators that display formats write: the plant's Brazilian convention by default ("1.234,5").
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    static FormatSettings& global();
};

// A number through a display format of the original system: sections "positive;negative;zero",
// '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point, ',' anywhere in
// the integer part turns on thousands grouping, text in quotes and other characters copied.
// "##,###,##0.0" on 1234.56 gives "1.234,6"; "0.00;(0.00)" on -5.5 gives "(5,50)".
QString formatFloat(const QString& format, double value, const FormatSettings& fs = FormatSettings::global());

// A date-time (days since 1899-12-30) through a format such as "dd/mm/yyyy hh:nn:ss".
QString formatDateTime(const QString& format, double days);

} // namespace zunda::db
