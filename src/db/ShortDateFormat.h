#pragma once

#include <QString>

namespace zunda {

// The process-wide short date format, written the plant's way ("dd/mm/yyyy": mm is the month, nn the
// minutes), which the library sets at start-up. The data layer shows and reads dates with it, and date
// editors read it instead of a format of their own, so a grid, an editor and a printout always agree.
QString shortDateFormat();
void setShortDateFormat(const QString& format);

// The same format in Qt's notation ("dd/MM/yyyy"), for QDate::toString and QDateTimeEdit.
QString shortDateFormatQt();

} // namespace zunda
