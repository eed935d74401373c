/*
 * Keeps one short date format for the whole process in two notations, as given and translated for
 * Qt. The setter replaces both under one lock, so a reader gets no half-made change, and the
 * getters return copies.
 */
#include "db/ShortDateFormat.h"

#include <mutex>

namespace zunda {

namespace {

struct Formats
{
    std::mutex mutex;
    QString plant = QStringLiteral("dd/mm/yyyy");
    QString qt = QStringLiteral("dd/MM/yyyy");
};

Formats& formats()
{
    static Formats f;
    return f;
}

// Only the month letters differ: Qt's "MM" is the month and "mm" the minutes.
QString toQt(const QString& plant)
{
    // "dd/mm/yyyy hh:nn" comes out as "dd/MM/yyyy hh:mm".
    QString out;
    out.reserve(plant.size());
    for (QChar c : plant) {
        if (c == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('m');
        else
            out += c;
    }
    return out;
}

} // namespace

QString shortDateFormat()
{
    Formats& f = formats();
    std::lock_guard g(f.mutex);
    return f.plant;
}

void setShortDateFormat(const QString& format)
{
    Formats& f = formats();
    // Translated before locking, so the mutex covers only the two assignments.
    const QString qt = toQt(format);
    std::lock_guard g(f.mutex);
    f.plant = format;
    f.qt = qt;
}

QString shortDateFormatQt()
{
    Formats& f = formats();
    std::lock_guard g(f.mutex);
    return f.qt;
}

} // namespace zunda
