#include <QTest>
#include <QTimer>

#include "TestDatabase.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "db/UsageError.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace zunda::db;

Q_DECLARE_METATYPE(zunda::db::FieldType)

namespace {

// A fresh database with a small item table shaped like the pH items (slaughter record and side as key).
struct Fixture
{
    TestDatabase tdb;
    std::unique_ptr<Database> db;

    bool setUp()
    {
        if (!tdb.isValid())
            return false;
        tdb.exec(QStringLiteral(
            "CREATE SCHEMA zt;"
            "CREATE TABLE zt.item (id numeric(12) PRIMARY KEY, id_registro_abate numeric(13) NOT NULL,"
            " banda numeric(1) NOT NULL, valor_ph numeric(4,2) CHECK (valor_ph BETWEEN 0 AND 14), nome "
            "varchar(40),"
            " data_coleta timestamp);"
            "INSERT INTO zt.item SELECT g, 1000 + (g + 1) / 2, 2 - g % 2, NULL, 'Item ' || g, NULL"
            " FROM generate_series(1, 6) g;"));
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->Open(tdb.adminConninfo());
        return true;
    }

    QString scalar(const QString& sql)
    {
        Query q;
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0).AsString();
    }
};

void itemQuery(Query& q, UpdateSQL& u)
{
    q.SQL().Add(
        QStringLiteral("/*PRG# 8011*/ select id, id_registro_abate, banda, valor_ph, nome, data_coleta,"));
    q.SQL().Add(QStringLiteral("  0 selecionado from zt.item order by id"));
    q.SetCachedUpdates(true);
    u.ModifySQL().Add(
        QStringLiteral("update /*PRG# 8011*/ zt.item set id = :ID, valor_ph = :VALOR_PH, nome = :NOME,"));
    u.ModifySQL().Add(QStringLiteral(" data_coleta = :DATA_COLETA where id = :OLD_ID"));
    u.InsertSQL().Add(QStringLiteral("insert into zt.item (id, id_registro_abate, banda, valor_ph, nome)"
                                     " values (:ID, :ID_REGISTRO_ABATE, :BANDA, :VALOR_PH, :NOME)"));
    u.DeleteSQL().Add(QStringLiteral("delete from zt.item where id = :OLD_ID"));
    q.SetUpdateObject(&u);
    q.Open();
}

} // namespace

class TstQuery : public QObject
{
    Q_OBJECT
private slots:
    void fieldsNamesAndTypes();
    void serverTypesRoundTrip_data();
    void serverTypesRoundTrip();
    void parameters();
    void navigation();
    void cachedUpdatesThroughUpdateObject();
    void cancelUpdatesRestoresEverything();
    void applyFailureKeepsCache();
    void beforePostExceptionKeepsEditState();
    void transactions();
    void saveIsNotReenteredFromItsOwnBox_data();
    void saveIsNotReenteredFromItsOwnBox();
    void otherThreadWaitsForTheTransaction();
    void locateAndBookmarks();
    void lostConnection();
    void aliasAndThreads();
    void adoptDetachAndParams();
    void keptStatements();
    void openTogether();
};

void TstQuery::fieldsNamesAndTypes()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    q.SQL().Add(QStringLiteral(
        "select 1::int2 a, 2 b, 3::int8 c, 4.5::numeric d, 'ação'::varchar e, 'x'::bpchar(3) \"MiXed\","
        " date '2024-02-29' f, timestamp '2024-02-29 13:45:00.25' g, true h, '\\x4142'::bytea i, null::text "
        "j"));
    q.Open();
    QCOMPARE(q.FieldCount(), 11);
    QCOMPARE(q.Fields(0).FieldName(), QString("A"));
    QCOMPARE(q.Fields(5).FieldName(), QString("MiXed")); // a quoted name keeps its spelling
    QCOMPARE(&q.FieldByName("mixed"), &q.Fields(5));
    QCOMPARE(q.FieldByName("a").DataType(), FieldType::SmallInt);
    QCOMPARE(q.FieldByName("B").AsVariant().kind(), Variant::Kind::Integer);
    QCOMPARE(q.FieldByName("c").DataType(), FieldType::LargeInt);
    QCOMPARE(q.FieldByName("d").AsFloat(), 4.5);
    QCOMPARE(q.FieldByName("e").AsString(), QString("ação"));
    QCOMPARE(q.FieldByName("MIXED").AsString(), QString("x  "));
    QCOMPARE(q.FieldByName("f").DataType(), FieldType::Date);
    QCOMPARE(q.FieldByName("f").AsString(), QString("29/02/2024"));
    QCOMPARE(q.FieldByName("g").AsDateTime(),
             dateTimeToDouble(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 0, 250))));
    QCOMPARE(q.FieldByName("h").AsBoolean(), true);
    QCOMPARE(q.FieldByName("i").AsBytes(), QByteArray("AB"));
    QVERIFY(q.FieldByName("j").IsNull());
    QCOMPARE(q.FieldByName("j").AsInteger(), 0);
    QVERIFY_THROWS_EXCEPTION(UsageError, q.FieldByName("nope"));
}

void TstQuery::serverTypesRoundTrip_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valor"); // a literal of the type, as the server reads it
    QTest::addColumn<FieldType>("campo");
    QTest::addColumn<bool>("semTipo"); // also compared when given as a parameter of no type
    QTest::newRow("int2") << "int2"
                          << "-32768" << FieldType::SmallInt << true;
    QTest::newRow("int4") << "int4"
                          << "2147483647" << FieldType::Integer << true;
    QTest::newRow("int8 beyond a double") << "int8"
                                          << "9007199254740993" << FieldType::LargeInt << true;
    QTest::newRow("numeric") << "numeric(14,4)"
                             << "-1234.5678" << FieldType::Float << true;
    QTest::newRow("float8") << "float8"
                            << "0.1" << FieldType::Float << true;
    QTest::newRow("bool") << "bool"
                          << "false" << FieldType::Boolean << true;
    QTest::newRow("date") << "date"
                          << "2024-02-29" << FieldType::Date << true;
    QTest::newRow("timestamp") << "timestamp"
                               << "1999-12-31 23:59:59.875" << FieldType::DateTime << true;
    QTest::newRow("text") << "text"
                          << "ação 'x' \\n"
                          << FieldType::String << true;
    QTest::newRow("bytea") << "bytea"
                           << "\\x00ff0a275c" << FieldType::Blob << true;
    // A whole number given no type goes as numeric, which oid has no comparison with.
    QTest::newRow("oid above 2^31") << "oid"
                                    << "4294967295" << FieldType::LargeInt << false;
}

// A value of each server type, and a NULL of it, read into a field and sent back: written through the
// update object (the server reads the column's type) and compared in a statement whose parameter types
// the server cannot infer (each value then goes with the type it is sent as, from the field's type or,
// for a parameter given no type, from the value's kind).
void TstQuery::serverTypesRoundTrip()
{
    QFETCH(QString, tipo);
    QFETCH(QString, valor);
    QFETCH(FieldType, campo);
    QFETCH(bool, semTipo);
    Fixture f;
    QVERIFY(f.setUp());
    f.tdb.exec(QStringLiteral("CREATE TABLE zt.tipos (id int PRIMARY KEY, v %1);"
                              "INSERT INTO zt.tipos VALUES (1, '%2'), (2, NULL);")
                   .arg(tipo, QString(valor).replace(u'\'', QStringLiteral("''"))));

    Query q;
    UpdateSQL u;
    q.SQL().Add(QStringList{QStringLiteral("select id, v"), QStringLiteral("from zt.tipos order by id")});
    u.InsertSQL().Add(QStringLiteral("insert into zt.tipos (id, v) values (:ID, :V)"));
    q.SetUpdateObject(&u);
    q.SetCachedUpdates(true);
    q.Open();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldByName("v").DataType(), campo);
    QVERIFY(!q.FieldByName("v").IsNull());
    const std::vector<Variant> lidos{q.FieldByName("v").Value(), Variant::null()};

    for (int i = 0; i < 2; ++i) {
        q.Append();
        q.FieldByName("id").SetAsInteger(11 + i);
        q.FieldByName("v").SetValue(lidos[i]);
        q.Post();
    }
    q.ApplyUpdates();
    QCOMPARE(f.scalar("select count(*) from zt.tipos a join zt.tipos b on b.id = a.id + 10"
                      " where a.v is not distinct from b.v"),
             QString("2"));

    // A NULL given no type has none to go with (it goes as text), so only the typed NULL is compared.
    for (bool tipado : {true, false}) {
        for (int i = 0; i < (tipado ? 2 : semTipo ? 1 : 0); ++i) {
            Query c;
            c.SQL().Add(
                QStringLiteral("select (select v from zt.tipos where id = :id) is not distinct from :v"
                               " igual, :nada is null sem_tipo"));
            c.ParamByName("id").SetAsInteger(1 + i);
            if (tipado)
                c.ParamByName("v").SetDataType(campo);
            c.ParamByName("v").SetValue(lidos[i]);
            c.ParamByName("nada").Clear();
            c.Open();
            QVERIFY2(
                c.FieldByName("igual").AsBoolean(),
                qPrintable(QStringLiteral("%1 %2").arg(tipado ? "typed" : "untyped", i ? "NULL" : valor)));
        }
    }
}

void TstQuery::parameters()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    // One value for a name used three times, in any letter case; types decide the text sent.
    q.SQL().Add(QStringLiteral(
        "select count(*) n from zt.item where id_registro_abate = :reg and (banda = :b or :B is null)"
        " and :REG > 0 and nome <> ':reg'"));
    q.ParamByName("REG").SetAsFloat(1001);
    q.ParamByName("b").Clear();
    QCOMPARE(q.ParamCount(), 2);
    q.Open();
    QCOMPARE(q.FieldByName("N").AsInteger(), 2);
    q.Close();
    q.ParamByName("b").SetAsInteger(2);
    q.Open();
    QCOMPARE(q.FieldByName("n").AsInteger(), 1);

    Query d;
    d.SQL().Add(QStringLiteral("select :d::date + 1 nd, :t tt, :s || 'x' ss, :flag and true ff"));
    d.ParamByName("d").SetAsDate(dateToDouble(QDate(2024, 2, 28)));
    d.ParamByName("t").SetAsDateTime(dateTimeToDouble(QDateTime(QDate(2024, 3, 1), QTime(6, 30))));
    d.ParamByName("s").SetAsString(QStringLiteral("pé"));
    d.ParamByName("flag").SetAsBoolean(true);
    d.Open();
    QCOMPARE(d.FieldByName("nd").AsString(), QString("29/02/2024"));
    QCOMPARE(d.FieldByName("tt").AsString(), QString("2024-03-01 06:30:00.000")); // untyped: echoed as text
    QCOMPARE(d.FieldByName("ss").AsString(), QString("péx"));
    QCOMPARE(d.FieldByName("ff").AsBoolean(), true);

    Query unbound;
    unbound.SQL().Add(QStringLiteral("select :never"));
    try {
        unbound.Open();
        QFAIL("an unbound parameter must not reach the server");
    } catch (const UsageError& e) {
        QVERIFY(e.text().contains("never"));
    }
    // ExecSQL reports rows affected; statements run in autocommit outside transactions.
    Query u;
    u.SQL().Add(QStringLiteral("update zt.item set nome = :n where banda = :b"));
    u.ParamByName("n").SetAsString(QStringLiteral("Lado A"));
    u.ParamByName("b").SetAsInteger(1);
    QCOMPARE(u.ExecSQL(), 3);
    QCOMPARE(f.scalar("select count(*) from zt.item where nome = 'Lado A'"), QString("3"));
}

void TstQuery::navigation()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    int scrolls = 0;
    q.AfterScroll = [&](Query&) { ++scrolls; };
    q.SQL().Add(QStringLiteral("select id from zt.item order by id"));
    q.Open();
    QCOMPARE(scrolls, 1);
    QVERIFY(q.Bof());
    QVERIFY(!q.Eof());
    QCOMPARE(q.RecordCount(), 6);
    int seen = 0;
    while (!q.Eof()) {
        ++seen;
        q.Next();
    }
    QCOMPARE(seen, 6);
    QCOMPARE(q.RecNo(), 6);
    q.Prior();
    QCOMPARE(q.FieldByName("id").AsInteger(), 5);
    QCOMPARE(q.MoveBy(-10), -4);
    QVERIFY(q.Bof());
    q.Last();
    QVERIFY(q.Eof());
    q.SetRecNo(3);
    QCOMPARE(q.FieldByName("id").AsInteger(), 3);
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("select id from zt.item where false"));
    q.Open();
    QVERIFY(q.Eof() && q.Bof() && q.IsEmpty());
    QCOMPARE(q.RecNo(), 0);
}

void TstQuery::cachedUpdatesThroughUpdateObject()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    UpdateSQL u;
    itemQuery(q, u);
    int afterPost = 0;
    q.AfterPost = [&](Query&) { ++afterPost; };

    // A computed column is editable in the cache and never written.
    q.Edit();
    q.FieldByName("SELECIONADO").SetAsInteger(1);
    q.FieldByName("valor_ph").SetAsFloat(5.81);
    QCOMPARE(q.FieldByName("valor_ph").OldValue().isNull(), true);
    q.Post();
    QCOMPARE(afterPost, 1);
    QVERIFY(q.UpdatesPending());
    QCOMPARE(q.RecordUpdateStatus(), UpdateStatus::Modified);
    QCOMPARE(f.scalar("select coalesce(valor_ph::text, 'null') from zt.item where id = 1"), QString("null"));

    // Changing the key itself: the statement finds the row by its old id.
    q.Next();
    q.Edit();
    q.FieldByName("ID").SetAsInteger(200);
    q.FieldByName("data_coleta").SetAsDateTime(dateTimeToDouble(QDateTime(QDate(2024, 5, 2), QTime(7, 15))));
    q.Post();

    // A cached insert and a cached delete.
    q.Append();
    q.FieldByName("id").SetAsInteger(7);
    q.FieldByName("id_registro_abate").SetAsInteger(1004);
    q.FieldByName("banda").SetAsInteger(1);
    q.FieldByName("nome").SetAsString(QStringLiteral("Novo"));
    q.Post();
    QCOMPARE(q.RecordCount(), 7);
    QVERIFY(q.Locate("ID", 6));
    q.Delete();
    QCOMPARE(q.RecordCount(), 6);
    QCOMPARE(f.scalar("select count(*) from zt.item"), QString("6"));

    q.ApplyUpdates();
    QCOMPARE(f.scalar("select valor_ph from zt.item where id = 1"), QString("5.81"));
    QCOMPARE(f.scalar("select data_coleta from zt.item where id = 200"), QString("02/05/2024 07:15:00"));
    QCOMPARE(f.scalar("select count(*) from zt.item where id in (2, 6)"), QString("0"));
    QCOMPARE(f.scalar("select nome from zt.item where id = 7"), QString("Novo"));
    q.CommitUpdates();
    QVERIFY(!q.UpdatesPending());
    QVERIFY(q.Locate("id", 200));
    QCOMPARE(q.FieldByName("id").OldValue().toInt(), 200); // applied values are the old values now
    QVERIFY(q.Locate("id", 1));
    QCOMPARE(q.FieldByName("selecionado").AsInteger(), 1);

    // Without cached updates a post is written at once through the update object.
    Query direct;
    UpdateSQL du;
    direct.SQL().Add(QStringLiteral("select id, nome from zt.item where id = 3"));
    du.ModifySQL().Add(QStringLiteral("update zt.item set nome = :NOME where id = :OLD_ID"));
    direct.SetUpdateObject(&du);
    direct.Open();
    direct.Edit();
    direct.FieldByName("nome").SetAsString(QStringLiteral("Já"));
    direct.Post();
    QCOMPARE(f.scalar("select nome from zt.item where id = 3"), QString("Já"));
    // An update that finds no row is an error, not a silent success.
    f.tdb.exec(QStringLiteral("delete from zt.item where id = 3"));
    direct.Edit();
    direct.FieldByName("nome").SetAsString(QStringLiteral("Sumiu"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, direct.Post());
    QCOMPARE(direct.State(), DataSetState::Edit);
}

void TstQuery::cancelUpdatesRestoresEverything()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    UpdateSQL u;
    itemQuery(q, u);
    q.Edit();
    q.FieldByName("nome").SetAsString(QStringLiteral("mudado"));
    q.Post();
    q.SetRecNo(3);
    q.Delete();
    q.SetRecNo(5);
    q.Delete();
    q.Insert();
    q.FieldByName("id").SetAsInteger(50);
    q.Post();
    q.Last();
    q.Edit();
    q.FieldByName("selecionado").SetAsInteger(1);
    q.Post();
    QCOMPARE(q.RecordCount(), 5);

    q.CancelUpdates();
    QVERIFY(!q.UpdatesPending());
    QCOMPARE(q.RecordCount(), 6);
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next()) {
        ids << q.FieldByName("id").AsString();
        QCOMPARE(q.FieldByName("selecionado").AsInteger(), 0);
    }
    QCOMPARE(ids, QStringList({"1", "2", "3", "4", "5", "6"}));
    q.First();
    QCOMPARE(q.FieldByName("nome").AsString(), QString("Item 1"));
    QCOMPARE(f.scalar("select count(*) from zt.item where nome like 'Item%'"), QString("6"));
}

void TstQuery::applyFailureKeepsCache()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    UpdateSQL u;
    itemQuery(q, u);
    q.Edit();
    q.FieldByName("valor_ph").SetAsFloat(6.1);
    q.Post();
    q.Next();
    q.Edit();
    q.FieldByName("valor_ph").SetAsFloat(15); // outside the check constraint
    q.Post();
    try {
        q.ApplyUpdates();
        QFAIL("the check constraint must refuse 15");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.sqlState(), QString("23514"));
        QCOMPARE(e.tag(), QString("/*PRG# 8011*/"));
        QVERIFY(!e.message().isEmpty());
        // The technical text shown and logged says which statement failed and how.
        QCOMPARE(technicalText(e), e.text() + QStringLiteral("\nSQLSTATE: 23514\nInstrução: /*PRG# 8011*/"));
    }
    // Nothing reached the table, not even the good row, and the cache is whole.
    QCOMPARE(f.scalar("select count(valor_ph) from zt.item"), QString("0"));
    QVERIFY(q.UpdatesPending());
    QVERIFY(!f.db->InTransaction());
    q.Edit();
    q.FieldByName("valor_ph").SetAsFloat(5.9);
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    QCOMPARE(f.scalar("select string_agg(valor_ph::text, ',' order by id) from zt.item"),
             QString("6.10,5.90"));

    // Inside the caller's transaction a failed apply leaves that transaction usable.
    TransactionGuard save(*f.db);
    q.First();
    q.Edit();
    q.FieldByName("valor_ph").SetAsFloat(-1);
    q.Post();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.ApplyUpdates());
    QVERIFY(f.db->InTransaction());
    q.CancelUpdates();
    Query w;
    w.SQL().Add(QStringLiteral("update zt.item set nome = 'ok' where id = 1"));
    w.ExecSQL();
    save.commit();
    QCOMPARE(f.scalar("select nome from zt.item where id = 1"), QString("ok"));
}

void TstQuery::beforePostExceptionKeepsEditState()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    UpdateSQL u;
    itemQuery(q, u);
    bool refuse = true;
    q.BeforePost = [&](Query& self) {
        if (refuse && self.FieldByName("valor_ph").AsFloat() > 7)
            throw std::runtime_error("pH alto");
    };
    q.Edit();
    q.FieldByName("valor_ph").SetAsFloat(7.5);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, q.Post());
    QCOMPARE(q.State(), DataSetState::Edit);
    QCOMPARE(q.FieldByName("valor_ph").AsFloat(), 7.5);
    QVERIFY(!q.UpdatesPending() || q.RecordUpdateStatus() == UpdateStatus::Unmodified);
    refuse = false;
    q.Post();
    QCOMPARE(q.State(), DataSetState::Browse);
    QCOMPARE(q.RecordUpdateStatus(), UpdateStatus::Modified);
    // Moving away from a changed record posts it; an unchanged one is simply left.
    q.Next();
    q.Edit();
    q.FieldByName("nome").SetAsString(QStringLiteral("auto"));
    q.Next();
    QCOMPARE(q.State(), DataSetState::Browse);
    q.Prior();
    QCOMPARE(q.FieldByName("nome").AsString(), QString("auto"));
    // Writing outside edit state is refused.
    QVERIFY_THROWS_EXCEPTION(UsageError, q.FieldByName("nome").SetAsString(QStringLiteral("x")));
}

void TstQuery::transactions()
{
    Fixture f;
    QVERIFY(f.setUp());
    Database& db = *f.db;
    Query w;
    w.SQL().Add(QStringLiteral("insert into zt.item (id, id_registro_abate, banda) values (:id, 1, 1)"));
    auto insert = [&](int id) {
        w.ParamByName("id").SetAsInteger(id);
        w.ExecSQL();
    };
    auto ids = [&] {
        return f.scalar("select string_agg(id::text, ',' order by id) from zt.item where id >= 100");
    };

    QVERIFY(!db.InTransaction());
    {
        TransactionGuard g(db);
        QVERIFY(g.startedHere());
        QVERIFY(db.InTransaction());
        insert(100);
        // A failing statement inside the transaction undoes only itself.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insert(100));
        QVERIFY(db.InTransaction());
        insert(101);
        g.commit();
    }
    QVERIFY(!db.InTransaction());
    // Leaving the scope without commit rolls back.
    {
        TransactionGuard g(db);
        insert(102);
    }
    // A nested guard opens no second transaction; its commit ends the caller's, as a routine that
    // commits its own work does.
    {
        TransactionGuard outer(db);
        insert(103);
        TransactionGuard g(db);
        QVERIFY(!g.startedHere());
        g.commit();
        QVERIFY(!db.InTransaction());
    }
    // A savepoint guard inside the caller's transaction undoes only its own part.
    {
        TransactionGuard outer(db);
        insert(104);
        {
            SavepointGuard part(db);
            QVERIFY(!part.ownTransaction());
            insert(105);
        }
        {
            SavepointGuard part(db);
            insert(106);
            part.commit();
        }
        QVERIFY(db.InTransaction());
        outer.commit();
    }
    QCOMPARE(ids(), QString("100,101,103,104,106"));

    // A transaction the server already failed does not commit quietly.
    {
        TransactionGuard g(db);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.ExecRaw("select 1/0"));
        try {
            g.commit();
            QFAIL("a failed transaction must not report success");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.sqlState(), QString("25P02"));
        }
    }
    QVERIFY(!db.InTransaction());
}

void TstQuery::saveIsNotReenteredFromItsOwnBox_data()
{
    QTest::addColumn<bool>("savepoint");
    QTest::newRow("save") << false;
    QTest::newRow("apply") << true;
}

// A save shows a message box (an event loop inside the save) and something handled meanwhile, a device
// packet, starts another save: it is refused and the save under the box goes on, whole.
void TstQuery::saveIsNotReenteredFromItsOwnBox()
{
    QFETCH(bool, savepoint);
    Fixture f;
    QVERIFY(f.setUp());
    Database& db = *f.db;
    Query w;
    w.SQL().Add(QStringLiteral("insert into zt.item (id, id_registro_abate, banda) values (:id, 1, 1)"));
    auto insert = [&](int id) {
        w.ParamByName("id").SetAsInteger(id);
        w.ExecSQL();
    };
    bool insideSave = false;
    QString refusal;
    {
        TransactionGuard save(db);
        insert(200);
        QVERIFY(!db.InsideSave());
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            insideSave = db.InsideSave();
            try {
                if (savepoint) {
                    SavepointGuard again(db);
                    insert(201);
                    again.commit();
                } else {
                    TransactionGuard again(db);
                    insert(201);
                    again.commit();
                }
            } catch (const UsageError& e) {
                refusal = e.text();
            }
            box.quit();
        });
        box.exec();
        QVERIFY(db.InTransaction());
        insert(202);
        save.commit();
    }
    QVERIFY(insideSave);
    QVERIFY2(refusal.contains(QStringLiteral("gravação já está em andamento")), qPrintable(refusal));
    QCOMPARE(f.scalar("select string_agg(id::text, ',' order by id) from zt.item where id >= 200"),
             QString("200,202"));
    // Once the save is over the same work goes through.
    {
        TransactionGuard again(db);
        insert(201);
        again.commit();
    }
    QCOMPARE(f.scalar("select count(*) from zt.item where id >= 200"), QString("3"));
}

// Another thread (the label generator) waits for a transaction to end instead of running a statement
// inside it: its insert survives this transaction's rollback.
void TstQuery::otherThreadWaitsForTheTransaction()
{
    Fixture f;
    QVERIFY(f.setUp());
    Database& db = *f.db;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<bool> sawSave{true};
    std::thread other;
    {
        TransactionGuard g(db);
        Query w;
        w.SQL().Add(QStringLiteral("insert into zt.item (id, id_registro_abate, banda) values (300, 1, 1)"));
        w.ExecSQL();
        other = std::thread([&] {
            started = true;
            sawSave = db.InsideSave();
            Query t;
            t.SQL().Add(
                QStringLiteral("insert into zt.item (id, id_registro_abate, banda) values (301, 1, 1)"));
            t.ExecSQL();
            done = true;
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // give it every chance to cut in
        QVERIFY(!done);
        g.rollback();
    }
    other.join();
    QVERIFY(!sawSave);
    QCOMPARE(f.scalar("select string_agg(id::text, ',' order by id) from zt.item where id >= 300"),
             QString("301"));
}

void TstQuery::locateAndBookmarks()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query q;
    UpdateSQL u;
    itemQuery(q, u);
    QVERIFY(q.Locate("ID_REGISTRO_ABATE;BANDA", {Variant(1002), Variant(2)}));
    QCOMPARE(q.FieldByName("id").AsInteger(), 4);
    QVERIFY(
        q.Locate("id_registro_abate;banda", {Variant("1003"), Variant(1.0)})); // text and float find numbers
    QCOMPARE(q.FieldByName("id").AsInteger(), 5);
    QVERIFY(!q.Locate("ID_REGISTRO_ABATE;BANDA", {Variant(1009), Variant(1)}));
    QCOMPARE(q.FieldByName("id").AsInteger(), 5); // a failed locate does not move
    QVERIFY(!q.Locate("nome", Variant("item 3")));
    QVERIFY(q.Locate("nome", Variant("item 3"), Query::CaseInsensitive));
    QCOMPARE(q.RecNo(), 3);
    QVERIFY(q.Locate("nome", Variant("Item 6"), Query::PartialKey));
    QVERIFY(q.Locate("NOME", Variant("ITEM"), Query::PartialKey | Query::CaseInsensitive));
    QCOMPARE(q.RecNo(), 1);
    // A post that changes a located field is seen by the next locate.
    q.Edit();
    q.FieldByName("banda").SetAsInteger(9);
    q.Post();
    QVERIFY(q.Locate("ID_REGISTRO_ABATE;BANDA", {Variant(1001), Variant(9)}));
    q.CancelUpdates();

    // Bookmarks are the key values (the update object's OLD_ field) and survive a reopen.
    q.SetRecNo(4);
    const Bookmark bm = q.GetBookmark();
    QCOMPARE(bm.fields, QStringList{"ID"});
    q.Close();
    f.tdb.exec(QStringLiteral("delete from zt.item where id = 1"));
    q.Open();
    QVERIFY(q.BookmarkValid(bm));
    q.GotoBookmark(bm);
    QCOMPARE(q.FieldByName("id").AsInteger(), 4);
    QCOMPARE(q.RecNo(), 3);
    q.Close();
    f.tdb.exec(QStringLiteral("delete from zt.item where id = 4"));
    q.Open();
    QVERIFY(!q.BookmarkValid(bm));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.GotoBookmark(bm));
}

// The server ends the session while it is idle: the next statement finds the connection lost before it
// goes out and runs on a new one. Ended inside a transaction: that statement and every later one of the
// transaction fail (nothing of it runs on a new connection), and the first statement after it connects
// again.
void TstQuery::lostConnection()
{
    Fixture f;
    QVERIFY(f.setUp());
    // Ends the session's backend and waits until it is gone.
    auto terminar = [&] {
        const QString pid = f.scalar("select pg_backend_pid()");
        f.tdb.exec(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid));
        return pid;
    };
    const QString antes = terminar();
    const int reconexoes = f.db->Reconnections();
    Query q;
    q.SQL().Add(QStringLiteral("/*PRG# 8010*/ select pg_backend_pid()"));
    q.Open();
    QVERIFY(f.db->Connected());
    QVERIFY(q.Fields(0).AsString() != antes);
    QCOMPARE(f.db->Reconnections(), reconexoes + 1);
    q.Close();

    {
        TransactionGuard t(*f.db);
        f.scalar("insert into zt.item values (90, 1090, 1, 6.1, 'x', null) returning id");
        terminar();
        for (int i = 0; i < 2; ++i) {
            try {
                q.Open();
                QFAIL("a statement of a transaction whose session ended must raise");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.isConnectionLost(), qPrintable(e.sqlState() + " " + e.text()));
                QVERIFY(!e.text().isEmpty());
                if (i == 0)
                    QCOMPARE(e.tag(), QString("/*PRG# 8010*/"));
            }
        }
        // Its commit is an error too, never a silent success.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.commit());
    }
    QCOMPARE(f.db->Reconnections(), reconexoes + 1);
    QCOMPARE(f.scalar("select count(*) from zt.item where id = 90"), QStringLiteral("0"));
    QCOMPARE(f.db->Reconnections(), reconexoes + 2);
    QVERIFY(!f.db->InTransaction());
}

void TstQuery::aliasAndThreads()
{
    Fixture f;
    QVERIFY(f.setUp());
    QCOMPARE(Database::FindDatabase("data_base"), f.db.get());
    QCOMPARE(Database::FindDatabase("DATA_BASE"), f.db.get());
    QCOMPARE(Database::FindDatabase("other"), nullptr);
    Query q(QStringLiteral("Data_base"));
    q.SQL().Add(QStringLiteral("select 1 x"));
    q.Open();
    QCOMPARE(q.FieldByName("x").AsInteger(), 1);

    // Two threads share the connection; the lock keeps their statements and transactions apart.
    std::atomic<int> failures{0};
    auto worker = [&](int base) {
        try {
            for (int i = 0; i < 100; ++i) {
                TransactionGuard g(*f.db);
                Query w;
                w.SQL().Add(
                    QStringLiteral("insert into zt.item (id, id_registro_abate, banda) values (:id, 1, 1)"));
                w.ParamByName("id").SetAsInteger(base + i);
                w.ExecSQL();
                Query r;
                r.SQL().Add(QStringLiteral("select count(*) n from zt.item where id = :id"));
                r.ParamByName("id").SetAsInteger(base + i);
                r.Open();
                if (r.FieldByName("n").AsInteger() != 1)
                    ++failures;
                g.commit();
            }
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread a(worker, 1000), b(worker, 2000);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(f.scalar("select count(*) from zt.item where id >= 1000"), QString("200"));
}

void TstQuery::adoptDetachAndParams()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    PGconn* host = tdb.connectAdmin();
    QCOMPARE(PQstatus(host), CONNECTION_OK);
    PGresult* r = PQexec(host, "SET DateStyle = 'SQL, DMY'"); // whatever style the host chose
    PQclear(r);
    {
        Database db;
        db.Adopt(host);
        Query q;
        q.SQL().Add(QStringLiteral("select date '2024-02-29' d"));
        q.Open();
        QCOMPARE(q.FieldByName("d").AsString(), QString("29/02/2024"));
        QCOMPARE(db.Detach(), host);
        QVERIFY(!db.Connected());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.ExecSQL());
        db.Adopt(host);
    } // a borrowed handle outlives the object
    QCOMPARE(PQstatus(host), CONNECTION_OK);
    r = PQexec(host, "select 1");
    QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(host);

    Database db(QStringLiteral("Outro"));
    db.SetParamsText(QStringLiteral("SERVER NAME=planta\r\nUSER NAME=OPERADOR\nDEFAULT COMPANY=3\n"));
    QCOMPARE(db.Params().size(), 3);
    QCOMPARE(db.ParamValue(QStringLiteral("default company")), QString("3"));
    QCOMPARE(db.ParamValue(QStringLiteral("PASSWORD")), QString());
    int connected = 0;
    db.AfterConnect = [&](Database&) { ++connected; };
    db.Open(tdb.adminConninfo());
    QCOMPARE(connected, 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.Open(QStringLiteral("host=/nonexistent dbname=x")));
}

QTEST_GUILESS_MAIN(TstQuery)
// A kept statement is prepared once per session and runs with the plan made once; whatever happens to
// the session (its statements dropped, the table changed under it, the session ended, a plan choice of its
// own), it still runs and leaves the session's settings as they were. A borrowed handle goes back without
// the statements the library prepared on it.
void TstQuery::keptStatements()
{
    Fixture f;
    QVERIFY(f.setUp());
    Database& db = *f.db;
    auto kept = [&](const QString& sql, int id) {
        Query q;
        q.SQL().Add(sql);
        q.SetPrepared(true);
        q.ParamByName("id").SetAsInteger(id);
        q.Open();
        return std::make_pair(int(q.FieldByName("ID").AsInteger()), q.FieldCount());
    };
    const QString umItem = QStringLiteral("select id, valor_ph from zt.item where id = :id");
    auto ours = [&] {
        return f.scalar("select count(*) || ' ' || coalesce(sum(generic_plans), 0) || ' ' ||"
                        " coalesce(sum(custom_plans), 0)"
                        " from pg_prepared_statements where name like 'zunda%'");
    };
    for (int id = 1; id <= 3; ++id)
        QCOMPARE(kept(umItem, id).first, id);
    QCOMPARE(ours(), QString("1 3 0")); // one statement, planned once for three runs

    // The session's own plan choice stays, outside and inside a transaction.
    db.ExecRaw("SET plan_cache_mode = force_custom_plan");
    QCOMPARE(kept(umItem, 4).first, 4);
    QCOMPARE(f.scalar("select current_setting('plan_cache_mode')"), QString("force_custom_plan"));
    {
        TransactionGuard t(db);
        QCOMPARE(kept(umItem, 5).first, 5);
        QCOMPARE(f.scalar("select current_setting('plan_cache_mode')"), QString("force_custom_plan"));
        t.commit();
    }

    // Dropped by someone else on the session: prepared again.
    db.ExecRaw("DEALLOCATE ALL");
    QCOMPARE(kept(umItem, 6).first, 6);
    QCOMPARE(ours().section(' ', 0, 0), QString("1"));

    // The table changed shape under a statement that reads all its columns.
    const QString todos = QStringLiteral("select * from zt.item where id = :id");
    QCOMPARE(kept(todos, 1).second, 6);
    f.tdb.exec(QStringLiteral("ALTER TABLE zt.item ADD COLUMN observacao text"));
    QCOMPARE(kept(todos, 2), std::make_pair(2, 7));

    // A new session starts with none.
    const QString pid = f.scalar("select pg_backend_pid()");
    f.tdb.exec(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid));
    QCOMPARE(kept(umItem, 3).first, 3);
    QVERIFY(f.scalar("select pg_backend_pid()") != pid);
    QCOMPARE(ours(), QString("1 1 0"));

    // A borrowed handle.
    PGconn* host = f.tdb.connectAdmin();
    QCOMPARE(PQstatus(host), CONNECTION_OK);
    {
        Database emprestado(QStringLiteral("Emprestado"));
        emprestado.Adopt(host);
        Query q(QStringLiteral("Emprestado"));
        q.SQL().Add(umItem);
        q.SetPrepared(true);
        q.ParamByName("id").SetAsInteger(2);
        q.Open();
        QCOMPARE(q.Fields(0).AsInteger(), 2);
        QCOMPARE(emprestado.Detach(), host);
    }
    PGresult* r = PQexec(host, "select count(*) from pg_prepared_statements");
    QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
    PQclear(r);
    PQfinish(host);
}

// Reads opened together run in one implicit transaction (one round trip: the transaction's start is the
// same for both); a failure throws and leaves the reads before it open; inside a transaction they open
// one by one, as part of it.
void TstQuery::openTogether()
{
    Fixture f;
    QVERIFY(f.setUp());
    Query a, b;
    a.SQL().Add(QStringLiteral("select now()::text agora, :id::int id"));
    a.ParamByName("id").SetAsInteger(7);
    b.SQL().Add(QStringLiteral("select now()::text agora, nome from zt.item where id = :id"));
    b.ParamByName("id").SetAsInteger(3);
    Query::OpenTogether({&a, &b});
    QCOMPARE(a.FieldByName("ID").AsInteger(), 7);
    QCOMPARE(b.FieldByName("NOME").AsString(), QString("Item 3"));
    QCOMPARE(a.FieldByName("AGORA").AsString(), b.FieldByName("AGORA").AsString());

    a.Close();
    b.Close();
    b.SQL().Clear();
    b.SQL().Add(QStringLiteral("select 1 / (:id - 3) x"));
    b.ParamByName("id").SetAsInteger(3);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Query::OpenTogether({&a, &b}));
    QVERIFY(a.Active());
    QVERIFY(!b.Active());
    QVERIFY(!f.db->InTransaction());

    a.Close();
    b.ParamByName("id").SetAsInteger(4);
    {
        TransactionGuard t(*f.db);
        f.scalar("insert into zt.item values (91, 1091, 1, 6.1, 'novo', null) returning id");
        Query c;
        c.SQL().Add(QStringLiteral("select nome from zt.item where id = 91"));
        Query::OpenTogether({&b, &c});
        QCOMPARE(b.Fields(0).AsInteger(), 1);
        QCOMPARE(c.Fields(0).AsString(), QString("novo"));
    }
}

#include "tst_Query.moc"
