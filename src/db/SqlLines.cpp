/*
 * Holds SQL text as a list of lines. Each mutator changes the list first and calls changed() last,
 * so the owner's callback already sees the new text.
 */
#include "db/SqlLines.h"

namespace zunda::db {

void SqlLines::changed()
{
    if (OnChange)
        OnChange();
}

void SqlLines::Clear()
{
    m_lines.clear();
    changed();
}

void SqlLines::Add(const QString& line)
{
    m_lines.append(line);
    changed();
}

void SqlLines::Add(const QStringList& lines)
{
    m_lines.append(lines);
    changed();
}

void SqlLines::SetText(const QString& text)
{
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A closing line break adds no line: "a\nb\n" gives two lines, and an empty text gives none.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    changed();
}

QString SqlLines::Text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

void SqlLines::Set(int i, const QString& line)
{
    m_lines[i] = line;
    changed();
}

} // namespace zunda::db
