/*
 * Rewrites named parameters as numbered positions in one pass from left to right, and finds a
 * statement's tag comment. The scan jumps over literals, quoted identifiers, comments and
 * dollar-quoted bodies as whole units, so a colon inside them is not examined. Text between
 * parameters is copied in one piece when the next parameter or the end is reached.
 */
#include "db/SqlParser.h"

#include <QRegularExpression>

namespace zunda::db {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isParamChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past a quoted run that starts at i (the opening quote); a doubled quote is part of the run.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q, bool backslashEscapes)
{
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        const QChar c = s[i];
        if (backslashEscapes && c == QLatin1Char('\\')) {
            // The backslash and the character after it go together, so \' does not end the run.
            // This may step past the end, which the loop condition catches.
            i += 2;
            continue;
        }
        if (c == q) {
            if (i + 1 < n && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed run takes the rest of the text.
    return n;
}

} // namespace

ParsedSql parseSql(const QString& s)
{
    ParsedSql out;
    QStringList upperNames;
    const qsizetype n = s.size();
    out.text.reserve(n + 8);
    qsizetype copied = 0; // s[copied..i) not yet appended
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            // The E must stand alone as a word: E'a\'b' uses backslash escapes, but in LIKE'a' the
            // K before the E rules that out.
            const bool escaped = i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !isIdentChar(s[i - 2]));
            i = skipQuoted(s, i, c, escaped);
        } else if (c == QLatin1Char('"')) {
            i = skipQuoted(s, i, c, false);
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const qsizetype e = s.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(s[i - 1]))) {
            // $tag$ opens a dollar quote when the tag is empty or an identifier; $1 is a position.
            qsizetype j = i + 1;
            // isIdentChar() accepts "$", so it is excluded here to let the tag end at its second
            // dollar sign.
            if (j < n && isIdentStart(s[j]))
                while (j < n && isIdentChar(s[j]) && s[j] != QLatin1Char('$'))
                    ++j;
            if (j < n && s[j] == QLatin1Char('$')) {
                // The tag keeps both dollar signs, so $a$ is closed only by $a$ and a $$ inside
                // the body is passed over.
                const QString tag = s.mid(i, j - i + 1);
                const qsizetype close = s.indexOf(tag, j + 1);
                i = close < 0 ? n : close + tag.size();
            } else {
                i = j;
            }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (s[i + 1] == QLatin1Char(':') || s[i + 1] == QLatin1Char('='))) {
                // Both colons are jumped at once; otherwise the second one in "x::int" would start
                // a parameter named "int".
                i += 2; // cast or assignment
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isParamChar(s[j]))
                ++j;
            if (j == i + 1) {
                ++i;
                continue;
            }
            const QString name = s.mid(i + 1, j - i - 1);
            // The upper-case key decides the position, while names keeps the first spelling: ":a,
            // :B, :A" gives "$1, $2, $1" with the names a and B.
            const QString key = name.toUpper();
            qsizetype pos = upperNames.indexOf(key);
            if (pos < 0) {
                upperNames.append(key);
                out.names.append(name);
                pos = upperNames.size() - 1;
            }
            out.text.append(QStringView(s).mid(copied, i - copied));
            out.text.append(QLatin1Char('$')).append(QString::number(pos + 1));
            // Copying resumes after the name, so ":name" itself never reaches the output.
            copied = i = j;
        } else if (isIdentChar(c)) {
            // Skip whole words so that E'..' detection and "$" inside names stay right.
            while (i < n && isIdentChar(s[i]))
                ++i;
        } else {
            ++i;
        }
    }
    // Appends the tail, which is the whole statement when it has no parameters.
    out.text.append(QStringView(s).mid(copied));
    return out;
}

QString statementTag(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("/\\*\\s*PRG#[^*]*\\*/"));
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace zunda::db
