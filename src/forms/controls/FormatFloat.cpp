/*
 * Turns a number into text by a display format. formatFloat cuts the format into its sections,
 * chooses one by the sign of the value, and formatSection renders the absolute value into it. The
 * minus sign is therefore added at the end, and only where the first section serves a negative
 * number.
 */
#include "forms/controls/FormatFloat.h"

#include <cmath>

#include <QRegularExpression>
#include <QStringList>

namespace zunda {

namespace {

bool isPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Splits on ';' outside quotes.
QStringList sections(const QString& format)
{
    // Quotes stay in the pieces, since unquote removes them later; an unclosed quote runs to the
    // end of the format.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString unquote(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            out += c;
    return out;
}

QString formatSection(const QString& section, double value, const QLocale& locale)
{
    // Literal prefix, pattern, literal suffix (the pattern is the first run of pattern characters that
    // holds a digit placeholder).
    int start = -1, end = -1;
    for (int i = 0; i < section.size(); ++i) {
        if (isPatternChar(section[i])) {
            int j = i;
            bool digit = false;
            while (j < section.size() && isPatternChar(section[j])) {
                digit = digit || section[j] == QLatin1Char('0') || section[j] == QLatin1Char('#');
                ++j;
            }
            if (digit) {
                start = i;
                end = j;
                break;
            }
            // Resumes after a run without a digit placeholder, so in "Kg. 0" the lone point stays
            // literal and "0" becomes the pattern.
            i = j - 1;
        }
    }
    if (start < 0)
        return unquote(section);
    const QString pattern = section.mid(start, end - start);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool thousands = pattern.contains(QLatin1Char(','));
    const int minInt = intPart.count(QLatin1Char('0'));
    const int maxFrac = fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#'));
    const int minFrac = fracPart.count(QLatin1Char('0'));

    // With "#,##0.0#" and 1234.5, maxFrac is 2 and minFrac 1: the digits are "1234.50" and the
    // fraction is then cut to "5".
    QString digits = QString::number(std::fabs(value), 'f', maxFrac);
    QString ip = digits, fp;
    if (maxFrac > 0) {
        ip = digits.section(QLatin1Char('.'), 0, 0);
        fp = digits.section(QLatin1Char('.'), 1, 1);
        while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
            fp.chop(1);
    }
    // Without a "0" before the point the lone zero goes: "#.00" prints 0.5 as ".50".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (thousands && ip.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Works from the right so that earlier insertions do not shift later ones: 1234567 gets
        // separators at 4, then at 1.
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, sep);
    }
    QString number = ip;
    if (!fp.isEmpty())
        number += locale.decimalPoint() + fp;
    // "#" with 0 leaves no digit at all, yet a number has to appear.
    if (number.isEmpty())
        number = QStringLiteral("0");
    return unquote(section.left(start)) + number + unquote(section.mid(end));
}

} // namespace

QString formatFloat(const QString& format, double value, const QLocale& locale)
{
    if (format.isEmpty())
        return locale.toString(value);
    const QStringList s = sections(format);
    // A missing or empty section falls through to the first one.
    if (value == 0.0 && s.size() >= 3 && !s[2].isEmpty())
        return formatSection(s[2], value, locale);
    if (value < 0 && s.size() >= 2 && !s[1].isEmpty())
        return formatSection(s[1], value, locale);
    const QString out = formatSection(s[0], value, locale);
    // A negative value without its own section gets the sign, unless it rounds to zero.
    if (value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return QLatin1Char('-') + out;
    return out;
}

} // namespace zunda
