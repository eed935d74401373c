/*
 * Tables of SQL statements drive parseSql, which must return the text with $n positions and the
 * list of names, where the name at index i belongs to position i+1. Most rows hide a colon in a
 * literal, comment or dollar quote and put a real parameter after it, so a scanner that ends the
 * hidden stretch too early or too late fails on the text or the names. A separate test covers
 * statementTag.
 */
#include <QTest>

#include "db/SqlParser.h"

using zunda::db::parseSql;
using zunda::db::statementTag;

// Named parameters become positions; everything that only looks like a parameter stays as written.
class TstSqlParser : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void tag();
};

void TstSqlParser::parse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Names keep the case they were written in: B stays B.
    QTest::newRow("plain") << "select * from t where a = :a and b = :B"
                           << "select * from t where a = $1 and b = $2" << QStringList{"a", "B"};
    // The first spelling is the one kept, so all three uses become $1 under id_hist.
    QTest::newRow("repeated name, any case binds once")
        << "select :id_hist x from t where h = :ID_HIST union all select :Id_Hist"
        << "select $1 x from t where h = $1 union all select $1" << QStringList{"id_hist"};
    QTest::newRow("numeric name") << "SELECT ID FROM T WHERE K = :1"
                                  << "SELECT ID FROM T WHERE K = $1" << QStringList{"1"};
    QTest::newRow("cast") << "select :v::numeric, x::text from t"
                          << "select $1::numeric, x::text from t" << QStringList{"v"};
    QTest::newRow("string literal with doubled quote") << "select 'a :x it''s :y' || :z"
                                                       << "select 'a :x it''s :y' || $1" << QStringList{"z"};
    // In an E string the backslash escapes the quote, so the literal runs on past :no and closes
    // at the next quote.
    QTest::newRow("E string with backslash quote") << "select E'\\' :no', :yes"
                                                   << "select E'\\' :no', $1" << QStringList{"yes"};
    // Without the E the backslash is plain text and the quote after it closes the literal, so :p
    // is live.
    QTest::newRow("plain string keeps backslash literal") << "select 'c:\\', :p"
                                                          << "select 'c:\\', $1" << QStringList{"p"};
    QTest::newRow("quoted identifier") << "select \"a:b\" from t where c = :c"
                                       << "select \"a:b\" from t where c = $1" << QStringList{"c"};
    QTest::newRow("line comment") << "select 1 -- :no\n, :yes"
                                  << "select 1 -- :no\n, $1" << QStringList{"yes"};
    QTest::newRow("nested block comment")
        << "/*PRG# 8011*/ select /* a /* :no */ :no2 */ :yes"
        << "/*PRG# 8011*/ select /* a /* :no */ :no2 */ $1" << QStringList{"yes"};
    QTest::newRow("dollar quote") << "do $$ begin x := :no; end $$; select :yes"
                                  << "do $$ begin x := :no; end $$; select $1" << QStringList{"yes"};
    // A bare $$ does not end a body opened with $fn$; the same tag must come again.
    QTest::newRow("tagged dollar quote") << "select $fn$ :no $$ :no2 $fn$, :yes"
                                         << "select $fn$ :no $$ :no2 $fn$, $1" << QStringList{"yes"};
    // A digit cannot start a dollar-quote tag, so the scan goes on and still finds :a.
    QTest::newRow("positional dollar is no quote") << "select $1, :a"
                                                   << "select $1, $1" << QStringList{"a"};
    QTest::newRow("assignment") << "begin v_x := :valor; end;"
                                << "begin v_x := $1; end;" << QStringList{"valor"};
    QTest::newRow("lone colon") << "select ': ' || :a, 1 : 2"
                                << "select ': ' || $1, 1 : 2" << QStringList{"a"};
    QTest::newRow("accented name") << "select :peço"
                                   << "select $1" << QStringList{"peço"};
    // OLD_ID is a name of its own and takes $2; the second :A goes back to $1.
    QTest::newRow("OLD_ names") << "update t set a = :A where id = :OLD_ID and b = :A"
                                << "update t set a = $1 where id = $2 and b = $1"
                                << QStringList{"A", "OLD_ID"};
}

void TstSqlParser::parse()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const auto p = parseSql(sql);
    QCOMPARE(p.text, text);
    QCOMPARE(p.names, names);
}

// The tag comes back whole, with its comment marks, from the start or the middle of a statement;
// an ordinary comment gives an empty string.
void TstSqlParser::tag()
{
    QCOMPARE(statementTag("update /*PRG# 8010*/ ZUNDA_PEC.X set a = 1"), QString("/*PRG# 8010*/"));
    QCOMPARE(statementTag("/*PRG# 8011*/select 1"), QString("/*PRG# 8011*/"));
    QCOMPARE(statementTag("select 1 /* other */"), QString());
}

QTEST_GUILESS_MAIN(TstSqlParser)
#include "tst_SqlParser.moc"
