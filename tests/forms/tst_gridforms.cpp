/*
 * Runs the detail and entry grid forms against a small table in a test database and checks what
 * buttons, menus, cache and table look like afterwards. Fixture makes the table and connects under
 * the name "Data_Base", by which the queries then find the connection. The detail forms block
 * while they are open, so a test first hands its checks to onNextModal and then calls
 * AlteraRegistro or NovoRegistro. BoxAnswerer clicks the message boxes that come up meanwhile.
 * Edits stay in the query's cache until a save, so the tests compare the cached rows with what a
 * separate query reads from the table.
 */
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include "ModalHelper.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/ExceptionGuard.h"
#include "forms/MessageBoxTexts.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"

using namespace zunda;

namespace {

// A fresh database with a small item table, reached as one of the demo operators through "Data_Base".
struct Fixture
{
    // Declared before the connection, so it is destroyed after it: members go in reverse order,
    // and the connection must not outlive the database it uses.
    TestDatabase tdb;
    std::unique_ptr<db::Database> database;

    bool open(const QString& opKey)
    {
        if (!tdb.isValid())
            return false;
        // The check on valor is what lets a test provoke a failing save, with -1. The grant is
        // needed because the table is made by the admin session but used by an operator's login.
        tdb.exec("CREATE TABLE public.tst_item (id integer PRIMARY KEY, nome varchar(40), "
                 "valor numeric CHECK (valor >= 0)); "
                 "INSERT INTO public.tst_item VALUES (1, 'um', 10), (2, 'dois', 20), (3, 'tres', 30); "
                 "GRANT ALL ON public.tst_item TO zunda_user");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        // "OPERATOR" is a key whose login name is itself looked up; another key, such as
        // "SUPERVISOR", is the login name. The password lookup uses the key in both cases, here
        // ZUNDA_SUPERVISOR_PASSWORD.
        const QString user = opKey == "OPERATOR" ? TestDatabase::credential("ZUNDA_OPERATOR") : opKey;
        const QString pw = TestDatabase::credential(QStringLiteral("ZUNDA_%1_PASSWORD").arg(opKey));
        database->Open(tdb.conninfoAs(user, pw));
        return database->Connected();
    }

    // Reads through a query of its own, so it shows the stored row and not a change that is still
    // cached in the query under test.
    QString valueOf(int id)
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT nome FROM public.tst_item WHERE id = %1").arg(id));
        q.Open();
        // A deleted row gives a marker text, which keeps it apart from a row whose name is empty.
        return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }
};

// Call this before q.Open(). The caller keeps ownership of both objects; the query gets just a
// pointer to upd, so upd has to be there whenever updates are applied.
void setupItems(db::Query& q, db::UpdateSQL& upd)
{
    q.SQL().Add("SELECT id, nome, valor FROM public.tst_item ORDER BY id");
    // The row is found by OLD_ID, apart from the new values in NOME and VALOR.
    upd.ModifySQL().Add("UPDATE public.tst_item SET nome = :NOME, valor = :VALOR WHERE id = :OLD_ID");
    upd.InsertSQL().Add("INSERT INTO public.tst_item (id, nome, valor) VALUES (:ID, :NOME, :VALOR)");
    upd.DeleteSQL().Add("DELETE FROM public.tst_item WHERE id = :OLD_ID");
    // From here on Post() leaves a change in memory. Without it the tests for Cancel and No would
    // find the row already written.
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
}

// A detail screen with what read-only mode locks and what it leaves alone.
class ItemDetail : public TF_DetailGrid5
{
public:
    DataSource* ds;
    DBEdit* edtNome;
    DataGrid* grid;
    SpeedButton* B_Extra;
    QAction* Extra1;
    // Counts runs of the show handler, which tells whether the handler was put back after a
    // read-only run.
    int shows = 0;
    explicit ItemDetail(db::Query* q)
    {
        auto* lay = new QVBoxLayout(clientArea());
        ds = new DataSource("DS_Item", this);
        ds->setDataSet(q);
        edtNome = new DBEdit("edtNome", clientArea());
        edtNome->setDataBinding(ds, "NOME");
        grid = new DataGrid("cxGrid1DBTableView1", clientArea());
        B_Extra = new SpeedButton(QStringLiteral("B_Extra"), ToolBar1);
        B_Extra->setEnabled(false); // disabled by the screen before any read-only run
        ToolBar1->addWidget(B_Extra);
        Extra1 = new QAction(this);
        Extra1->setObjectName("Extra1");
        PopupMenu1->addAction(Extra1);
        lay->addWidget(edtNome);
        lay->addWidget(grid);
        // Replaces the form's handler, so it has to pass the call on to FormShow to keep the
        // normal start of the form. Read-only mode empties OnShow while it lasts and later
        // restores this same function.
        OnShow = [this](QObject* s) {
            ++shows;
            FormShow(s);
        };
    }
};

// A detail screen with one control of each kind, over a row with a value of each kind.
class KindsDetail : public TF_DetailGrid5
{
public:
    DataSource* ds;
    DBEdit* edtNome;
    DBCheckBox* chkAtivo;
    DBLookupComboBox* cbGrupo;
    DBDateEdit* dtData;
    DBDateEdit* dtMomento;
    KindsDetail(db::Query* q, db::Query* grupos)
    {
        auto* lay = new QVBoxLayout(clientArea());
        ds = new DataSource("DS_Detalhe", this);
        ds->setDataSet(q);
        // The names given to these controls matter: closeWithNothingChanged looks the control up
        // with findChild under the name in its data row.
        edtNome = new DBEdit("edtNome", clientArea());
        edtNome->setDataBinding(ds, "NOME");
        chkAtivo = new DBCheckBox("chkAtivo", clientArea());
        chkAtivo->setDataBinding(ds, "ATIVO");
        cbGrupo = new DBLookupComboBox("cbGrupo", clientArea());
        cbGrupo->setListSource(grupos, "ID", "NOME");
        cbGrupo->setDataBinding(ds, "GRUPO");
        // The flag is false for the control over the date column and true for the one over the
        // timestamp, whose time of day must survive a visit.
        dtData = new DBDateEdit("dtData", false, clientArea());
        dtData->setDataBinding(ds, "DATA");
        dtMomento = new DBDateEdit("dtMomento", true, clientArea());
        dtMomento->setDataBinding(ds, "MOMENTO");
        for (QWidget* w : std::initializer_list<QWidget*>{edtNome, chkAtivo, cbGrupo, dtData, dtMomento})
            lay->addWidget(w);
    }
};

// Answers every message box that shows while it lives (on the box's own show, not after some time), and
// remembers caption, text and button texts, and the texts alone.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton reply) : m_reply(reply)
    {
        // Installed on the application, so it sees the events of boxes that don't exist yet. Qt
        // drops the filter when this object is destroyed, which limits the answering to the
        // enclosing scope.
        qApp->installEventFilter(this);
    }
    QStringList seen;
    QStringList texts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (box && e->type() == QEvent::Show) {
            QStringList buttons;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            // Sorted so that the recorded text doesn't depend on the order in which the box lists
            // its buttons. "&" sorts before letters, hence "&Não,&Sim,Cancela".
            buttons.sort();
            seen << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') +
                        buttons.join(u',');
            texts << box->text();
            // The click is put off until the event loop runs again, because the box is still being
            // shown at this point. The box may be gone by then, so it is held by a guarded
            // pointer. The reply must be one of its standard buttons, since button() gives null
            // for others.
            QPointer<QMessageBox> p(box);
            QTimer::singleShot(0, box, [p, r = m_reply] {
                if (p)
                    p->button(r)->click();
            });
        }
        // The event is only watched; returning true would keep the box from handling its own show.
        return false;
    }

private:
    QMessageBox::StandardButton m_reply;
};

} // namespace

class TestGridForms : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row and drops a presenter set by an earlier one, which captured an
    // error list local to that test.
    void init() { setErrorPresenter({}); }
    void entryGridFlags_data();
    void entryGridFlags();
    void readOnlyModeLocksAndRestores();
    void closeWithPendingUpdates_data();
    void closeWithPendingUpdates();
    void excluiRegistroWithoutQuestion_data();
    void excluiRegistroWithoutQuestion();
    void closeWithNothingChanged_data();
    void closeWithNothingChanged();
};

// The three last columns are the expected states. They combine the operator's flags with the list:
// a new record needs permission alone, while change and delete also need a row to act on.
void TestGridForms::entryGridFlags_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("flagSql"); // run as admin first
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("altera");
    QTest::addColumn<bool>("exclui");

    QTest::newRow("NO_DELETE = 1") << "OPERATOR"
                                   << "" << false << true << true << false;
    QTest::newRow("NO_INSERT = 1, empty list") << "INSPETOR"
                                               << "" << true << false << false << false;
    // The permission row is removed, so there are no flags to read, and absent flags must forbid
    // nothing.
    QTest::newRow("NULL flags count 0") << "SUPERVISOR"
                                        << "DELETE FROM zunda.permissao_usuario WHERE usuario = 'SUPERVISOR'"
                                        << false << true << true << true;
    // Nothing is forbidden here, so altera and exclui are false purely because the list has no
    // rows.
    QTest::newRow("all allowed, empty list") << "SUPERVISOR"
                                             << "" << true << true << false << false;
}

void TestGridForms::entryGridFlags()
{
    QFETCH(QString, op);
    QFETCH(QString, flagSql);
    QFETCH(bool, empty);
    QFETCH(bool, novo);
    QFETCH(bool, altera);
    QFETCH(bool, exclui);

    Fixture f;
    REQUIRE_TEST_DATABASE(f.tdb);
    // The permissions must be in place before the form is shown, as its buttons are checked right
    // after that.
    if (!flagSql.isEmpty())
        f.tdb.exec(flagSql);
    QVERIFY(f.open(op));
    TF_EntryGrid5 form;
    // The ids are 1 to 3, so "< 0" gives an empty list and "> 0" gives all three rows.
    form.MainTable->SQL().Add(QStringLiteral("SELECT id, nome FROM public.tst_item WHERE id %1 ORDER BY id")
                                  .arg(empty ? "< 0" : "> 0"));
    // Nothing in the test opens MainTable; showing the form has to do it.
    form.show();
    QVERIFY(form.MainTable->Active());
    QCOMPARE(form.B_Novo->isEnabled(), novo);
    QCOMPARE(form.Novo1->isEnabled(), novo);
    QCOMPARE(form.B_Altera->isEnabled(), altera);
    QCOMPARE(form.Altera1->isEnabled(), altera);
    // Printing has no expected column of its own: it must follow altera, so it is off for an empty
    // list.
    QCOMPARE(form.B_Print->isEnabled(), altera);
    QCOMPARE(form.Imprime1->isEnabled(), altera);
    QCOMPARE(form.B_Exclui->isEnabled(), exclui);
    QCOMPARE(form.Exclui1->isEnabled(), exclui);
    QVERIFY(!form.NO_Update());
}

void TestGridForms::readOnlyModeLocksAndRestores()
{
    Fixture f;
    REQUIRE_TEST_DATABASE(f.tdb);
    f.tdb.exec("UPDATE zunda.permissao_usuario SET no_update = 1 WHERE usuario = 'SUPERVISOR'");
    QVERIFY(f.open("SUPERVISOR"));
    db::Query q(QStringLiteral("Data_Base"));
    db::UpdateSQL upd;
    setupItems(q, upd);
    q.Open();
    ItemDetail form(&q);

    // A failed check inside the callback leaves just the callback, and one that never runs fails
    // nothing. This flag, tested after the form closes, covers both.
    bool checked = false;
    // Must be registered before AlteraRegistro, which does not return until the form is closed.
    onNextModal([&](QWidget* w) {
        QCOMPARE(w, &form);
        // Waits, because the locking may finish after the form has appeared. The checks below
        // would otherwise race with it.
        QTRY_VERIFY(form.SavedObjectsCount > 1);
        QVERIFY(!form.B_Novo->isEnabled());
        QVERIFY(!form.B_Grava->isEnabled());
        // The way out stays enabled in toolbar and menu, or the user would be stuck in the form.
        QVERIFY(form.B_Sair->isEnabled());
        QVERIFY(!form.Novo1->isEnabled());
        QVERIFY(!form.Grava1->isEnabled());
        QVERIFY(!form.Extra1->isEnabled());
        QVERIFY(form.Sair1->isEnabled());
        QVERIFY(form.grid->isReadOnly());
        QVERIFY(form.edtNome->isEnabled()); // edits are left as they are
        QVERIFY(!form.OnShow);
        checked = true;
        // Leaving asks nothing, even with a changed field.
        form.edtNome->setText("mudado");
        // Sets the field directly too, so the record is changed whether or not setText alone
        // reaches the dataset.
        q.FieldByName("NOME").SetAsString("mudado");
        // No BoxAnswerer is alive here, so an unexpected question would have nobody to answer it.
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    form.AlteraRegistro(q);
    QVERIFY(checked);
    QVERIFY(!form.isVisible());
    QCOMPARE(q.State(), db::DataSetState::Browse); // the edit was cancelled
    QCOMPARE(q.FieldByName("NOME").AsString(), QString("um"));
    // The handler ran for this opening before it was emptied.
    QCOMPARE(form.shows, 1);

    // A new record on the same form object gives back exactly the states from before.
    f.tdb.exec("UPDATE zunda.permissao_usuario SET no_update = 0 WHERE usuario = 'SUPERVISOR'");
    checked = false;
    // Form and connection are the same as before and just the table's flag has changed, so the
    // permission has to be read anew at each opening.
    onNextModal([&](QWidget*) {
        QVERIFY(form.B_Novo->isEnabled());
        QVERIFY(form.B_Grava->isEnabled());
        // Restoring must bring back the saved state and not simply enable everything.
        QVERIFY(!form.B_Extra->isEnabled()); // it was disabled before the read-only run
        QVERIFY(form.Novo1->isEnabled());
        QVERIFY(form.Extra1->isEnabled());
        QVERIFY(!form.grid->isReadOnly());
        QVERIFY(form.OnShow);
        QCOMPARE(q.State(), db::DataSetState::Insert);
        checked = true;
        // The data layer counts the untouched new row as a pending update, so the form may ask: answered
        // No if it does, and only while this click runs.
        BoxAnswerer no(QMessageBox::No);
        form.B_Sair->click();
    });
    form.NovoRegistro(q);
    QVERIFY(checked);
    // The saved states are used up. If they stayed, a later restore could bring back old ones.
    QCOMPARE(form.SavedObjectsCount, 0);
    QCOMPARE(form.shows, 2); // the show handler is back
    QCOMPARE(q.State(), db::DataSetState::Browse);
    // The abandoned new row has left the cache as well, so the count is the three rows of the
    // fixture.
    QCOMPARE(q.RecordCount(), 3);
}

// An answer other than "yes" or "no" is turned into Cancel by the test.
void TestGridForms::closeWithPendingUpdates_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("failingSave");

    QTest::newRow("Cancel keeps the form and the data") << "cancel" << false;
    QTest::newRow("No cancels every pending row") << "no" << false;
    QTest::newRow("Yes saves") << "yes" << false;
    QTest::newRow("Yes with a failing save keeps the form open") << "yes" << true;
}

void TestGridForms::closeWithPendingUpdates()
{
    QFETCH(QString, answer);
    QFETCH(bool, failingSave);

    Fixture f;
    REQUIRE_TEST_DATABASE(f.tdb);
    QVERIFY(f.open("SUPERVISOR"));
    QStringList errors;
    // Collects what would otherwise be presented to the user, so a failed save can be counted.
    setErrorPresenter([&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    db::Query q(QStringLiteral("Data_Base"));
    db::UpdateSQL upd;
    setupItems(q, upd);
    q.Open();
    // Two rows changed in the cache before the detail form opens on the first.
    q.SetRecNo(2);
    q.Edit();
    // Row 2 is changed outside the form. The answer given in the form must therefore settle the
    // whole cache and not just the row on screen.
    q.FieldByName("NOME").SetAsString("DOIS");
    // The bad value goes into row 2 while the form edits row 1. A save that wrote row 1 and then
    // failed would show up below as "UM" in the table.
    if (failingSave)
        q.FieldByName("VALOR").SetAsFloat(-1); // refused by the table's check
    q.Post();
    // AlteraRegistro edits the current row, so the cursor has to go back to row 1.
    q.First();
    ItemDetail form(&q);

    QString asked;
    bool stillOpen = false;
    onNextModal([&](QWidget*) {
        form.edtNome->setFocus();
        form.edtNome->selectAll();
        // Typed and not yet left: focus is still in the edit when the exit button is clicked, so
        // the form has to take over the text itself before it asks.
        QTest::keyClicks(form.edtNome, "UM");
        QCOMPARE(form.edtNome->text(), QString("UM"));
        {
            // The question is answered when it shows, while this click runs.
            BoxAnswerer answerer(answer == "yes"  ? QMessageBox::Yes
                                 : answer == "no" ? QMessageBox::No
                                                  : QMessageBox::Cancel);
            form.B_Sair->click();
            // Joined by line breaks, so a second question during the same click would make the
            // comparison below fail.
            asked = answerer.texts.join(u'\n');
        }
        stillOpen = form.isVisible();
        if (stillOpen) {
            // The field is written, the question was answered, nothing is lost: leave without saving.
            QCOMPARE(q.FieldByName("NOME").AsString(), QString("UM"));
            // The first answerer is already destroyed, so this one alone replies. Without this
            // second exit AlteraRegistro would not return.
            BoxAnswerer no(QMessageBox::No);
            form.B_Sair->click();
        }
    });
    form.AlteraRegistro(q);
    QCOMPARE(asked, QString("Dados alterados. Deseja gravar o registro?"));
    // Closing is refused in two cases: the user cancels, or answers Yes and the save fails.
    QCOMPARE(stillOpen, answer == "cancel" || failingSave);
    QCOMPARE(errors.size(), failingSave ? 1 : 0);
    if (answer == "yes" && !failingSave) {
        QCOMPARE(f.valueOf(1), QString("UM"));
        QCOMPARE(f.valueOf(2), QString("DOIS"));
        QVERIFY(!q.UpdatesPending());
    } else {
        // No (also after Cancel or a failed save): every pending row is back, nothing was written.
        QCOMPARE(f.valueOf(1), QString("um"));
        QCOMPARE(f.valueOf(2), QString("dois"));
        QVERIFY(!q.UpdatesPending());
        // Row 2 was never on the form, so finding "dois" again shows that the cancel reached the
        // whole cache.
        q.SetRecNo(2);
        QCOMPARE(q.FieldByName("NOME").AsString(), QString("dois"));
    }
    // Holds on each path, the failed save included: an open transaction would keep locks and
    // swallow later work.
    QVERIFY(!f.database->InTransaction());
}

// The numbers are the dialog answers named by the rows. They are handed in as an answer already
// given.
void TestGridForms::excluiRegistroWithoutQuestion_data()
{
    QTest::addColumn<int>("retorno");
    QTest::newRow("Yes deletes") << 6;
    QTest::newRow("No does nothing") << 7;
    QTest::newRow("Cancel does nothing") << 2;
}

void TestGridForms::excluiRegistroWithoutQuestion()
{
    QFETCH(int, retorno);
    Fixture f;
    REQUIRE_TEST_DATABASE(f.tdb);
    QVERIFY(f.open("SUPERVISOR"));
    db::Query q(QStringLiteral("Data_Base"));
    db::UpdateSQL upd;
    setupItems(q, upd);
    q.Open();
    q.SetRecNo(3);
    // The form is never shown and has no controls bound to q; deleting needs just the query passed
    // in.
    TF_DetailGrid5 form;
    int commits = 0;
    // Runs inside the transaction of the delete, so work added here would be stored or undone
    // together with it. A count of one means the deletion was committed once, and zero means
    // nothing was started.
    form.OnCommit = [&](bool deleting) {
        QVERIFY(deleting);
        QVERIFY(f.database->InTransaction());
        ++commits;
    };
    // With false no question is put and retorno decides. A box would block this call, as nothing
    // here answers it.
    form.ExcluiRegistro(q, false, retorno);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.valueOf(3), retorno == 6 ? QString("<none>") : QString("tres"));
    QCOMPARE(q.RecordCount(), retorno == 6 ? 2 : 3);
    QCOMPARE(commits, retorno == 6 ? 1 : 0);
    QVERIFY(!q.UpdatesPending());
    QVERIFY(!f.database->InTransaction());
}
// Row 1 has a value in every column and row 2 has nulls in all but id and nome, so each control
// meets a filled field or an empty one. Row 3 serves as the other pending row.
void TestGridForms::closeWithNothingChanged_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("touch"); // types the same text again / ticks the box twice; else only visits
    QTest::addColumn<bool>("otherRowPending");

    QTest::newRow("edit typed back to its text") << 1 << "edtNome" << true << false;
    QTest::newRow("check box ticked twice") << 1 << "chkAtivo" << true << false;
    QTest::newRow("check box visited over a null field") << 2 << "chkAtivo" << false << false;
    QTest::newRow("lookup combo") << 1 << "cbGrupo" << false << false;
    QTest::newRow("lookup combo over a null field") << 2 << "cbGrupo" << false << false;
    QTest::newRow("date edit") << 1 << "dtData" << false << false;
    QTest::newRow("date edit over a null field") << 2 << "dtData" << false << false;
    QTest::newRow("date-time edit") << 1 << "dtMomento" << false << false;
    QTest::newRow("Yes saves the other row, not this one") << 1 << "dtMomento" << false << true;
}

void TestGridForms::closeWithNothingChanged()
{
    QFETCH(int, id);
    QFETCH(QString, control);
    QFETCH(bool, touch);
    QFETCH(bool, otherRowPending);

    Fixture f;
    REQUIRE_TEST_DATABASE(f.tdb);
    f.tdb.exec("CREATE TABLE public.tst_detalhe (id integer PRIMARY KEY, nome varchar(40), ativo numeric(1), "
               "grupo integer, data date, momento timestamp(0)); "
               "INSERT INTO public.tst_detalhe VALUES (1, 'um', 1, 2, '2026-12-01', '2026-12-01 10:20:30'), "
               "(2, 'dois', NULL, NULL, NULL, NULL), (3, 'tres', 0, 1, '2026-11-30', NULL); "
               "GRANT ALL ON public.tst_detalhe TO zunda_user");
    QVERIFY(f.open("SUPERVISOR"));
    QStringList errors;
    setErrorPresenter([&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    // xmin is the transaction that last wrote the row, so the text changes even when an UPDATE
    // stores the same values again. The name is appended for the check on "TRES"; it is never null
    // here, which would make the whole text null.
    auto version = [&](int row) {
        db::Query v(QStringLiteral("Data_Base"));
        v.SQL().Add(
            QStringLiteral("SELECT xmin::text || nome FROM public.tst_detalhe WHERE id = %1").arg(row));
        v.Open();
        return v.Fields(0).AsString();
    };
    db::Query grupos(QStringLiteral("Data_Base"));
    // The ids 1 and 2 cover the groups used in the table, so a lookup over a filled field finds
    // its entry.
    grupos.SQL().Add("SELECT 1 AS id, 'Bovinos' AS nome UNION ALL SELECT 2, 'Suínos' ORDER BY 1");
    grupos.Open();
    db::Query q(QStringLiteral("Data_Base"));
    db::UpdateSQL upd;
    q.SQL().Add("SELECT id, nome, ativo, grupo, data, momento FROM public.tst_detalhe ORDER BY id");
    upd.ModifySQL().Add("UPDATE public.tst_detalhe SET nome = :NOME, ativo = :ATIVO, grupo = :GRUPO, "
                        "data = :DATA, momento = :MOMENTO WHERE id = :OLD_ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    // Done before the form exists and left in the cache, so otherBefore below still reads the
    // stored row.
    if (otherRowPending) {
        q.SetRecNo(3);
        q.Edit();
        q.FieldByName("NOME").SetAsString("TRES");
        q.Post();
    }
    q.SetRecNo(id);
    const QString before = version(id);
    const QString otherBefore = version(3);
    KindsDetail form(&q, &grupos);
    // Answers Yes so that a needless question can't pass unnoticed: it would be recorded, and the
    // save would change xmin.
    BoxAnswerer answerer(QMessageBox::Yes);
    MessageBoxTexts portugues(1); // what the library's language dispatcher installs
    // Gives the box its Portuguese button texts. They are compared further down, so the translator
    // has to be in place before the form asks.
    QCoreApplication::installTranslator(&portugues);

    onNextModal([&](QWidget*) {
        auto* w = form.findChild<QWidget*>(control);
        QVERIFY(w);
        w->setFocus();
        // Lets the focus change be handled, since entering a control is one of the moments when it
        // might mark its field as changed.
        QApplication::processEvents();
        if (touch && control == "edtNome") {
            form.edtNome->selectAll();
            // The first key replaces the selection, so the field passes through "u" before it is
            // "um" again. The comparison must be with the original value and not with whether keys
            // were pressed.
            QTest::keyClicks(form.edtNome, form.edtNome->text());
        } else if (touch && control == "chkAtivo") {
            form.chkAtivo->click();
            // The second click brings the value back from 0 to 1.
            form.chkAtivo->click();
        }
        form.B_Sair->click();
    });
    form.AlteraRegistro(q);
    QVERIFY(!form.isVisible());
    QCOMPARE(errors, QStringList());
    QCOMPARE(version(id), before); // never written
    QVERIFY(!q.UpdatesPending());
    if (otherRowPending) {
        // Exactly one question, caused by row 3. Row 1 was opened for editing but must stay out of
        // the save, which its unchanged version shows.
        QCOMPARE(answerer.seen,
                 QStringList{"Confirmação|Dados alterados. Deseja gravar o registro?|&Não,&Sim,Cancela"});
        QVERIFY(version(3) != otherBefore);
        QVERIFY(version(3).endsWith("TRES"));
    } else {
        QCOMPARE(answerer.seen, QStringList()); // nothing asked
    }
}

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestGridForms)
#include "tst_gridforms.moc"
