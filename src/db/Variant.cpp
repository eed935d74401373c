/*
 * Converts a value tagged with its kind to and from numbers, texts, dates, bytes, QVariant and SQL
 * text. Numbers, booleans and dates share a union, while texts and blobs have members of their
 * own, so m_kind must be checked before a member is read. Dates are held as day counts and go
 * through doubleToDateTime() whenever they are shown or handed to Qt. Texts are turned into
 * numbers or dates by two local parsers, which throw std::invalid_argument when no form fits.
 */
#include "db/Variant.h"

#include "db/ShortDateFormat.h"

#include <cmath>
#include <stdexcept>

#include <QLocale>

namespace zunda::db {

namespace {

// Day 0 of the date numbers: 1900-01-01 is day 2.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

double parseNumber(const QString& s)
{
    const QString t = s.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok) {
        // Operators type decimal commas; accept "1,5" as 1.5 when that is the only separator.
        QString c = t;
        // A text with both separators, such as "1.234,5", is refused. "1,234" is read as 1.234,
        // not as a thousand and more.
        if (c.count(QLatin1Char(',')) == 1 && !c.contains(QLatin1Char('.')))
            v = c.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    }
    if (!ok)
        throw std::invalid_argument(("'" + s + "' não é um valor numérico válido").toStdString());
    return v;
}

QDateTime parseDateTimeText(const QString& s)
{
    const QString t = s.trimmed();
    // The server's ISO text, then what the workstation shows (its short date format).
    const QString curta = zunda::shortDateFormatQt();
    // Each format must match the whole text, and the first match wins. With the short format
    // "dd/MM/yyyy", "05/03/2024 14:30" fails the ISO forms and is taken by the short date with
    // hours and minutes. A date alone gets midnight.
    for (const QString& f : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                             QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                             curta + QStringLiteral(" HH:mm:ss"), curta + QStringLiteral(" HH:mm"),
                             QStringLiteral("yyyy-MM-dd"), curta}) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    // Takes ISO forms the list lacks, such as a trailing "Z" or a zone offset.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    throw std::invalid_argument(("'" + s + "' não é uma data válida").toStdString());
}

} // namespace

double dateToDouble(QDate d)
{
    return static_cast<double>(kEpoch.daysTo(d));
}

double dateTimeToDouble(const QDateTime& dt)
{
    // 1900-01-01 06:00 becomes 2 + 0.25 = 2.25. Before the epoch the time is still added forwards:
    // 1899-12-29 06:00 is -1 + 0.25 = -0.75.
    return static_cast<double>(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime doubleToDateTime(double days)
{
    // Floor, not truncation, undoes that sum for negative values: -0.75 gives day -1 and a
    // remainder of 0.25, which is 06:00.
    double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * kMsPerDay);
    // Rounding can yield a full 86400000 ms, for instance from a fraction of 0.9999999999. That is
    // no valid time of day, so it carries into the next day at 00:00.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        whole += 1;
        ms -= static_cast<qint64>(kMsPerDay);
    }
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString formatDouble(double v)
{
    // Negative zero also equals 0 and would otherwise be written as "-0".
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

Variant Variant::null()
{
    Variant v;
    v.m_kind = Kind::Null;
    return v;
}

// Defines one factory per line below. The union field named there must be the one the conversions
// read for that kind: b for Boolean, i for the integral kinds, d for the floating and date kinds.
#define ZV_NUM(name, kindv, field, type)                                                                     \
    Variant Variant::name(type x)                                                                            \
    {                                                                                                        \
        Variant v;                                                                                           \
        v.m_kind = Kind::kindv;                                                                              \
        v.m_num.field = x;                                                                                   \
        return v;                                                                                            \
    }
ZV_NUM(fromBool, Boolean, b, bool)
ZV_NUM(fromSmallInt, SmallInt, i, int16_t)
ZV_NUM(fromInt, Integer, i, int32_t)
ZV_NUM(fromInt64, Int64, i, int64_t)
ZV_NUM(fromByte, Byte, i, uint8_t)
ZV_NUM(fromSingle, Single, d, float)
ZV_NUM(fromDouble, Double, d, double)
ZV_NUM(fromCurrency, Currency, d, double)
ZV_NUM(fromDate, Date, d, double)
ZV_NUM(fromDateTime, DateTime, d, double)
#undef ZV_NUM

Variant Variant::fromDate(QDate d)
{
    // An invalid date becomes Null, since it has no day number.
    return d.isValid() ? fromDate(dateToDouble(d)) : null();
}

Variant Variant::fromDateTime(const QDateTime& dt)
{
    return dt.isValid() ? fromDateTime(dateTimeToDouble(dt)) : null();
}

Variant Variant::fromString(const QString& s)
{
    Variant v;
    v.m_kind = Kind::String;
    v.m_text = s;
    return v;
}

Variant Variant::fromWideString(const QString& s)
{
    Variant v = fromString(s);
    v.m_kind = Kind::WideString;
    return v;
}

Variant Variant::fromOleStr(const QString& s)
{
    Variant v = fromString(s);
    v.m_kind = Kind::OleStr;
    return v;
}

Variant Variant::fromBlob(const QByteArray& b)
{
    Variant v;
    v.m_kind = Kind::Blob;
    v.m_bytes = b;
    return v;
}

bool Variant::isNumeric() const
{
    switch (m_kind) {
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::Int64:
    case Kind::Byte:
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
        return true;
    default:
        return false;
    }
}

static bool isIntegral(Variant::Kind k)
{
    return k == Variant::Kind::SmallInt || k == Variant::Kind::Integer || k == Variant::Kind::Int64 ||
           k == Variant::Kind::Byte;
}

QString Variant::toString() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return m_num.b ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
    case Kind::DateTime: {
        const QDateTime dt = doubleToDateTime(m_num.d);
        // Midnight counts as no time given, so a DateTime at 00:00 also shows as a date alone.
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(zunda::shortDateFormatQt());
        return dt.toString(zunda::shortDateFormatQt() + QStringLiteral(" HH:mm:ss"));
    }
    case Kind::Blob:
        return QString::fromUtf8(m_bytes);
    default:
        break;
    }
    if (isIntegral(m_kind))
        return QString::number(m_num.i);
    if (isNumeric())
        return m_kind == Kind::Single
                   ? QString::number(static_cast<float>(m_num.d), 'g', QLocale::FloatingPointShortest)
                   : formatDouble(m_num.d);
    return m_text;
}

QString Variant::toSqlText() const
{
    // Booleans and dates are handled here because toString() writes them for display: with the
    // default format, 5 March 2024 is "05/03/2024" there and "2024-03-05" here. The remaining
    // kinds have the same text in both.
    switch (m_kind) {
    case Kind::Boolean:
        return m_num.b ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Date: {
        const QDateTime dt = doubleToDateTime(m_num.d);
        // A Date that does carry a fraction is written with its time, so nothing down to the
        // millisecond is lost.
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    case Kind::DateTime:
        return doubleToDateTime(m_num.d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default:
        return toString();
    }
}

double Variant::toDouble() const
{
    // Integral kinds are stored in the union's i, so they must leave before the cases that read d.
    if (isIntegral(m_kind))
        return static_cast<double>(m_num.i);
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return 0;
    case Kind::Boolean:
        return m_num.b ? -1 : 0; // the original system's True is -1 as a number
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
    case Kind::Date:
    case Kind::DateTime:
        return m_num.d;
    case Kind::Blob:
        return parseNumber(QString::fromUtf8(m_bytes));
    default:
        return parseNumber(m_text);
    }
}

int64_t Variant::toInt64() const
{
    if (isIntegral(m_kind))
        return m_num.i;
    if (m_kind == Kind::Boolean)
        return m_num.b ? -1 : 0;
    if (isString()) {
        bool ok = false;
        const qint64 v = m_text.trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    // Rounds half to even, as the original system's integer conversion of a float does.
    return static_cast<int64_t>(std::nearbyint(toDouble()));
}

bool Variant::toBool() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return m_num.b;
    default:
        break;
    }
    if (isString()) {
        const QString t = m_text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("s"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("n") || t.isEmpty())
            return false;
    }
    return toDouble() != 0;
}

double Variant::toDateTime() const
{
    // A text is read as a date, never as a day count. Other kinds give their number as days, so an
    // Integer 2 means 1900-01-01.
    if (isString())
        return dateTimeToDouble(parseDateTimeText(m_text));
    return toDouble();
}

QDateTime Variant::toQDateTime() const
{
    // Tested first because toDateTime() gives 0 for a Null, which would come out as 1899-12-30.
    if (isNull())
        return {};
    return doubleToDateTime(toDateTime());
}

QByteArray Variant::toBytes() const
{
    // Only a Blob returns its bytes unchanged; other kinds give the UTF-8 of their display text,
    // so dates follow the short date format.
    if (m_kind == Kind::Blob)
        return m_bytes;
    return toString().toUtf8();
}

QVariant Variant::toQVariant() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return m_num.b;
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::Byte:
        return static_cast<int>(m_num.i);
    case Kind::Int64:
        return static_cast<qlonglong>(m_num.i);
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
        return m_num.d;
    case Kind::Date: {
        const QDateTime dt = doubleToDateTime(m_num.d);
        // A time of day turns the result into a QDateTime, since a QDate would drop it.
        return dt.time().msecsSinceStartOfDay() == 0 ? QVariant(dt.date()) : QVariant(dt);
    }
    case Kind::DateTime:
        return doubleToDateTime(m_num.d);
    case Kind::Blob:
        return m_bytes;
    default:
        return m_text;
    }
}

Variant Variant::fromQVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return null();
    // A trip through toQVariant() and back does not keep every kind: SmallInt and Byte return as
    // Integer, Single and Currency as Double, String and OleStr as WideString.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromSmallInt(static_cast<int16_t>(v.toInt()));
    case QMetaType::Int:
    case QMetaType::UInt:
        return fromInt(v.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return fromInt64(v.toLongLong());
    case QMetaType::UChar:
        return fromByte(static_cast<uint8_t>(v.toUInt()));
    case QMetaType::Float:
        return fromSingle(v.toFloat());
    case QMetaType::Double:
        return fromDouble(v.toDouble());
    case QMetaType::QDate:
        return fromDate(v.toDate());
    case QMetaType::QDateTime:
        return fromDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        return fromBlob(v.toByteArray());
    default:
        return fromWideString(v.toString());
    }
}

bool Variant::operator==(const Variant& o) const
{
    // Empty and Null equal each other and nothing else, so a Null differs from 0 and from an empty
    // text.
    if (isNull() || o.isNull())
        return isNull() && o.isNull();
    // With a Blob on one side both are compared as bytes, so a text equals a Blob holding its
    // UTF-8.
    if (m_kind == Kind::Blob || o.m_kind == Kind::Blob)
        return toBytes() == o.toBytes();
    if (isString() && o.isString())
        return m_text == o.m_text;
    if (m_kind == Kind::Boolean && o.m_kind == Kind::Boolean)
        return m_num.b == o.m_num.b;
    // A text against another kind is compared with that kind's display text: the number 1.5 equals
    // "1.5" but not "1,50".
    if (isString() || o.isString())
        return toString() == o.toString();
    // Compared as integers, since large values that differ can become the same double.
    if (isIntegral(m_kind) && isIntegral(o.m_kind))
        return m_num.i == o.m_num.i;
    // What is left is compared as doubles: True equals -1, not 1, and a date equals the number of
    // its day count.
    return toDouble() == o.toDouble();
}

QString Variant::kindName(Kind k)
{
    // Indexed by the enum value, so a kind added to the enum needs its name at the same place
    // here.
    static const char* const names[] = {"Empty",  "Null",       "Boolean", "SmallInt", "Integer", "Int64",
                                        "Byte",   "Single",     "Double",  "Currency", "Date",    "DateTime",
                                        "String", "WideString", "OleStr",  "Blob"};
    return QString::fromLatin1(names[static_cast<int>(k)]);
}

} // namespace zunda::db
