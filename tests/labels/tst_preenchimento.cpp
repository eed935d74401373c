// Label filling without a database: ZPL placeholders, the parameter list, the select list of a
// field-based layout and the cutting of its rows into lines.
#include <QTest>

#include "labels/LayoutCampos.h"
#include "labels/U_EtiquetaZPL.h"

using namespace zunda::labels;
using zunda::db::Variant;

// Each data table feeds one function and the result is compared character by character, so even
// the spacing of the generated SQL is fixed by these rows.
class TstPreenchimento : public QObject
{
    Q_OBJECT
private slots:
    void zpl_data();
    void zpl();
    void listaParametros();
    void expressaoCampo_data();
    void expressaoCampo();
    void montarSql();
    void numeros_data();
    void numeros();
    void linhas_data();
    void linhas();
};

using Colunas = std::vector<ColunaEtiqueta>;
// Makes the column list storable in a test table; addColumn and QFETCH must both name this type.
Q_DECLARE_METATYPE(Colunas)

void TstPreenchimento::zpl_data()
{
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<Colunas>("colunas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("placeholder twice")
        << "^FD<<PESO>>^FS^FD<<PESO>> kg^FS" << Colunas{{"PESO", "123,4"}} << "^FD123,4^FS^FD123,4 kg^FS";
    QTest::newRow("lower-case placeholder is not found")
        << "^FD<<peso>>^FS" << Colunas{{"PESO", "1"}} << "^FD<<peso>>^FS";
    // The upper-case form has to be present for anything to happen; once it is, both spellings are
    // replaced. Alone, as in the row above, the lower-case one stays.
    QTest::newRow("found case-sensitively, replaced ignoring case")
        << "<<PESO>>/<<peso>>" << Colunas{{"PESO", "7"}} << "7/7";
    // The UNICODE prefix is not part of the column name: PECA is looked up and its hex read four
    // digits a character, low byte first, so 5400 gives T and E700 gives ç.
    QTest::newRow("unicode column decoded")
        << "^FD<<UNICODE PECA>>^FS" << Colunas{{"PECA", "540072006100E7006100"}} << "^FDTraça^FS";
    // The text that came from A is left alone when B is filled; only the template's own <<B>>
    // becomes y.
    QTest::newRow("a value holding another placeholder is not filled again")
        << "<<A>>/<<B>>" << Colunas{{"A", "x<<B>>"}, {"B", "y"}} << "x<<B>>/y";
    // A raw caret or tilde would start a ZPL command. ^FH is put before ^FD, which makes _5E and
    // _7E print as ^ and ~.
    QTest::newRow("caret and tilde in field data: field hex escapes")
        << "^FO1,1^FD<<A>>^FS" << Colunas{{"A", "x^XZ~JR"}} << "^FO1,1^FH^FDx_5EXZ_7EJR^FS";
    // Once ^FH is active every underscore in the field starts an escape, so the literal one after
    // Lote must become _5F or the printer would misread it.
    QTest::newRow("escaped field: the template's own underscore escaped too")
        << "^FDLote_<<A>>^FS" << Colunas{{"A", "1^2"}} << "^FH^FDLote_5F1_5E2^FS";
    // The template names the backslash as its indicator, so that is the character to escape (5C)
    // and to escape with. Underscores, in the value and in the template, are then ordinary text.
    QTest::newRow("field with its own hex indicator")
        << "^FH\\^FD<<A>>_^FS" << Colunas{{"A", "a\\b_^"}} << "^FH\\^FDa\\5Cb_\\5E_^FS";
    // No ^FH is added when the value has no command character, so its underscore can stay.
    QTest::newRow("plain value keeps the field as it is")
        << "^FD<<A>>^FS" << Colunas{{"A", "a_b c"}} << "^FDa_b c^FS";
    // Hex escapes work only in field data, so here the characters are removed: 5^XZ~JR becomes
    // 5XZJR.
    QTest::newRow("a value as a command's parameter loses command characters")
        << "^FO<<X>>,10^FDz^FS" << Colunas{{"X", "5^XZ~JR"}} << "^FO5XZJR,10^FDz^FS";
    QTest::newRow("blank template sends nothing") << "" << Colunas{{"A", "1"}} << "";
    QTest::newRow("accented value kept")
        << "<<PECA>>" << Colunas{{"PECA", "Ponta de Agulha ç"}} << "Ponta de Agulha ç";
}

void TstPreenchimento::zpl()
{
    QFETCH(QString, modelo);
    QFETCH(Colunas, colunas);
    QFETCH(QString, esperado);
    QCOMPARE(PreencherEtiquetaZPL(modelo, colunas), esperado);
}

void TstPreenchimento::listaParametros()
{
    TParametrosEtiquetaList l;
    l.Add(QStringLiteral("NUMERO_CAIXA"), Variant::fromString("1"), TipoDadoEtiqueta::String);
    l.Add(QStringLiteral("peça"), Variant::fromInt(2), TipoDadoEtiqueta::Integer);
    // The same name in another case is accepted as a third entry; the list does not merge
    // duplicates.
    l.Add(QStringLiteral("numero_caixa"), Variant::fromString("2"), TipoDadoEtiqueta::String);
    QCOMPARE(l.Count(), 3);
    QCOMPARE(l.GetParam(QStringLiteral("Numero_Caixa")), l.Get(0)); // the first match wins
    // Case is ignored for accented letters too, but the accent itself counts: PEÇA finds the entry
    // and PECA does not.
    QCOMPARE(l.GetParam(QStringLiteral("PEÇA")), l.Get(1));
    QVERIFY(!l.GetParam(QStringLiteral("PECA")));
    // Pins the number behind the Integer type as well as its name.
    QCOMPARE(int(l.Params(QStringLiteral("peça"))->tipoDados), 3);
}

void TstPreenchimento::expressaoCampo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("tipoColuna");
    QTest::addColumn<int>("fixo");
    QTest::addColumn<bool>("apara");
    QTest::addColumn<bool>("gerador");
    QTest::addColumn<QString>("esperado");
    const int N = int(TipoColunaLayout::Numero), D = int(TipoColunaLayout::DataHora),
              T = int(TipoColunaLayout::Texto), X = int(TipoColunaLayout::Nenhum);
    // Inside the SQL literal the doubled quotes stand for single ones, giving comma as decimal
    // sign and point as group separator whatever the session's settings.
    const QString nls = "'NLS_NUMERIC_CHARACTERS='',.'''";
    // Screen rules: always padded to the width.
    QTest::newRow("screen constant") << "C" << X << 1 << false << false << "RPAD('it''s', 8)";
    QTest::newRow("screen number") << "V" << N << 1 << false << false
                                   << "RPAD(TRIM(TO_CHAR(\"a\"\"b\", 'FM9990D0', " + nls + ")), 8)";
    QTest::newRow("screen date") << "V" << D << 1 << false << false
                                 << "RPAD(TO_CHAR(\"a\"\"b\", 'FM9990D0'), 8)";
    QTest::newRow("screen text") << "V" << T << 1 << false << false << "RPAD(\"a\"\"b\", 8)";
    // A column of no usable type yields an empty expression; montarSql shows such a field being
    // left out of the select list.
    QTest::newRow("screen other type") << "V" << X << 1 << false << false << "";
    // For the screen U is a constant and gets quoted as text; the generator treats the same type
    // as a column, as the last row shows.
    QTest::newRow("screen ignores U") << "U" << T << 1 << false << false << "RPAD('it''s', 8)";
    // Generator rules: register width flag and trim flag.
    QTest::newRow("gen constant free") << "C" << X << 0 << false << true << "'it''s'";
    QTest::newRow("gen constant trim") << "C" << X << 1 << true << true << "TRIM('it''s')";
    QTest::newRow("gen number fixed")
        << "V" << N << 1 << false << true << "RPAD(TRIM(TO_CHAR(\"a\"\"b\", 'FM9990D0', " + nls + ")), 8)";
    QTest::newRow("gen number free trim")
        << "V" << N << 0 << true << true << "TRIM( TO_CHAR(\"a\"\"b\", 'FM9990D0', " + nls + "))";
    // With both flags set the trim wins: there is no RPAD, although the width flag is 1.
    QTest::newRow("gen date fixed trim")
        << "V" << D << 1 << true << true << "TRIM(TO_CHAR(\"a\"\"b\" , 'FM9990D0'))";
    QTest::newRow("gen date free") << "V" << D << 0 << false << true << "TO_CHAR(\"a\"\"b\" , 'FM9990D0')";
    QTest::newRow("gen text free trim") << "V" << T << 0 << true << true << "TRIM(\"a\"\"b\")";
    QTest::newRow("gen unicode text") << "U" << T << 0 << false << true << "\"a\"\"b\"";
}

void TstPreenchimento::expressaoCampo()
{
    QFETCH(QString, tipo);
    QFETCH(int, tipoColuna);
    QFETCH(int, fixo);
    QFETCH(bool, apara);
    QFETCH(bool, gerador);
    QFETCH(QString, esperado);
    CampoLayout c;
    c.tipo = tipo;
    c.formato = QStringLiteral("FM9990D0");
    c.tamanho = 8;
    // Each content holds the quote its context must double: a"b as a column becomes "a""b", and
    // it's as a constant becomes 'it''s'.
    c.conteudo = (tipo == QLatin1String("V") || (gerador && tipo == QLatin1String("U")))
                     ? QStringLiteral("a\"b")
                     : QStringLiteral("it's");
    c.fixo = fixo;
    c.eliminaEspaco = apara;
    QCOMPARE(ExpressaoCampo(c, TipoColunaLayout(tipoColuna), gerador), esperado);
}

void TstPreenchimento::montarSql()
{
    auto campo = [](int reg, const char* tipo, const char* conteudo) {
        CampoLayout c;
        c.ordemRegistro = reg;
        c.tipo = QLatin1String(tipo);
        c.conteudo = QLatin1String(conteudo);
        c.tamanho = 4;
        // The free width keeps RPAD out of the expected statements, so they show just the list and
        // its aliases.
        c.fixo = 0;
        return c;
    };
    const std::vector<CampoLayout> campos{campo(1, "C", "A"), campo(1, "V", "X"), campo(1, "V", "SEM_TIPO"),
                                          campo(2, "C", "B"), campo(3, "U", "HEX")};
    auto tipos = [](const QString& n) {
        return n == QLatin1String("SEM_TIPO") ? TipoColunaLayout::Nenhum : TipoColunaLayout::Texto;
    };
    // The alias is X plus the register number, with _1 for the second field of register 1, and
    // UNICODE appended for type U. SEM_TIPO has no type and vanishes without leaving a stray
    // comma.
    QCOMPARE(
        MontarSqlLayout(campos, "SELECT 1", tipos, true),
        QString(
            "SELECT 'A' AS X1, \r\"X\" AS X1_1, \r'B' AS X2, \r\"HEX\" AS X3UNICODE   FROM (SELECT 1) T"));
    // The data's columns named as the data layer reports them: an unquoted "AS x" is reached as "X".
    QCOMPARE(MontarSqlLayout({campo(1, "V", "X")}, "SELECT 1 AS x", tipos, true, {"X"}),
             QString("SELECT \"X\" AS X1   FROM (SELECT 1 AS x) T(\"X\")"));
    // When no field survives, a single NULL column named LINHA keeps the statement valid; the
    // "blank statement" row of linhas_data covers its result.
    QCOMPARE(MontarSqlLayout({campo(1, "V", "SEM_TIPO")}, "SELECT 1", tipos, true),
             QString("SELECT NULL LINHA FROM (SELECT 1) T"));
}

void TstPreenchimento::numeros_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("a million, no exponent") << 1000000.0 << "1000000";
    QTest::newRow("decimal comma") << 61.25 << "61,25";
    QTest::newRow("no trailing zeros or grouping") << 1234.5 << "1234,5";
    QTest::newRow("small") << 0.0000001 << "0,0000001";
    QTest::newRow("negative") << -3.75 << "-3,75";
    // The sum of these two doubles is not the double nearest 0.3, so all 17 digits are needed to
    // read the same value back.
    QTest::newRow("shortest digits that read back") << 0.1 + 0.2 << "0,30000000000000004";
}

void TstPreenchimento::numeros()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(TextoNumeroEtiqueta(valor), texto);
}

void TstPreenchimento::linhas_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QStringList>("esperado");
    // The number after X, up to any underscore, picks the line. X1 and X1_1 join as "EMPRESA " +
    // "ACME  ", then trailing blanks go; the padding inside "PESO    1,5" stays because it aligns
    // the columns.
    QTest::newRow("one line per register")
        << QStringList{"X1", "X1_1", "X2", "X3", "X3_1"}
        << QStringList{"EMPRESA ", "ACME  ", "CARCACA ", "PESO    ", "1,5 "}
        << QStringList{"EMPRESA ACME", "CARCACA", "PESO    1,5"};
    // An empty value still gives one empty line, not an empty list.
    QTest::newRow("blank statement") << QStringList{"LINHA"} << QStringList{""} << QStringList{""};
    // A column is compared only with the one before it, so returning to register 1 after 2 opens a
    // third line instead of extending the first.
    QTest::newRow("group changes back")
        << QStringList{"X1", "X2", "X1_1"} << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
}

void TstPreenchimento::linhas()
{
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, valores);
    QFETCH(QStringList, esperado);
    QCOMPARE(LinhasDaLinhaDados(nomes, valores), esperado);
}

QTEST_GUILESS_MAIN(TstPreenchimento)
#include "tst_preenchimento.moc"
