#pragma once

#include <QLocale>
#include <QString>

namespace zunda {

// Formats a number with a display format of the screens: up to three sections "positive;negative;zero",
// each with literal text around one number pattern of "0" (digit always shown), "#" (digit if needed),
// "," (thousands separators anywhere in the pattern) and "." (decimal point). Examples: "0.00;(0.00)",
// "##,###,##0.0", "Total:,0". The locale gives the separators actually printed.
QString formatFloat(const QString& format, double value, const QLocale& locale = QLocale());

} // namespace zunda
