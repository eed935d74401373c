/*
 * Checks the functions that build the search and sort parts of a lookup statement, on text alone
 * and without a database. A condition comes back as a WHERE line and a separate value for its
 * parameter, so the typed word never becomes part of the SQL. Condition and order can then be
 * swapped independently, either between marker lines in a list or, through ordenarPorColuna,
 * inside a plain statement.
 */
#include <QTest>

#include "forms/PesquisaSql.h"

using namespace zunda::pesquisa;

class TestPesquisaSql : public QObject
{
    Q_OBJECT
private slots:
    void condicao_data();
    void condicao();
    void condicaoEOrdem();
    void ordenar_data();
    void ordenar();
};

void TestPesquisaSql::condicao_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("valor");

    const int mai = int(Caixa::Maiuscula), mi = int(Caixa::Minuscula), id = int(Caixa::Identico);
    // The word is trimmed, put in upper case with its accents, and wrapped in % on both sides; its
    // quotes stay as typed because it goes into the value.
    QTest::newRow("contendo, quote stays in the value")
        << "Funcionario" << int(Operador::Contendo) << mai << " d'ávila' OR '1'='1 "
        << "WHERE Upper(\"Funcionario\"::text) LIKE :PALAVRA_PESQUISA"
        << "%D'ÁVILA' OR '1'='1%";
    // A name all in capitals is quoted in lower case, the form PostgreSQL gives unquoted names,
    // while mixed case such as "Funcionario" is kept.
    QTest::newRow("iniciado, lower case") << "DESCRICAO" << int(Operador::Iniciado) << mi << "Câm"
                                          << "WHERE Lower(\"descricao\"::text) LIKE :PALAVRA_PESQUISA"
                                          << "câm%";
    QTest::newRow("finalizado, identical") << "Código" << int(Operador::Finalizado) << id << "3"
                                           << "WHERE \"Código\"::text LIKE :PALAVRA_PESQUISA"
                                           << "%3";
    // Without ::text the column is compared as a number. As text, "99" would count as greater than
    // "101".
    QTest::newRow("comparison keeps the column's type")
        << "Código" << int(Operador::MaiorIgual) << id << " 101 "
        << "WHERE \"Código\" >= :PALAVRA_PESQUISA"
        << "101";
    QTest::newRow("comparison upper") << "NOME" << int(Operador::Diferente) << mai << "ana"
                                      << "WHERE Upper(\"nome\"::text) <> :PALAVRA_PESQUISA"
                                      << "ANA";
    // A double quote inside a quoted name is written twice, or it would end the name early.
    QTest::newRow("quote in a column name") << "a\"b" << int(Operador::Igual) << id << "x"
                                            << "WHERE \"a\"\"b\" = :PALAVRA_PESQUISA"
                                            << "x";
}

void TestPesquisaSql::condicao()
{
    QFETCH(QString, campo);
    QFETCH(int, op);
    QFETCH(int, caixa);
    QFETCH(QString, palavra);
    // The qualified name is needed: inside the class, condicao alone would mean the test slot.
    const Condicao c = zunda::pesquisa::condicao(campo, Operador(op), Caixa(caixa), palavra);
    QTEST(c.linha, "linha");
    QTEST(c.valor, "valor");
}

// A new condition replaces the old one and keeps the order; a new order keeps the condition.
void TestPesquisaSql::condicaoEOrdem()
{
    QStringList l{"SELECT * FROM (", "select 1 a", ") PESQUISA", MarcadorWhere, MarcadorOrderBy};
    l = comCondicao(l, {"WHERE a = :P"});
    l = comOrdem(l, "\"a\"");
    // The new condition has two lines and replaces the single old one completely, while the order
    // after its marker stays.
    l = comCondicao(l, {"WHERE a > :P", "AND b = :Q"});
    QCOMPARE(l, (QStringList{"SELECT * FROM (", "select 1 a", ") PESQUISA", MarcadorWhere, "WHERE a > :P",
                             "AND b = :Q", MarcadorOrderBy, "ORDER BY \"a\""}));
    l = comOrdem(l, "\"b\"");
    QCOMPARE(l.mid(3),
             (QStringList{MarcadorWhere, "WHERE a > :P", "AND b = :Q", MarcadorOrderBy, "ORDER BY \"b\""}));
}

void TestPesquisaSql::ordenar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("condition kept, ascending first")
        << "select a from t where Upper(a) like :WordSearch order by b"
        << "select a from t  where Upper(a) like :WordSearch order by \"a\" ASC /* ORDER ASC */";
    // The direction is remembered only in the statement's closing comment: ASC there makes the
    // next click write DESC, and DESC leads back to ASC.
    QTest::newRow("second click descending")
        << "select a from t where x = 1 order by \"a\" ASC /* ORDER ASC */"
        << "select a from t  where x = 1 order by \"a\" DESC /* ORDER DESC */";
    QTest::newRow("no condition") << "SELECT a FROM t ORDER BY \"a\" DESC /* ORDER DESC */"
                                  << "SELECT a FROM t  order by \"a\" ASC /* ORDER ASC */";
    QTest::newRow("neither") << "select a from t"
                             << "select a from t order by \"a\" ASC /* ORDER ASC */";
    // An old order that is just the column, with no direction, is removed and no new one is added.
    QTest::newRow("old order is the bare column") << "select a from t order by \"a\""
                                                  << "select a from t ";
}

void TestPesquisaSql::ordenar()
{
    QFETCH(QString, texto);
    QTEST(ordenarPorColuna(texto, "\"a\""), "esperado");
}

// Only strings are handled, so no application object is created.
QTEST_APPLESS_MAIN(TestPesquisaSql)
#include "tst_pesquisasql.moc"
