/*
 * Checks a grid model against a real table, in one long sequence where later steps rely on the
 * state left by earlier ones. The table is filled first, then a query with cached updates feeds
 * the model. A cell edit travels from setData to a post, whose AfterPost handler sends it to the
 * server, and a second query reads it back. The last steps close, reopen, append and cancel on the
 * query and watch the row count follow.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/QueryTableModel.h"
#include "db/UpdateSQL.h"

using namespace zunda::db;

// The grid model follows its query: edits go through Edit/Post, changes repaint, reopen resets.
class TstQueryTableModel : public QObject
{
    Q_OBJECT
private slots:
    void followsTheQuery();
};

void TstQueryTableModel::followsTheQuery()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    tdb.exec(
        QStringLiteral("CREATE SCHEMA zt; CREATE TABLE zt.item (id int PRIMARY KEY, valor_ph numeric(4,2),"
                       " peso_liquido numeric(9,1));"
                       "INSERT INTO zt.item VALUES (1, 5.8, 1234.56), (2, NULL, NULL), (3, 6.1, 98.2);"));
    Database db;
    db.Open(tdb.adminConninfo());
    Query q;
    UpdateSQL u;
    q.SQL().Add(QStringLiteral("select id, valor_ph, peso_liquido, 0 selecionado from zt.item order by id"));
    q.SetCachedUpdates(true);
    u.ModifySQL().Add(QStringLiteral("update zt.item set valor_ph = :VALOR_PH where id = :OLD_ID"));
    q.SetUpdateObject(&u);
    int posts = 0;
    // Runs during the post that setData makes, so the new value is on the server before the check
    // query reads it.
    q.AfterPost = [&](Query& self) {
        ++posts;
        self.ApplyUpdates();
        self.CommitUpdates();
    };

    QueryTableModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    q.Open();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("SELECIONADO"));
    q.FieldByName("peso_liquido").SetDisplayFormat(QStringLiteral("##,###,##0.0"));
    // The numeric(9,1) column has already rounded 1234.56 to 1234.6; the display role adds the
    // grouping, the edit role gives the bare number.
    QCOMPARE(model.index(0, 2).data().toString(), QString("1.234,6"));
    QCOMPARE(model.index(0, 2).data(Qt::EditRole).toDouble(), 1234.6);
    QCOMPARE(model.index(1, 1).data().toString(), QString());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(1, 1), 6.25));
    QCOMPARE(posts, 1);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 1);
    // RecNo counts from 1, so model row 1 is record 2: the edit moved the query there.
    QCOMPARE(q.RecNo(), 2);
    QCOMPARE(model.index(1, 1).data(Qt::EditRole).toDouble(), 6.25);
    Query check;
    check.SQL().Add(QStringLiteral("select valor_ph from zt.item where id = 2"));
    check.Open();
    QCOMPARE(check.Fields(0).AsFloat(), 6.25);

    // A screen-only column is edited in the cache and never written.
    QVERIFY(model.setData(model.index(0, 3), 1));
    QCOMPARE(model.index(0, 3).data().toString(), QString("1"));

    model.setReadOnlyFields({"ID"});
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), 9));

    q.Close();
    QCOMPARE(model.rowCount(), 0);
    q.Open();
    QCOMPARE(model.rowCount(), 3);
    q.Append();
    // The new record shows as a row before it is posted.
    QCOMPARE(model.rowCount(), 4);
    q.Cancel();
    QCOMPARE(model.rowCount(), 3);
}

QTEST_GUILESS_MAIN(TstQueryTableModel)
#include "tst_QueryTableModel.moc"
