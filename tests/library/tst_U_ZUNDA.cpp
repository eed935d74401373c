#include <QBuffer>
#include <QTest>

#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/UsageError.h"
#include "library/U_ZUNDA.h"

using namespace zunda;
using zunda::db::Variant;

namespace {

// The objects the routines read. The plant schema defines them; where the database at hand does not
// have one yet, a minimal stand-in of the same shape is made, so these tests run on either.
const char* const kStandIns = R"SQL(
DO $do$
DECLARE rt text;
BEGIN
    IF to_regclass('public.dual') IS NULL THEN
        CREATE TABLE public.dual (dummy varchar(1));
        INSERT INTO public.dual VALUES ('X');
    END IF;
    IF to_regclass('zunda_fis.empresa') IS NULL THEN
        CREATE TABLE zunda_fis.empresa (codigo_empresa numeric(4) PRIMARY KEY, razao_social varchar(60),
                                        logotipo bytea);
    END IF;
    IF to_regclass('zunda.config_zunda') IS NULL THEN
        CREATE TABLE zunda.config_zunda (gerar_estoque_abate varchar(1), utiliza_peso_abate_quarteio numeric(1));
        INSERT INTO zunda.config_zunda VALUES ('A', 0);
    END IF;
    IF to_regclass('zunda.clausula_in') IS NULL THEN
        CREATE TABLE zunda.clausula_in (chave numeric(10), numero numeric, data date, caracter varchar(4000));
    END IF;
    IF to_regclass('zunda.zunda_session') IS NULL THEN
        CREATE TABLE zunda.zunda_session (name varchar(100), c_value varchar(4000), n_value numeric);
    END IF;
    -- The session's company comes from a setting here, so a test can choose it (or leave it null).
    CREATE SCHEMA IF NOT EXISTS pkg_zunda;
    SELECT pg_get_function_result(p.oid) INTO rt FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'pkg_zunda' AND p.proname = 'get_empresa' AND p.pronargs = 0;
    rt := coalesce(rt, 'numeric');
    EXECUTE format('CREATE OR REPLACE FUNCTION pkg_zunda.get_empresa() RETURNS %s LANGUAGE sql STABLE AS '
                   '$f$ SELECT nullif(current_setting(''zt.empresa'', true), '''')::%s $f$', rt, rt);
    CREATE SCHEMA IF NOT EXISTS pkg_layout_exp;
    CREATE SCHEMA zt;
    CREATE TABLE zt.layout_uso (id numeric, quando timestamp DEFAULT localtimestamp);
    IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                    WHERE n.nspname = 'pkg_layout_exp' AND p.proname = 'setar_data_utilizacao') THEN
        CREATE PROCEDURE pkg_layout_exp.setar_data_utilizacao(id_layout_exp numeric) LANGUAGE sql
            AS $p$ INSERT INTO zt.layout_uso (id) VALUES (id_layout_exp) $p$;
    END IF;
    CREATE SEQUENCE zt.seq_teste START 41;
    -- The routines run as the operator, as in the library; the test's own objects are readable to it.
    GRANT USAGE ON SCHEMA zt TO zunda_user;
    GRANT SELECT ON ALL TABLES IN SCHEMA zt TO zunda_user;
    GRANT USAGE ON ALL SEQUENCES IN SCHEMA zt TO zunda_user;
    ALTER DEFAULT PRIVILEGES IN SCHEMA zt GRANT SELECT ON TABLES TO zunda_user;
END
$do$;
)SQL";

struct Fixture
{
    // Declared before dbase so that it is destroyed after it: the operator's connection is gone
    // before the test database object is.
    TestDatabase tdb;
    std::unique_ptr<db::Database> dbase;

    // Must run before any other member. False means there is no usable test database, so callers
    // wrap it in QVERIFY to stop there.
    bool setUp()
    {
        if (!tdb.isValid())
            return false;
        // The script creates schema zt without IF NOT EXISTS, so it can run only once per
        // database. It also comes before Open because it grants the operator the rights the tests
        // rely on.
        tdb.exec(QString::fromUtf8(kStandIns));
        // SetaUtilizacaoLayout finds the connection by this name.
        dbase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dbase->Open(operador());
        return true;
    }
    // The routines run on the operator's own login, as in the library; set-up that only the
    // administrator may do goes through tdb.exec.
    QString operador() const { return tdb.operatorConninfo(); }
    QString scalar(const QString& sql)
    {
        db::Query q;
        q.SQL().Add(sql);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }
    void exec(const QString& sql)
    {
        db::Query q;
        q.SQL().Add(sql);
        q.ExecSQL();
    }
    // A company to work with: the first one the database has, or one made for the test.
    double empresa()
    {
        const QString c = scalar("select min(codigo_empresa) from zunda_fis.empresa");
        if (!c.isEmpty())
            return c.toDouble();
        tdb.exec("insert into zunda_fis.empresa (codigo_empresa, razao_social) values (77, 'Frigorífico São "
                 "João')");
        return 77;
    }
};

} // namespace

class TstU_ZUNDA : public QObject
{
    Q_OBJECT
private slots:
    void empresa();
    void logotipo();
    void usuarioEHora();
    void buscaValor();
    void buscaValorRecusaNomes_data();
    void buscaValorRecusaNomes();
    void buscaValorMaquinaDaEstacao();
    void buscaConfiguracao();
    void proximoValorSequencia();
    void clausulaIn();
    void leParametrosSessao();
    void setaUtilizacaoLayout();
    void registroAlterado();
};

void TstU_ZUNDA::empresa()
{
    Fixture f;
    QVERIFY(f.setUp());
    // No database needed for "all companies": it works even with no connection at all.
    f.dbase->Close();
    QCOMPARE(NomeEmpresa(0), QString("<Todas>"));
    QCOMPARE(NomeEmpresa(-5), QString("<Todas>"));
    f.dbase->Open(f.operador());
    const double cod = f.empresa();
    // The name comes back in upper case, so the stored one is raised before comparing.
    QCOMPARE(
        NomeEmpresa(cod),
        f.scalar(
             QStringLiteral("select razao_social from zunda_fis.empresa where codigo_empresa = %1").arg(cod))
            .toUpper());
    QVERIFY(!NomeEmpresa(cod).isEmpty());
    // An unknown code gives empty text, unlike zero and negative codes, which mean all companies.
    QCOMPARE(NomeEmpresa(9999), QString());

    // A null company still comes back as an Integer, with value 0, so callers need no null check.
    QCOMPARE(EmpresaAtual().kind(), Variant::Kind::Integer);
    QCOMPARE(EmpresaAtual().toInt(), 0); // the function returns null
    f.exec(QStringLiteral("select set_config('zt.empresa', '%1', false)").arg(cod));
    QCOMPARE(EmpresaAtual().toInt(), static_cast<int>(cod));
}

void TstU_ZUNDA::logotipo()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(!LogotipoEmpresa()); // no session company: no row
    const double cod = f.empresa();
    f.exec(QStringLiteral("select set_config('zt.empresa', '%1', false)").arg(cod));
    // From here the row exists, so the next two checks fail for the image's sake: first a null
    // one, then four bytes that are no picture.
    f.tdb.exec(
        QStringLiteral("update zunda_fis.empresa set logotipo = null where codigo_empresa = %1").arg(cod));
    QVERIFY(!LogotipoEmpresa());
    f.tdb.exec(
        QStringLiteral("update zunda_fis.empresa set logotipo = '\\xdeadbeef' where codigo_empresa = %1")
            .arg(cod));
    QVERIFY(!LogotipoEmpresa()); // unreadable image
    // A small real PNG is encoded here and stored as hex; getting 4 x 3 back proves the bytes were
    // fetched and decoded.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    f.tdb.exec(QStringLiteral("update zunda_fis.empresa set logotipo = '\\x%1' where codigo_empresa = %2")
                   .arg(QString::fromLatin1(png.toHex()))
                   .arg(cod));
    auto logo = LogotipoEmpresa();
    QVERIFY(logo);
    QCOMPARE(logo->size(), QSize(4, 3));
    f.dbase->Close();
    QVERIFY(!LogotipoEmpresa()); // failures give nothing, never an exception
}

void TstU_ZUNDA::usuarioEHora()
{
    Fixture f;
    QVERIFY(f.setUp());
    // The helper must report the operator's login, not the administrator's that prepared the
    // database.
    QCOMPARE(UsuarioBanco(), TestDatabase::credential(QStringLiteral("ZUNDA_OPERATOR")));
    const double server = DataHoraServidor();
    const double local = db::dateTimeToDouble(QDateTime::currentDateTime());
    // Times are counted in days, so 1/1440 is one minute. The margin absorbs the round trip, but
    // the two clocks and their time zones must agree.
    QVERIFY2(std::abs(server - local) < 1.0 / 1440, qPrintable(QString::number(server - local)));
}

void TstU_ZUNDA::buscaValor()
{
    Fixture f;
    QVERIFY(f.setUp());
    f.tdb.exec(
        "create table zt.camara (id_camara numeric(10), codigo_camara numeric(5), descricao varchar(40), "
        "ativa numeric(1))");
    f.tdb.exec("insert into zt.camara values (10, 1, 'Câmara 1', 1), (11, 2, 'Câmara 2', 0), (12, 2, 'Câmara "
               "2b', 1)");
    QCOMPARE(BuscaValor("zt.camara", "ID_CAMARA", "CODIGO_CAMARA", "", Variant(1)).toInt(), 10);
    // Code 2 belongs to rows 11 and 12; the extra condition leaves only 12, the active one. The
    // names are in upper case here and in lower case in the table, which must not matter.
    QCOMPARE(
        BuscaValor("ZT.CAMARA", "DESCRICAO", "CODIGO_CAMARA", "ATIVA = 1", Variant::fromDouble(2)).toString(),
        QString("Câmara 2b"));
    // The same column may serve as both the result and the key.
    QCOMPARE(BuscaValor("zt.camara", "descricao", "descricao", "", Variant("Câmara 1")).toString(),
             QString("Câmara 1"));
    const Variant none = BuscaValor("zt.camara", "ID_CAMARA", "CODIGO_CAMARA", "", Variant(99));
    QCOMPARE(none.kind(), Variant::Kind::Null); // Null, not an empty text
    // A well-formed name of a table that does not exist passes the name check and fails in the
    // database, hence the different exception type from the refused names below.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, BuscaValor("zt.nao_existe", "a", "b", "", Variant(1)));
}

void TstU_ZUNDA::buscaValorRecusaNomes_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("chave");
    // Each row spoils one of the three names and keeps the others valid, so a refusal can only
    // come from the spoiled one.
    QTest::newRow("statement in the table") << "zt.camara; drop table zt.camara; --"
                                            << "id_camara"
                                            << "codigo_camara";
    QTest::newRow("subquery as column") << "zt.camara"
                                        << "(select current_user)"
                                        << "codigo_camara";
    QTest::newRow("condition as key") << "zt.camara"
                                      << "id_camara"
                                      << "1=1 or codigo_camara";
    QTest::newRow("quote") << "zt.camara'"
                           << "id_camara"
                           << "codigo_camara";
    QTest::newRow("four parts") << "a.b.c.d"
                                << "id_camara"
                                << "codigo_camara";
    QTest::newRow("empty column") << "zt.camara"
                                  << ""
                                  << "codigo_camara";
}

void TstU_ZUNDA::buscaValorRecusaNomes()
{
    QFETCH(QString, tabela);
    QFETCH(QString, campo);
    QFETCH(QString, chave);
    Fixture f;
    QVERIFY(f.setUp());
    // The table really exists, so it is the form of the names that gets refused and not a missing
    // object.
    f.tdb.exec("create table zt.camara (id_camara numeric(10), codigo_camara numeric(5))");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BuscaValor(tabela, campo, chave, "", Variant(1)));
    // The column name given to BuscaConfiguracao is checked as well; the added text makes it more
    // than a name in every row, including those whose campo is fine.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BuscaConfiguracao(campo + " FROM zt.camara --"));
    // Had the table been dropped, this query would raise an error instead of counting 0.
    QCOMPARE(f.scalar("select count(*) from zt.camara"), QString("0")); // still there
}

void TstU_ZUNDA::buscaValorMaquinaDaEstacao()
{
    // The label parameter MAQUINA: the workstation's device row found by upper(ESTACAO), as an operator.
    Fixture f;
    QVERIFY(f.setUp());
    f.tdb.exec("insert into zunda_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa) "
               "values (90001, 'Pc-Rotulos7', 1), (90002, 'PC-ROTULOS8', 1)");
    // Stored as 'Pc-Rotulos7' and set here in lower case: upper() handles the column, so the match
    // holds only if the workstation name reaches the comparison in upper case too.
    qputenv("ClientName", "pc-rotulos7");
    QCOMPARE(BuscaValor("ZUNDA_PCP.PARAMETRO_BALANCA", "ID_PARAMETRO_BALANCA", "upper(ESTACAO)", "",
                        Variant(NomeEstacao()))
                 .toInt(),
             90001);
    // Blanks and upper case inside the key expression are accepted, and the extra condition is
    // combined with it.
    QCOMPARE(BuscaValor("ZUNDA_PCP.PARAMETRO_BALANCA", "ID_PARAMETRO_BALANCA", "UPPER ( ESTACAO )",
                        "CODIGO_EMPRESA = 1", Variant("PC-ROTULOS8"))
                 .toInt(),
             90002);
    // The workstation name is a bound value: quotes in it find nothing and change nothing.
    QCOMPARE(BuscaValor("ZUNDA_PCP.PARAMETRO_BALANCA", "ID_PARAMETRO_BALANCA", "upper(ESTACAO)", "",
                        Variant("X' OR '1'='1"))
                 .kind(),
             Variant::Kind::Null);
    // The variable belongs to the whole process, so it is removed before other tests can see it.
    qunsetenv("ClientName");
    // Expressions that are more than functions of columns stay refused.
    for (const char* chave : {"upper(ESTACAO) or true", "upper('PC')", "upper(ESTACAO", "upper(ESTACAO))",
                              "upper(ESTACAO) --", "(ESTACAO)", "upper(ESTACAO);"})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 BuscaValor("ZUNDA_PCP.PARAMETRO_BALANCA", "ID_PARAMETRO_BALANCA",
                                            QString::fromLatin1(chave), "", Variant("PC-ROTULOS8")));
}

void TstU_ZUNDA::buscaConfiguracao()
{
    Fixture f;
    QVERIFY(f.setUp());
    QCOMPARE(BuscaConfiguracao("GERAR_ESTOQUE_ABATE").toString(),
             f.scalar("select gerar_estoque_abate from zunda.config_zunda limit 1"));
    f.tdb.exec("delete from zunda.config_zunda"); // the plant's configuration is not the operator's
    // Without a configuration row the answer is Null, not an error.
    QCOMPARE(BuscaConfiguracao("gerar_estoque_abate").kind(), Variant::Kind::Null);
}

void TstU_ZUNDA::proximoValorSequencia()
{
    Fixture f;
    QVERIFY(f.setUp());
    // The sequence starts at 41 and each successful call consumes one value, so the numbers
    // expected below depend on the order of the calls.
    QCOMPARE(ProximoValorSequencia("zt.seq_teste"), 41.0);
    QCOMPARE(ProximoValorSequencia("   ZT.SEQ_TESTE  "), 42.0); // trimmed, any case
    try {
        ProximoValorSequencia("  zt.nao_existe ");
        QFAIL("an unknown sequence must fail");
    } catch (const std::runtime_error& e) {
        // The message quotes the name trimmed but in the case it was typed.
        QCOMPARE(QString::fromUtf8(e.what()), QString("Sequence zt.nao_existe não existe!"));
    }
    // A name is a name: nothing in it runs as SQL.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ProximoValorSequencia("zt.seq_teste'); drop sequence zt.seq_teste; --"));
    // Inside a transaction the failure leaves the transaction usable.
    db::TransactionGuard save(*f.dbase);
    // PostgreSQL refuses further commands in a transaction after an error, so the failure must be
    // contained for the next call to work.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ProximoValorSequencia("zt.nada"));
    // 43 directly follows 42: none of the failed calls used up a value.
    QCOMPARE(ProximoValorSequencia("zt.seq_teste"), 43.0);
    save.commit();
}

void TstU_ZUNDA::clausulaIn()
{
    Fixture f;
    QVERIFY(f.setUp());
    // Clears key 3 first, so the exact list expected below holds only what is inserted here.
    LimpaClausulaIn(3);
    // The kind of the value picks the column: numbers go to numero, dates to data and text to
    // caracter, and the other columns stay null. The query below relies on that when it takes the
    // first one that is not null.
    InsereClausulaIn(3, Variant::fromDouble(101));
    InsereClausulaIn(3, Variant::fromSmallInt(7));
    InsereClausulaIn(3, Variant::fromDate(QDate(2024, 2, 29)));
    InsereClausulaIn(3, Variant::fromWideString("AB"));
    InsereClausulaIn(3, Variant::fromString("A"));
    // A row under another key, there to show that clearing key 3 leaves it alone.
    InsereClausulaIn(4, Variant::fromInt(1));
    // The values are sorted as text, so 101 precedes 2024-02-29 and 7 comes third, and A precedes
    // AB although it was inserted later.
    QCOMPARE(f.scalar("select string_agg(coalesce(numero::text, to_char(data, 'YYYY-MM-DD'), caracter), ',' "
                      "order by coalesce(numero::text, to_char(data, 'YYYY-MM-DD'), caracter)) "
                      "from zunda.clausula_in where chave = 3"),
             QString("101,2024-02-29,7,A,AB"));
    // Null and unset values are refused along with the unsupported kinds, and so is a 64-bit
    // integer, although smaller integers are accepted.
    for (const Variant& bad : {Variant::fromBool(true), Variant::null(), Variant(), Variant::fromInt64(5),
                               Variant::fromOleStr("x"), Variant::fromBlob("x")}) {
        try {
            InsereClausulaIn(5, bad);
            QFAIL(qPrintable("accepted " + Variant::kindName(bad.kind())));
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("Tipo de dado inválido!"));
        }
    }
    // The refusal comes before anything is written: key 5 has no rows.
    QCOMPARE(f.scalar("select count(*) from zunda.clausula_in where chave = 5"), QString("0"));
    LimpaClausulaIn(3);
    QCOMPARE(f.scalar("select count(*) from zunda.clausula_in where chave = 3"), QString("0"));
    QCOMPARE(f.scalar("select count(*) from zunda.clausula_in where chave = 4"), QString("1"));
}

void TstU_ZUNDA::leParametrosSessao()
{
    Fixture f;
    QVERIFY(f.setUp());
    f.exec("insert into zunda.zunda_session (name, c_value, n_value) values ('OUTRO', 'x', 0)");
    QCOMPARE(LeParametrosSessao(), QString()); // no *BDE* rows: empty, and nothing deleted
    QCOMPARE(f.scalar("select count(*) from zunda.zunda_session where name = 'OUTRO'"), QString("1"));
    // The rows go in out of order, one has a null value, and one has the marker in the middle of
    // its name.
    f.exec("insert into zunda.zunda_session (name, c_value, n_value) values "
           "('*BDE*USER NAME', 'OPERADOR', 2), ('*BDE*SERVER NAME', 'planta', 1), ('*BDE*DEFAULT COMPANY', "
           "NULL, 3),"
           " ('X*BDE*', 'fora', 4)");
    // Lines follow n_value (1, 2, 3), lose the *BDE* prefix and are joined by line feeds. The null
    // value leaves nothing after the equals sign, and X*BDE* is skipped because the marker must
    // begin the name.
    QCOMPARE(LeParametrosSessao(), QString("SERVER NAME=planta\nUSER NAME=OPERADOR\nDEFAULT COMPANY="));
    QCOMPARE(LeParametrosSessao(), QString()); // consumed
    // OUTRO and X*BDE* remain: reading deletes only the rows it returned.
    QCOMPARE(f.scalar("select count(*) from zunda.zunda_session"), QString("2"));
}

void TstU_ZUNDA::setaUtilizacaoLayout()
{
    Fixture f;
    QVERIFY(f.setUp());
    const bool standIn = f.scalar("select count(*) from pg_proc where prosrc like '%zt.layout_uso%'") == "1";
    if (standIn) {
        // The connection was opened as "Data_Base", so names are matched ignoring case.
        SetaUtilizacaoLayout("DATA_BASE", 12);
        QCOMPARE(f.scalar("select id from zt.layout_uso"), QString("12"));
    }
    QVERIFY_THROWS_EXCEPTION(db::UsageError, SetaUtilizacaoLayout("outro_banco", 12));
}

void TstU_ZUNDA::registroAlterado()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(!RegistroAlterado(nullptr));
    db::Query q;
    // One row with a field of each kind compared below; it reads no table, so there is nothing to
    // write back to.
    q.SQL().Add("select 1 id, 5.5::numeric ph, 'a'::text nome, '\\x00'::bytea foto, 0 selecionado");
    QVERIFY(!RegistroAlterado(&q)); // closed
    // Keeps the edits in memory, and each one is cancelled before the next step.
    q.SetCachedUpdates(true);
    q.Open();
    QVERIFY(!RegistroAlterado(&q)); // browsing
    q.Edit();
    QVERIFY(!RegistroAlterado(&q));
    // A write counts only if the value differs from the old one: 5.5 over 5.5 is no change, while
    // selecionado going from 0 to 1 below is.
    q.FieldByName("ph").SetAsFloat(5.5); // same value written again
    QVERIFY(!RegistroAlterado(&q));
    q.FieldByName("selecionado").SetAsInteger(1);
    QVERIFY(RegistroAlterado(&q));
    // Drops the change, so that the next edit starts from an unaltered record.
    q.Cancel();
    q.Edit();
    // This is the same single zero byte the row already has, so blobs are judged by being written
    // and not by their content.
    q.FieldByName("foto").SetValue(Variant::fromBlob(QByteArray(1, 0))); // a blob counts once written
    QVERIFY(RegistroAlterado(&q));
    q.Cancel();
    // A new record counts as unaltered until a field receives a value.
    q.Append();
    QVERIFY(!RegistroAlterado(&q));
    q.FieldByName("nome").SetAsString("b");
    QVERIFY(RegistroAlterado(&q));
    q.Cancel();
    q.Close();
    // The query is closed and its text replaced, giving an open query without rows; that must
    // answer false and not fail.
    q.SQL().Clear();
    q.SQL().Add("select 1 id where false");
    q.Open();
    QVERIFY(!RegistroAlterado(&q)); // no current record
}

QTEST_GUILESS_MAIN(TstU_ZUNDA)
#include "tst_U_ZUNDA.moc"
