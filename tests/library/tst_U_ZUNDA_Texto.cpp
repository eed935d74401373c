/*
 * Checks the text replacement, the hex decoding and the computer and station names, mostly with
 * tables: Qt Test runs each _data slot first and then its partner once per row. The replacement
 * inside a query has no table and builds its SQL by hand. The station-name rows take their
 * fallback from NomeComputador() at run time, so they don't depend on what the machine is called.
 * That test also changes the process environment, and each row sets or clears the variable itself
 * before the call.
 */
#include <QTest>

#include "library/U_ZUNDA.h"

#include <QSysInfo>

using namespace zunda;

// The text helpers and the workstation name, which need no database.
class TstU_ZUNDA_Texto : public QObject
{
    Q_OBJECT
private slots:
    void substituiTexto_data();
    void substituiTexto();
    void substituiNoSQL();
    void hexParaTexto_data();
    void hexParaTexto();
    void nomeEstacao_data();
    void nomeEstacao();
    void nomeComputador_data();
    void nomeComputador();
};

void TstU_ZUNDA_Texto::substituiTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("procurado");
    QTest::addColumn<QString>("substituto");
    QTest::addColumn<QString>("esperado");
    // One pass from left to right: the leading "aa" becomes "a" and the last "a" is kept, giving
    // "aa". Searching the result again would shrink it to "a".
    QTest::newRow("no rescan") << "aaa"
                               << "aa"
                               << "a"
                               << "aa";
    // The inserted "aa" contains the sought "a", so a search that resumed inside the replacement
    // would never end.
    QTest::newRow("replacement holds the sought text") << "ab"
                                                       << "a"
                                                       << "aa"
                                                       << "aab";
    QTest::newRow("every occurrence") << "x :F x :F"
                                      << ":F"
                                      << "1"
                                      << "x 1 x 1";
    QTest::newRow("case sensitive") << "Abc abc"
                                    << "abc"
                                    << "-"
                                    << "Abc -";
    // Nothing is replaced for an empty sought text, whereas QString::replace would insert the "z"
    // between the characters.
    QTest::newRow("empty sought") << "abc"
                                  << ""
                                  << "z"
                                  << "abc";
    QTest::newRow("accents") << "ação e reação"
                             << "ação"
                             << "ato"
                             << "ato e reato";
    QTest::newRow("nothing found") << "abc"
                                   << "x"
                                   << "y"
                                   << "abc";
}

void TstU_ZUNDA_Texto::substituiTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, procurado);
    QFETCH(QString, substituto);
    QFETCH(QString, esperado);
    QCOMPARE(SubstituiTexto(texto, procurado, substituto), esperado);
}

// The marker stands twice on the middle line, and the text must still be three separate lines
// afterwards.
void TstU_ZUNDA_Texto::substituiNoSQL()
{
    db::Query q;
    q.SQL().Add("select * from t");
    q.SQL().Add("where a in (#FILTRO#) and b in (#FILTRO#)");
    q.SQL().Add("order by 1");
    SubstituiNoSQL(q, "#FILTRO#", "1,2");
    QCOMPARE(q.SQL().Lines(),
             QStringList({"select * from t", "where a in (1,2) and b in (1,2)", "order by 1"}));
    // Changing the SQL must not open the query.
    QVERIFY(!q.Active());
}

void TstU_ZUNDA_Texto::hexParaTexto_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("texto");
    // Four digits make one UTF-16 unit, low byte first: "4100" is 0x0041, the letter A.
    QTest::newRow("two letters") << QByteArray("41004200") << "AB";
    QTest::newRow("lower-case digits, accent") << QByteArray("e700e300") << "çã";
    QTest::newRow("odd trailing byte dropped") << QByteArray("410042") << "A";
    QTest::newRow("odd trailing digit dropped") << QByteArray("410042004") << "AB";
    // The pairs are 41, 00, 4z: the third ends the decoding, so the valid digits behind it are not
    // read.
    QTest::newRow("stops at a pair that is no hex") << QByteArray("41004zz042004300") << "A";
    QTest::newRow("empty") << QByteArray() << "";
}

void TstU_ZUNDA_Texto::hexParaTexto()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, texto);
    QCOMPARE(HexParaTexto(hex), texto);
}

void TstU_ZUNDA_Texto::nomeEstacao_data()
{
    const QString host = NomeComputador();
    // The fallback must itself be a short upper-case name without a domain, or the rows below
    // would compare against a wrong value.
    QVERIFY(!host.isEmpty() && host.size() <= 15 && host == host.toUpper() && !host.contains(u'.'));
    QTest::addColumn<QByteArray>("clientName");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("unset") << QByteArray() << false << host;
    QTest::newRow("blank") << QByteArray("   ") << true << host;
    QTest::newRow("Console") << QByteArray("Console") << true << host;
    QTest::newRow("font name") << QByteArray("MS Sans Serif") << true << host;
    QTest::newRow("three letters") << QByteArray("abc") << true << host;
    // The length is judged without the blanks: seven characters here, but only three that count.
    QTest::newRow("three letters padded") << QByteArray("  abc  ") << true << host;
    QTest::newRow("question mark") << QByteArray("pc?01") << true << host;
    // The literal is split because a \x escape takes in all the hex digits that follow, so "01"
    // would become part of it.
    QTest::newRow("y diaeresis") << QByteArray("pc\xc3\xbf"
                                               "01")
                                 << true << host;
    QTest::newRow("four letters upper-cased") << QByteArray("abcd") << true << "ABCD";
    // Trimming serves the check only; the returned name keeps its blanks.
    QTest::newRow("kept untrimmed") << QByteArray(" balanca1 ") << true << " BALANCA1 ";
}

void TstU_ZUNDA_Texto::nomeEstacao()
{
    QFETCH(QByteArray, clientName);
    QFETCH(bool, set);
    QFETCH(QString, esperado);
    if (set)
        qputenv("ClientName", clientName);
    else
        qunsetenv("ClientName");
    QCOMPARE(NomeEstacao(), esperado);
    qunsetenv("ClientName");
}

void TstU_ZUNDA_Texto::nomeComputador_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("short, lower case") << "balanca3"
                                       << "BALANCA3";
    QTest::newRow("qualified") << "pc-ph01.frigorifico.local"
                               << "PC-PH01";
    QTest::newRow("longer than 15") << "estacao-de-trabalho-da-camara-fria"
                                    << "ESTACAO-DE-TRAB";
    // The domain goes and the remaining 18 characters are cut to 15.
    QTest::newRow("long and qualified") << "estacaodetrabalho2.planta.example"
                                        << "ESTACAODETRABAL";
    QTest::newRow("exactly 15") << "abcdefghijklmno"
                                << "ABCDEFGHIJKLMNO";
}

void TstU_ZUNDA_Texto::nomeComputador()
{
    QFETCH(QString, host);
    QFETCH(QString, esperado);
    QCOMPARE(NomeComputador(host), esperado);
}

QTEST_GUILESS_MAIN(TstU_ZUNDA_Texto)
#include "tst_U_ZUNDA_Texto.moc"
