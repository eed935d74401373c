#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace zunda::db {

// Date-times cross the boundary as doubles counting days since 1899-12-30; the fraction is the time of
// day (0.125 day = 3 h). These helpers convert between that double and Qt's types, in local wall time.
double dateTimeToDouble(const QDateTime& dt);
double dateToDouble(QDate d);
QDateTime doubleToDateTime(double days);

// A value of one of the kinds the system tells apart. The kind is kept as written, so that a routine
// that chooses a column by kind (a number, a date, a text) sees what the caller meant.
class Variant
{
public:
    enum class Kind {
        Empty, // never assigned
        Null,
        Boolean,
        SmallInt, // 16-bit
        Integer,  // 32-bit
        Int64,
        Byte,
        Single,
        Double,
        Currency,
        Date,       // days since 1899-12-30, no time of day meant
        DateTime,   // days since 1899-12-30 with the time as fraction
        String,     // 8-bit text
        WideString, // Unicode text
        OleStr,     // wide OLE text (accepted by nothing that chooses by kind)
        Blob,       // raw bytes (bytea)
    };

    Variant() = default;
    static Variant null();
    static Variant fromBool(bool b);
    static Variant fromSmallInt(int16_t v);
    static Variant fromInt(int32_t v);
    static Variant fromInt64(int64_t v);
    static Variant fromByte(uint8_t v);
    static Variant fromSingle(float v);
    static Variant fromDouble(double v);
    static Variant fromCurrency(double v);
    static Variant fromDate(double days);
    static Variant fromDate(QDate d);
    static Variant fromDateTime(double days);
    static Variant fromDateTime(const QDateTime& dt);
    static Variant fromString(const QString& s);     // 8-bit string kind
    static Variant fromWideString(const QString& s); // Unicode string kind
    static Variant fromOleStr(const QString& s);
    static Variant fromBlob(const QByteArray& b);

    // Convenience constructors: int → Integer, double → Double, QString → WideString, bool → Boolean.
    Variant(int v) : Variant(fromInt(v)) {}
    Variant(qint64 v) : Variant(fromInt64(v)) {}
    Variant(double v) : Variant(fromDouble(v)) {}
    Variant(bool v) : Variant(fromBool(v)) {}
    Variant(const QString& s) : Variant(fromWideString(s)) {}
    Variant(const char* s) : Variant(fromWideString(QString::fromUtf8(s))) {}

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null || m_kind == Kind::Empty; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumeric() const;
    bool isString() const
    {
        return m_kind == Kind::String || m_kind == Kind::WideString || m_kind == Kind::OleStr;
    }
    bool isDate() const { return m_kind == Kind::Date || m_kind == Kind::DateTime; }

    // Conversions. A Null converts to 0, false, an empty text. A text that is no number throws
    // std::invalid_argument naming the text, as a failed conversion does in the original system.
    QString
    toString() const; // display text: numbers with '.', dates in the short date format [+ " hh:mm:ss"]
    QString toSqlText() const; // text PostgreSQL reads back: ISO dates, shortest exact numbers
    double toDouble() const;
    int64_t toInt64() const;
    int32_t toInt() const { return static_cast<int32_t>(toInt64()); }
    bool toBool() const;
    double toDateTime() const; // days since 1899-12-30
    QDateTime toQDateTime() const;
    QByteArray toBytes() const;

    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant& v);

    // Same kind family and same value (numbers compare numerically, texts exactly).
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

    static QString kindName(Kind k);

private:
    Kind m_kind = Kind::Empty;
    union {
        bool b;
        int64_t i;
        double d;
    } m_num{};
    QString m_text;
    QByteArray m_bytes;
};

// Shortest text that reads back as the same double, with '.' as decimal separator ("0.1", "3", "1e+20").
QString formatDouble(double v);

} // namespace zunda::db
