/*
 * Types keys into a numeric edit and checks three things: the text while it has focus, the number
 * it yields, and the text it paints after focus has left. Range checks happen on leaving, so those
 * tests use a second line edit to take the focus. Refused keys are counted as beeps by a recorder
 * in place of the sound output. The expected texts rely on the Brazilian locale set once before
 * the first test.
 */
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "RecordingSound.h"
#include "forms/NumEdit.h"

// Keys of a case: printable characters are typed; B = Backspace, H = Home, E = End, L = Left.
static void typeKeys(QWidget* w, const QString& keys)
{
    for (QChar k : keys) {
        switch (k.unicode()) {
        case 'B':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case 'H':
            QTest::keyClick(w, Qt::Key_Home);
            break;
        case 'E':
            QTest::keyClick(w, Qt::Key_End);
            break;
        case 'L':
            QTest::keyClick(w, Qt::Key_Left);
            break;
        default:
            // The four capitals are taken as commands, so a case that needs a refused letter uses
            // a lower case one, as in "1a2".
            QTest::keyClick(w, k.toLatin1());
        }
    }
}

class TestNumEdit : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before any edit is created. With a locale that has a decimal point, nearly all
    // expected texts would differ.
    void initTestCase()
    {
        // Decimal comma and point as thousands separator, as on the plant's workstations.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void init()
    {
        m_sounds.clear();
        m_previous = zunda::setSoundOutput(std::make_unique<RecordingSound>(&m_sounds));
    }
    // Gives the real output back before m_sounds goes away, since the recorder holds a pointer to
    // it.
    void cleanup() { zunda::setSoundOutput(std::move(m_previous)); }

    void keyFilter_data();
    void keyFilter();
    void range_data();
    void range();
    void valueParsing();

private:
    QStringList m_sounds;
    std::unique_ptr<zunda::SoundOutput> m_previous;
};

void TestNumEdit::keyFilter_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editing"); // text while focused
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown"); // painted after leaving
    QTest::addColumn<int>("beeps");

    // Entering selects all, so the first key replaces the value.
    QTest::newRow("comma decimal") << 2 << 0.0 << "1234,5"
                                   << "1234,5" << 1234.5 << "1.234,50" << 0;
    QTest::newRow("point becomes comma") << 2 << 0.0 << "1234.5"
                                         << "1234,5" << 1234.5 << "1.234,50" << 0;
    // "a" is dropped with a beep and the typing goes on behind the 1.
    QTest::newRow("letters refused") << 2 << 0.0 << "1a2"
                                     << "12" << 12.0 << "12,00" << 1;
    // End drops the selection first. The sign then goes to the front although the caret is at the
    // end.
    QTest::newRow("minus toggles sign") << 2 << 12.0 << "E-"
                                        << "-12,00" << -12.0 << "-12,00" << 0;
    QTest::newRow("minus twice back") << 2 << 12.0 << "E--"
                                      << "12,00" << 12.0 << "12,00" << 0;
    // Zero takes no sign, yet the key counts as handled, so there is no beep.
    QTest::newRow("minus on zero stays") << 2 << 0.0 << "E-"
                                         << "0,00" << 0.0 << "0,00" << 0;
    // Without End the whole text is still selected, so the minus starts a new number instead of
    // turning 12 into -12.
    QTest::newRow("minus replaces all selected") << 2 << 12.0 << "-5"
                                                 << "-5" << -5.0 << "-5,00" << 0;
    // Home puts the caret in front of the minus, where a digit would give "1-5,00".
    QTest::newRow("nothing before the sign") << 2 << -5.0 << "H1"
                                             << "-5,00" << -5.0 << "-5,00" << 1;
    // From the start of "12,00" the comma moves the caret behind the existing one and adds none.
    // The 7 then pushes out the last zero, giving "12,70".
    QTest::newRow("separator jumps over") << 2 << 12.0 << "H,7"
                                          << "12,70" << 12.7 << "12,70" << 0;
    // End and Left leave the caret between the two zeros. The comma takes it back to just behind
    // the existing one, so the 5 lands in the first decimal place.
    QTest::newRow("typing pushes last digit") << 2 << 12.0 << "EL,5"
                                              << "12,50" << 12.5 << "12,50" << 0;
    // Both decimals are filled and there is no digit after the caret to give way, so the key is
    // refused.
    QTest::newRow("complete decimals at end") << 2 << 12.0 << "E5"
                                              << "12,00" << 12.0 << "12,00" << 1;
    // While editing, a decimal may be missing; the painted text fills it up again.
    QTest::newRow("backspace at end") << 2 << 12.0 << "EB"
                                      << "12,0" << 12.0 << "12,00" << 0;
    QTest::newRow("no separator without decimals") << 0 << 0.0 << "7,8"
                                                   << "78" << 78.0 << "78" << 1;
    // The caret stands behind "12" when the comma comes. That would leave "12,345", and with two
    // decimals the 5 is cut off without a beep.
    QTest::newRow("separator cuts the tail") << 2 << 0.0 << "12345LLL,"
                                             << "12,34" << 12.34 << "12,34" << 0;
    QTest::newRow("thousands shown after leaving") << 3 << 0.0 << "1234567,891"
                                                   << "1234567,891" << 1234567.891 << "1.234.567,891" << 0;
}

void TestNumEdit::keyFilter()
{
    QFETCH(int, decimals);
    QFETCH(double, initial);
    QFETCH(QString, keys);
    QFETCH(QString, editing);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(int, beeps);

    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* edit = new TNumEdit(&window);
    auto* next = new QLineEdit(&window);
    lay->addWidget(edit);
    lay->addWidget(next);
    // Set before the value, because setValue builds its text with the decimals in force: 12
    // becomes "12,00".
    edit->setDecimals(decimals);
    edit->setValue(initial);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus events reach just the active window, so without this wait the selection on entry may
    // not have happened yet.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->text()); // entering selects all

    typeKeys(edit, keys);
    // Compared before the focus moves, as this is the text without thousands points.
    QCOMPARE(edit->text(), editing);
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(edit->Value(), value);
    QCOMPARE(edit->formattedText(), shown);
    // The cast makes both sides int, as QCOMPARE wants equal types. Beeps made on leaving would
    // count too.
    QCOMPARE(int(m_sounds.count("beep")), beeps);
}

void TestNumEdit::range_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keepsFocus");

    // Both limits at zero mean that no range is set, so 99999 passes.
    QTest::newRow("no range accepts anything") << 0.0 << 0.0 << "99999" << false;
    QTest::newRow("inside") << 0.0 << 100.0 << "55" << false;
    QTest::newRow("above max") << 0.0 << 100.0 << "101" << true;
    QTest::newRow("below min") << 10.0 << 100.0 << "5" << true;
}

void TestNumEdit::range()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, typed);
    QFETCH(bool, keepsFocus);

    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* edit = new TNumEdit(&window);
    auto* next = new QLineEdit(&window);
    lay->addWidget(edit);
    lay->addWidget(next);
    edit->setMinValue(min);
    edit->setMaxValue(max);
    int outOfRange = 0, exits = 0;
    edit->OnOutOfRange = [&](TNumEdit*) { ++outOfRange; };
    // Runs for an accepted number only; a refused one calls OnOutOfRange in its place.
    edit->OnExit = [&](QObject*) { ++exits; };
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    next->setFocus();
    // No waiting here: both handlers have run by the time setFocus returns.
    QCOMPARE(outOfRange, keepsFocus ? 1 : 0);
    QCOMPARE(exits, keepsFocus ? 0 : 1);
    if (keepsFocus) {
        // The focus comes back later through the event loop, hence the retry. All text is selected
        // again, so the next key replaces the refused number.
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), edit->text());
    } else {
        // Gives a wrongly returned focus time to arrive. Checking at once would pass even if it
        // were on its way.
        QTest::qWait(20);
        QVERIFY(next->hasFocus());
    }
    // Without a handler an out-of-range number beeps.
    edit->OnOutOfRange = nullptr;
    if (keepsFocus) {
        next->setFocus();
        QTRY_VERIFY(m_sounds.contains("beep"));
    }
}

void TestNumEdit::valueParsing()
{
    TNumEdit edit;
    // The "x" is skipped as well, so the digits on both sides of it join to 56.
    edit.setText("-1.234,5x6"); // thousands point dropped, first comma kept
    QCOMPARE(edit.Value(), -1234.56);
    edit.setText("-0,00");
    QCOMPARE(edit.Value(), 0.0);
    edit.setDecimals(1);
    // Rounded to the decimals in force for the text.
    edit.setValue(3.14159);
    QCOMPARE(edit.text(), QString("3,1"));
    // Turns off the thousands point in the painted text, which would otherwise be "12.345,6".
    edit.setShowSeparator(false);
    edit.setValue(12345.6);
    QCOMPARE(edit.formattedText(), QString("12345,6"));
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
