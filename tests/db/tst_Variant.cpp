/*
 * Pins down the value type that fields and parameters pass around, and the number formatter used
 * for display. The date-time tests fix the day-count encoding, the conversion tests fix which text
 * goes to SQL and which to people, and the equality tests fix how kinds compare. The formatter
 * runs from a table of format, value and expected text, with a comma for decimals and a point for
 * thousands.
 */
#include <QTest>

#include "db/FormatFloat.h"
#include "db/Variant.h"

using namespace zunda::db;

// Kinds survive, conversions follow the plant's conventions, date-times are days since 1899-12-30.
class TstVariant : public QObject
{
    Q_OBJECT
private slots:
    void dateTimeDoubles();
    void conversions();
    void kindsAndEquality();
    void formatFloat_data();
    void formatFloat();
};

void TstVariant::dateTimeDoubles()
{
    QCOMPARE(dateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Two days after day zero, and 3 of 24 hours is 0.125.
    QCOMPARE(dateTimeToDouble(QDateTime(QDate(1900, 1, 1), QTime(3, 0))), 2.125);
    QCOMPARE(doubleToDateTime(45292.75), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    // A fraction that rounds up to the next midnight carries into the date.
    QCOMPARE(doubleToDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    const QDateTime t(QDate(2023, 7, 15), QTime(13, 45, 12, 345));
    QCOMPARE(doubleToDateTime(dateTimeToDouble(t)), t);
}

void TstVariant::conversions()
{
    QCOMPARE(Variant::fromString(" 12,5 ").toDouble(), 12.5);
    QCOMPARE(Variant::fromDouble(2.5).toInt(), 2); // half to even
    QCOMPARE(Variant::fromDouble(0.1).toSqlText(), QString("0.1"));
    QCOMPARE(Variant::fromDouble(1e20).toSqlText(), QString("1e+20"));
    QCOMPARE(Variant::fromDate(QDate(2024, 2, 29)).toSqlText(), QString("2024-02-29"));
    QCOMPARE(Variant::fromDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1))).toSqlText(),
             QString("2024-02-29 08:05:01.000"));
    QCOMPARE(Variant::fromDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1))).toString(),
             QString("29/02/2024 08:05:01"));
    QCOMPARE(Variant::fromString("15/07/2023 10:00").toDateTime(),
             dateTimeToDouble(QDateTime(QDate(2023, 7, 15), QTime(10, 0))));
    // Null converts quietly to empty text and zero, while text that is no number throws.
    QCOMPARE(Variant::null().toString(), QString());
    QCOMPARE(Variant::null().toDouble(), 0.0);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Variant::fromString("abc").toDouble());
    QCOMPARE(Variant::fromQVariant(QVariant(QDate(2024, 1, 1))).kind(), Variant::Kind::Date);
    QCOMPARE(Variant::fromQVariant(QVariant()).kind(), Variant::Kind::Null);
}

void TstVariant::kindsAndEquality()
{
    // A default Variant has a kind of its own, Empty, yet counts as null and equals null().
    QCOMPARE(Variant().kind(), Variant::Kind::Empty);
    QVERIFY(Variant().isNull());
    QCOMPARE(Variant::fromSmallInt(3).kind(), Variant::Kind::SmallInt);
    QCOMPARE(Variant::fromCurrency(3).kind(), Variant::Kind::Currency);
    QCOMPARE(Variant::fromString("x").kind(), Variant::Kind::String);
    QCOMPARE(Variant::fromWideString("x").kind(), Variant::Kind::WideString);
    // Numbers compare by value across kinds, and so do the two string kinds.
    QVERIFY(Variant::fromInt(3) == Variant::fromDouble(3.0));
    QVERIFY(Variant::fromString("ação") == Variant::fromWideString("ação"));
    QVERIFY(Variant::null() != Variant::fromInt(0));
    QVERIFY(Variant::null() == Variant());
}

void TstVariant::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("weight grouping") << "##,###,##0.0" << 1234.56 << "1.234,6";
    QTest::newRow("weight small") << "##,###,##0.0" << 0.04 << "0,0";
    QTest::newRow("pH") << "0.00;(0.00)" << 5.8 << "5,80";
    // The section after the semicolon formats the value without its sign, so the brackets stand in
    // for the minus.
    QTest::newRow("pH negative section") << "0.00;(0.00)" << -5.5 << "(5,50)";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2,5";
    // Here a half rounds away from zero, -1.25 to -1.3, unlike toInt, which rounds half to even.
    QTest::newRow("minus without section") << "0.0" << -1.25 << "-1,3";
    QTest::newRow("comma before the digits: grouping, not text") << "Total:,0" << 60.0 << "Total:60";
    QTest::newRow("comma before the digits, thousands") << "Total:,0" << 1234567.0 << "Total:1.234.567";
}

void TstVariant::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    // The full qualification is needed: inside this slot a bare formatFloat would find the slot
    // itself.
    QCOMPARE(zunda::db::formatFloat(format, value), text);
}

QTEST_GUILESS_MAIN(TstVariant)
#include "tst_Variant.moc"
