/*
 * Drives the form framework's two base windows, the single screen and the OK/Cancel dialog, with
 * real key presses and clicks, along with the grid, number edit, exception guard and translations
 * they rely on. Most keyboard tests fill a window through populate, bring it to the front with
 * showActive, and then compare focus, cell position or text. Focus checks depend on that
 * activation, so it has to come before the first key. The error presenter is shared by the whole
 * program, and it is reset before every test because several tests install one that refers to
 * their own local variables.
 */
#include <stdexcept>

#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <QTranslator>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_Filter5.h"
#include "forms/FormsTranslation.h"
#include "forms/C_Form5.h"
#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"

using namespace zunda;

namespace {

// A screen on the single-screen base whose "&Sair" only counts (and throws on request).
class CountingSairForm : public TF_Single_Form5
{
public:
    int sairClicks = 0;
    bool throwOnSair = false;
    // Does not call the base version, so the window stays open and a test can count several exits
    // on one form. The count goes up before the throw, so a failing exit is counted as well.
    void B_SairClick() override
    {
        ++sairClicks;
        if (throwOnSair)
            throw std::runtime_error("record is locked by another workstation");
    }
};

// Each cell holds row * 10 + column, so row 1, column 2 reads "12". No two cells are alike, which
// makes a value written to the wrong place show up.
QStandardItemModel* threeFieldModel(QObject* parent)
{
    auto* m = new QStandardItemModel(2, 3, parent);
    m->setHorizontalHeaderLabels({"CODIGO", "VALOR_PH", "OBS"});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m->setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    return m;
}

// Puts a line edit, a memo, a grid and a last line edit on a form, in that tab order.
struct Controls
{
    // Plain pointers for the tests to use; the widgets belong to the area they were created in.
    QLineEdit* first;
    QPlainTextEdit* memo;
    DataGrid* grid;
    QLineEdit* last;
};

// Qt's default tab order is the order of creation, so the sequence of the new calls decides where
// Enter moves the focus. The model is parented to form, the widgets to area.
Controls populate(QWidget* form, QWidget* area)
{
    auto* lay = new QVBoxLayout(area);
    Controls c;
    c.first = new QLineEdit(area);
    c.memo = new QPlainTextEdit(area);
    c.grid = new DataGrid(QStringLiteral("cxGrid1DBTableView1"), area);
    c.grid->addColumn("colCodigo", "CODIGO");
    c.grid->addColumn("colValor", "VALOR_PH");
    c.grid->addColumn("colObs", "OBS");
    c.grid->setSourceModel(threeFieldModel(form));
    c.last = new QLineEdit(area);
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(c.first), static_cast<QWidget*>(c.memo),
                       static_cast<QWidget*>(c.grid), static_cast<QWidget*>(c.last)})
        lay->addWidget(w);
    return c;
}

void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // A failed QVERIFY returns only from this helper, not from the test that called it. The wait
    // matters because QApplication::focusWidget() reports nothing for a window that is not active.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestBaseForms : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. A presenter left from an
    // earlier test would hold references to variables that no longer exist.
    void init() { setErrorPresenter({}); }

    void enterConventions_data();
    void enterConventions();
    void enterCommitsCellEditorThenWraps();
    void changedRowRepaintsOnlyItself();
    void escEqualsSair();
    void escClosesPlainSingleForm();
    void okRunsExitHandlingFirst();
    void cancelGivesRejected();
    void guardSwallowsAbortAndPresentsErrors();
    void handlerExceptionReachesPresenter();
    void namedComponents();
    void retranslatesOnLanguageChange_data();
    void retranslatesOnLanguageChange();
};

void TestBaseForms::enterConventions_data()
{
    // Controls are given by name and turned into pointers in the test, since no widget exists yet
    // when the rows are built. There, a start other than "first" means the memo, and an expected
    // focus other than "memo" means the grid.
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expectFocus");
    QTest::addColumn<bool>("memoGetsNewLine");

    QTest::newRow("single: edit moves on") << false << "first"
                                           << "memo" << false;
    // The memo is where the two bases differ: on a single screen Enter stays a new line, in a
    // dialog it moves on like in any other field.
    QTest::newRow("single: memo keeps Enter") << false << "memo"
                                              << "memo" << true;
    QTest::newRow("dialog: edit moves on") << true << "first"
                                           << "memo" << false;
    QTest::newRow("dialog: memo moves on") << true << "memo"
                                           << "grid" << false;
}

void TestBaseForms::enterConventions()
{
    QFETCH(bool, dialog);
    QFETCH(QString, start);
    QFETCH(QString, expectFocus);
    QFETCH(bool, memoGetsNewLine);

    // Held as QDialog, which both bases derive from. The concrete pointer is still needed for
    // clientArea(), so populate runs before the form is handed over.
    std::unique_ptr<QDialog> form;
    Controls c;
    if (dialog) {
        auto* f = new TFilter5;
        c = populate(f, f->clientArea());
        form.reset(f);
    } else {
        auto* f = new TF_Single_Form5;
        c = populate(f, f->clientArea());
        form.reset(f);
    }
    showActive(form.get());
    QWidget* startW = start == "first" ? static_cast<QWidget*>(c.first) : c.memo;
    startW->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), startW);
    // With the cursor after "ab", a new line typed by Enter gives exactly "ab\n"; at the start it
    // would give "\nab".
    c.memo->setPlainText("ab");
    c.memo->moveCursor(QTextCursor::End);

    QTest::keyClick(startW, Qt::Key_Return);

    QWidget* expected = expectFocus == "memo" ? static_cast<QWidget*>(c.memo) : c.grid;
    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(c.memo->toPlainText(), memoGetsNewLine ? QString("ab\n") : QString("ab"));
    // A plain QDialog may press its default button on Enter, so this makes sure that neither base
    // closes.
    QVERIFY(form->isVisible());
}

void TestBaseForms::enterCommitsCellEditorThenWraps()
{
    // Grid variants of both bases: Enter walks the columns of the same row and wraps to the first.
    for (bool dialog : {false, true}) {
        std::unique_ptr<QDialog> form;
        Controls c;
        if (dialog) {
            auto* f = new TFilter5;
            c = populate(f, f->clientArea());
            form.reset(f);
        } else {
            auto* f = new TF_Single_Form5;
            c = populate(f, f->clientArea());
            form.reset(f);
        }
        showActive(form.get());
        c.grid->setFocus();
        // Starts in the middle of the last row: (1,1) goes to (1,2) and then back to (1,0). As
        // there is no row below, leaving the row would show as well.
        c.grid->setCurrentIndex(c.grid->model()->index(1, 1));
        QTest::keyClick(c.grid, Qt::Key_Return);
        QCOMPARE(c.grid->currentIndex(), c.grid->model()->index(1, 2));
        QTest::keyClick(c.grid, Qt::Key_Return);
        QCOMPARE(c.grid->currentIndex(), c.grid->model()->index(1, 0)); // same row, first column
        QCOMPARE(QApplication::focusWidget(), c.grid);

        // With a cell editor open the typed value is committed, then the column moves; wrapping too.
        c.grid->setCurrentIndex(c.grid->model()->index(0, 2));
        c.grid->edit(c.grid->currentIndex());
        // The cell editor is reached through the focus, because the grid creates it itself and
        // offers no pointer here.
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The cell already holds "2"; selecting it makes the typing replace the value, so that
        // "x7" is the whole result.
        editor->selectAll();
        QTest::keyClicks(editor, "x7");
        QTest::keyClick(editor, Qt::Key_Return);
        // Reads the source model rather than the grid's own, to prove that the value got all the
        // way through. Both checks poll, as the commit may take place after the key press has
        // returned.
        QTRY_COMPARE(c.grid->sourceModel()->index(0, 2).data().toString(), QString("x7"));
        QTRY_COMPARE(c.grid->currentIndex(), c.grid->model()->index(0, 0));
    }
}

// Collects what a widget is asked to repaint.
struct PaintSpy : QObject
{
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Adds up the regions of all paint events, in the watched widget's coordinates. Returning
        // false lets the painting go ahead as usual.
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

void TestBaseForms::changedRowRepaintsOnlyItself()
{
    // A record changed in the model arrives as a range over its row: the grid repaints that row, not every
    // visible one, and an editor open on it takes the new value.
    TF_Single_Form5 form;
    auto* lay = new QVBoxLayout(form.clientArea());
    auto* grid = new DataGrid(QStringLiteral("cxGrid1DBTableView1"), form.clientArea());
    grid->addColumn("colCodigo", "CODIGO");
    grid->addColumn("colValor", "VALOR_PH");
    grid->addColumn("colObs", "OBS");
    auto* m = new QStandardItemModel(20, 3, &form);
    m->setHorizontalHeaderLabels({"CODIGO", "VALOR_PH", "OBS"});
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 3; ++c)
            m->setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    grid->setSourceModel(m);
    lay->addWidget(grid);
    // Tall enough for row 12 to be on screen, which is checked below: a row out of view is never
    // painted and would prove nothing.
    form.resize(640, 700);
    showActive(&form);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(5, 2));
    grid->edit(grid->currentIndex());
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(grid->visualRect(grid->model()->index(12, 1)).bottom() < grid->viewport()->height());

    PaintSpy spy;
    grid->viewport()->installEventFilter(&spy);
    // Lets the repaints caused by showing the form and opening the editor run out, then clears
    // them, so that only the change below is recorded.
    QTest::qWait(50);
    spy.region = {};
    {
        // Each setText would send its own change signal. They are held back so the grid sees a
        // single range over the row, and the block ends before the emit, which it would otherwise
        // silence too.
        const QSignalBlocker quiet(m);
        m->item(5, 1)->setText("5.61");
        m->item(5, 2)->setText("NR");
    }
    emit m->dataChanged(m->index(5, 0), m->index(5, 2));
    QTRY_VERIFY(!spy.region.isEmpty());
    QVERIFY(spy.region.contains(grid->visualRect(grid->model()->index(5, 1))));
    // Rows 4 and 6 touch the changed one and would catch a repaint that is slightly too large; 0
    // and 12 would catch a repaint of the whole view.
    for (int other : {0, 4, 6, 12})
        QVERIFY2(!spy.region.intersects(grid->visualRect(grid->model()->index(other, 1))),
                 qPrintable(QString::number(other)));
    QCOMPARE(editor->text(), QString("NR"));
}

// Esc, the menu action and the button all lead to B_SairClick, and each adds exactly one, so no
// route runs the exit twice.
void TestBaseForms::escEqualsSair()
{
    CountingSairForm form;
    showActive(&form);
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.sairClicks, 1);
    QVERIFY(form.isVisible()); // the descendant's "&Sair" does not close, so Esc does not either
    form.Sair1->trigger();
    QCOMPARE(form.sairClicks, 2);
    form.B_Sair->click();
    QCOMPARE(form.sairClicks, 3);
}

// The key goes to a line edit inside the form, which shows that Esc works from a focused child and
// not just on the window itself.
void TestBaseForms::escClosesPlainSingleForm()
{
    TF_Single_Form5 form;
    auto* edit = new QLineEdit(form.clientArea());
    showActive(&form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestBaseForms::okRunsExitHandlingFirst()
{
    TFilter5 dlg;
    auto* lay = new QVBoxLayout(dlg.clientArea());
    auto* number = new TNumEdit(dlg.clientArea());
    auto* other = new QLineEdit(dlg.clientArea());
    lay->addWidget(number);
    lay->addWidget(other);
    QStringList order;
    // Records the value as seen at the moment of leaving, so "exit 42" proves that the typed
    // digits were already available to the handler.
    number->OnExit = [&](QObject*) { order << QString("exit %1").arg(number->Value()); };
    connect(&dlg, &QDialog::finished, this, [&](int r) { order << QString("finished %1").arg(r); });
    showActive(&dlg);
    number->setFocus();
    QTRY_VERIFY(number->hasFocus());
    QTest::keyClicks(number, "42");
    QTest::mouseClick(dlg.SpeedButton2, Qt::LeftButton);
    QCOMPARE(order, QStringList({"exit 42", QString("finished %1").arg(int(QDialog::Accepted))}));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // A button with this policy does not take the focus when clicked. The field's exit handling
    // therefore cannot come from the click itself and has to be set off by the form before it
    // closes.
    QVERIFY(dlg.SpeedButton2->focusPolicy() == Qt::NoFocus);
}

// QDialog rejects on Esc by default, so the first half checks that this base holds that back; only
// the cancel button ends the dialog.
void TestBaseForms::cancelGivesRejected()
{
    TFilter5 dlg;
    showActive(&dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape); // Esc does not end a dialog of this base
    QVERIFY(dlg.isVisible());
    dlg.SpeedButton1->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

// runGuarded returns true only when the callable finishes. A silent abort gives false and shows
// nothing; any other exception gives false and reaches the presenter once, together with the
// sender.
void TestBaseForms::guardSwallowsAbortAndPresentsErrors()
{
    QStringList shown;
    QObject* lastSender = nullptr;
    setErrorPresenter([&](QObject* s, const std::exception& e) {
        lastSender = s;
        shown << QString::fromUtf8(e.what());
    });
    QObject sender;
    QVERIFY(!runGuarded(&sender, [] { abortSilently(); }));
    QVERIFY(shown.isEmpty());
    QVERIFY(!runGuarded(&sender, [] { throw std::runtime_error("ORA-00001: unique constraint"); }));
    QCOMPARE(shown, QStringList{"ORA-00001: unique constraint"});
    QCOMPARE(lastSender, &sender);
    // An int is not a std::exception, yet it is presented as well: the list grows from one entry
    // to two.
    QVERIFY(!runGuarded(&sender, [] { throw 42; }));
    QCOMPARE(shown.size(), 2);
    QVERIFY(runGuarded(&sender, [] {}));
    QCOMPARE(shown.size(), 2);
    // A presenter that fails itself never lets the exception out.
    setErrorPresenter([](QObject*, const std::exception&) { throw std::runtime_error("presenter down"); });
    // The text must match exactly, and Qt Test fails the test if the message never arrives, so
    // this also checks that the failure is logged.
    QTest::ignoreMessage(QtCriticalMsg, "error while presenting an error: presenter down");
    QVERIFY(!runGuarded(&sender, [] { throw std::runtime_error("x"); }));
}

// Follows an exception from a button handler through a real key press. Qt does not support
// exceptions passing through its event loop, so the form has to catch it before that; the window
// stays open for the user to try again.
void TestBaseForms::handlerExceptionReachesPresenter()
{
    QStringList shown;
    setErrorPresenter([&](QObject*, const std::exception& e) { shown << QString::fromUtf8(e.what()); });
    CountingSairForm form;
    form.throwOnSair = true;
    showActive(&form);
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(shown, QStringList{"record is locked by another workstation"});
    QVERIFY(form.isVisible());
}

void TestBaseForms::namedComponents()
{
    TF_Single_Form5 single;
    // The object names are part of what the bases promise, since findChild looks them up as
    // strings; the name is printed when one is missing.
    for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Panel_Separator_1",
                             "Bevel_Panel", "B_Sair", "PopupMenu3", "Sair1"})
        QVERIFY2(single.findChild<QObject*>(name), name);
    QCOMPARE(single.B_Sair->text(), QString("&Sair"));
    QCOMPARE(single.B_Sair->toolTip(), QString("Fechar a tela"));
    QCOMPARE(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(single.windowTitle(), QString("<Inserir um Título>"));
    TFilter5 filter;
    for (const char* name :
         {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel", "SpeedButton1", "SpeedButton2"})
        QVERIFY2(filter.findChild<QObject*>(name), name);
    QCOMPARE(filter.SpeedButton2->text(), QString("&OK"));
    QCOMPARE(filter.SpeedButton1->text(), QString("&Cancela"));
    // The nominal width holds a short caption; a screen's longer one widens the button in the tool bar.
    filter.show();
    QCOMPARE(filter.SpeedButton1->width(), 76);
    filter.SpeedButton1->setText(QStringLiteral("<F4> &Cancel"));
    // Measured without the "&", which marks the shortcut letter and is not drawn. The width is
    // polled because the tool bar is laid out again only once events run.
    const int legenda = filter.SpeedButton1->fontMetrics().horizontalAdvance(QStringLiteral("<F4> Cancel"));
    QTRY_VERIFY(filter.SpeedButton1->width() > legenda);
    QCOMPARE(filter.windowTitle(), QString("Filter5"));
}

void TestBaseForms::retranslatesOnLanguageChange_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("sair");
    QTest::addColumn<QString>("novo");
    QTest::addColumn<QString>("ids0");
    // The texts are compared letter by letter with the embedded translations, so a change of
    // wording there has to be repeated here.
    QTest::newRow("Spanish") << "es"
                             << "&Salir"
                             << "&Nuevo"
                             << "Desea borrar el registro?";
    QTest::newRow("English") << "en"
                             << "E&xit"
                             << "&New"
                             << "Do you delete record?";
}

void TestBaseForms::retranslatesOnLanguageChange()
{
    QFETCH(QString, lang);
    QFETCH(QString, sair);
    QFETCH(QString, novo);
    QFETCH(QString, ids0);
    // The windows exist before the translator is installed, so their new texts can only come from
    // handling the language change, not from construction.
    TF_EntryGrid5 list;
    TF_DetailGrid5 detail;
    TFilter5 dialog;
    QTranslator t;
    QVERIFY(loadFormsTranslation(t, lang));
    QCoreApplication::installTranslator(&t);
    QTRY_COMPARE(list.B_Sair->text(), sair); // the language change is a posted event
    QCOMPARE(list.B_Novo->text(), novo);
    QCOMPARE(detail.B_Sair->text(), sair);
    QCOMPARE(detail.IDS_0(), ids0);
    // Spanish is let through whatever the caption, as its word for cancel may equal the Portuguese
    // one.
    QVERIFY(dialog.SpeedButton1->text() != QString("&Cancela") || lang == "es");
    QCoreApplication::removeTranslator(&t);
    // Removing the translator is a language change as well and has to bring the Portuguese source
    // texts back.
    QTRY_COMPARE(list.B_Sair->text(), QString("&Sair"));
    QCOMPARE(detail.IDS_1(), QString("Dados alterados. Deseja gravar o registro?"));
}

// Supplies main with a QApplication. The .moc include after it is needed because a Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
