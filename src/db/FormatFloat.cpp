/*
 * Formats numbers and dates from mask strings. A number mask is split at its semicolons into
 * sections, one is chosen by the value's sign, and applySection renders the absolute value through
 * it, so the minus sign is decided outside that function. Dates take another path: the mask is
 * rewritten into Qt's pattern letters and handed to QDateTime.
 */
#include "db/FormatFloat.h"

#include "db/Variant.h"

#include <cmath>

#include <QStringList>

namespace zunda::db {

// One instance, created on first use and returned by reference, so a change made through it is
// seen by every later caller.
FormatSettings& FormatSettings::global()
{
    static FormatSettings s;
    return s;
}

namespace {

// A semicolon inside quotes does not split. The quotes stay in the pieces because applySection
// needs them to recognise literals. The list always has at least one entry, even for an empty
// mask.
QStringList sections(const QString& f)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : f) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.append(cur);
    return out;
}

QString applySection(const QString& f, double v, const FormatSettings& fs)
{
    // Scan the placeholders.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool grouping = false, inDec = false;
    int firstPh = -1, lastPh = -1;
    QChar quote;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // Left of the point only 0 is counted, since # never forces a digit there; right of it
        // both set the number of decimals. firstPh and lastPh bound the stretch that the number
        // replaces.
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
            if (inDec)
                (c == QLatin1Char('0') ? decZeros : decHashes) += (c == QLatin1Char('0') ? 1 : 1);
            else if (c == QLatin1Char('0'))
                ++intZeros;
        } else if (c == QLatin1Char('.') && !inDec) {
            inDec = true;
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
        } else if (c == QLatin1Char(',')) {
            // Anywhere outside quotes a comma only asks for thousands separators; it is never shown.
            grouping = true;
        }
    }
    if (firstPh < 0) // no placeholders: literal text only
        return QString(f).remove(QLatin1Char('"')).remove(QLatin1Char('\''));

    const int decimals = decZeros + decHashes;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decPart = decimals ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Rounding uses all decimal places first, then zeros granted only by # are trimmed: with 0.0#,
    // 2.346 gives 2.35 and 2 gives 2.0.
    while (decPart.size() > decZeros && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // Without a 0 before the point, a zero integer part disappears, so #.00 shows 0.5 as the
    // separator followed by 50.
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    // Working from the right keeps the remaining positions valid: 1234567 gets separators at 4 and
    // then 1. Stopping above 0 avoids a leading separator on 123.
    if (grouping)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, fs.thousandSeparator);
    QString number = intPart;
    if (!decPart.isEmpty())
        number += fs.decimalSeparator + decPart;

    QString out;
    quote = QChar();
    bool placed = false;
    // The second pass copies literals without their quotes and puts the whole number at the first
    // placeholder. For 1234.5, the mask R$ #,##0.00 yields the prefix, then 1, the thousand
    // separator, 234, the decimal separator and 50.
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char(','))
            continue;
        if (i >= firstPh && i <= lastPh) {
            if (!placed) {
                out += number;
                placed = true;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
                c == QLatin1Char(','))
                continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString formatFloat(const QString& format, double value, const FormatSettings& fs)
{
    const QStringList s = sections(format);
    // A negative section supplies its own sign or brackets, because applySection never writes a
    // minus. An empty second or third section falls back to the first.
    if (value < 0 && s.size() >= 2 && !s[1].isEmpty())
        return applySection(s[1], value, fs);
    if (value == 0 && s.size() >= 3 && !s[2].isEmpty())
        return applySection(s[2], value, fs);
    QString out = applySection(s[0], value, fs);
    if (value < 0 && !(s.size() >= 2 && !s[1].isEmpty())) {
        // Only a minus when something non-zero is shown.
        bool nonZero = false;
        // Checking the rendered text rather than the value keeps -0.004 under 0.00 from appearing
        // as a negative zero.
        for (QChar c : out)
            if (c.isDigit() && c != QLatin1Char('0'))
                nonZero = true;
        if (nonZero)
            out.prepend(QLatin1Char('-'));
    }
    return out;
}

QString formatDateTime(const QString& format, double days)
{
    QString qt = format;
    qt.replace(QLatin1String("nn"), QLatin1String("mm_MIN_"));
    // Delphi: mm after hh is minutes; otherwise month. Map the common shapes.
    qt.replace(QLatin1String("hh:mm"), QLatin1String("hh:mm_MIN_"));
    // An hh:nn mask is marked twice, by the nn step and again by the hh:mm step; this folds the
    // pair back into one marker.
    qt.replace(QLatin1String("mm_MIN__MIN_"), QLatin1String("mm_MIN_"));
    QString out;
    const QDateTime dt = doubleToDateTime(days);
    // Build with Qt patterns: months MM, minutes mm.
    QString pattern = qt;
    // Minutes hide behind a control character while the remaining mm become months, since Qt reads
    // MM as month and mm as minute. Thus dd/mm/yyyy hh:nn ends as dd/MM/yyyy HH:mm, where HH
    // selects the 24-hour clock.
    pattern.replace(QLatin1String("mm_MIN_"), QLatin1String("\x01"));
    pattern.replace(QLatin1String("mm"), QLatin1String("MM"));
    pattern.replace(QLatin1String("\x01"), QLatin1String("mm"));
    pattern.replace(QLatin1String("hh"), QLatin1String("HH"));
    return dt.toString(pattern);
}

} // namespace zunda::db
