#include "library/ShortDateFormat.h"

#include <mutex>

namespace zunda {

namespace {

std::mutex& formatMutex()
{
    static std::mutex m;
    return m;
}

QString& currentFormat()
{
    static QString f = QStringLiteral("dd/mm/yyyy");
    return f;
}

} // namespace

QString shortDateFormat()
{
    std::lock_guard g(formatMutex());
    return currentFormat();
}

void setShortDateFormat(const QString& format)
{
    std::lock_guard g(formatMutex());
    currentFormat() = format;
}

QString shortDateFormatQt()
{
    // Only the month letters differ: Qt's "MM" is the month and "mm" the minutes.
    const QString f = shortDateFormat();
    QString out;
    out.reserve(f.size());
    for (QChar c : f) {
        if (c == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('m');
        else
            out += c;
    }
    return out;
}

} // namespace zunda
