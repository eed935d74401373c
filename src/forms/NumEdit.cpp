/*
 * Edits a number whose only storage is the text of the line edit: Value parses it on each call and
 * setValue writes it back with fixed decimals. keyPressEvent filters and rearranges typed
 * characters, while gaining the focus normalises and selects the text. Losing the focus checks the
 * range, then either runs OnExit or reports the problem and takes the focus back. Without the
 * focus, paintEvent draws formattedText, and text() itself keeps its ungrouped form.
 */
#include "forms/NumEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "forms/ExceptionGuard.h"
#include "forms/controls/Sound.h"

namespace {

constexpr QChar kCtrlC(0x03);
constexpr QChar kCtrlV(0x16);
constexpr QChar kCtrlX(0x18);
constexpr QChar kBackspace(0x08);

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(fixedText(0));
}

QChar TNumEdit::decimalSeparator()
{
    const QString d = QLocale().decimalPoint();
    return d.isEmpty() ? QLatin1Char('.') : d.at(0);
}

QString TNumEdit::fixedText(double value) const
{
    QLocale l;
    // Editing works on cursor positions, so the stored text carries no grouping: 1234.5 is
    // "1234,50" here and "1.234,50" in formattedText under a Portuguese locale.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', m_decimals);
}

QString TNumEdit::formattedText() const
{
    if (!m_showSeparator)
        return fixedText(Value());
    QLocale l;
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l.toString(Value(), 'f', m_decimals);
}

double TNumEdit::Value() const
{
    // Digits and the first decimal separator, in order, after a leading "0"; the sign from the text.
    const QString t = text();
    const QChar dec = decimalSeparator();
    // The leading zero makes an empty text or a lone "-" parse as 0. With a decimal comma,
    // "-1.234,50" becomes "01234.50" and then -1234.5.
    QString s = QStringLiteral("0");
    bool sep = false;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            s += c;
        else if (c == dec && !sep) {
            s += QLatin1Char('.');
            sep = true;
        }
    }
    double v = s.toDouble();
    // The test for zero keeps "-0,00" from yielding a negative zero.
    if (v != 0 && t.startsWith(QLatin1Char('-')))
        v = -v;
    return v;
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    // The number is rewritten with the new count, so reducing it drops digits for good: "12,34"
    // with 0 decimals becomes "12".
    const double v = Value();
    m_decimals = qBound(0, decimals, 255);
    setValue(v);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool on)
{
    m_showSeparator = on;
    update();
}

bool TNumEdit::inRange(double v) const
{
    // Both limits at 0 mean no range at all; otherwise the limits themselves are accepted.
    return (m_min == 0 && m_max == 0) || (m_min <= v && v <= m_max);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut) || event->text().isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = event->text().at(0);
    // Enter, Esc and Tab belong to the form's conventions, not to the number.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1b) || c == QLatin1Char('\t')) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar dec = decimalSeparator();
    // Either key types the locale's separator, so the point of the numeric keypad also works where
    // the comma is used.
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = dec;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool allowed = digit || c == QLatin1Char('-') || c == dec || c == kBackspace || c == kCtrlC ||
                         c == kCtrlV || c == kCtrlX;
    if (!allowed) {
        zunda::beep();
        return;
    }
    if (c == kCtrlC || c == kCtrlV || c == kCtrlX) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString t = text();
    // With everything selected, a sign or separator replaces the whole text instead of toggling or
    // jumping.
    const bool allSelected = !t.isEmpty() && selectionStart() == 0 && selectedText().size() == t.size();
    // Nothing may be typed before the sign.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && c != QLatin1Char('-')) {
        zunda::beep();
        return;
    }
    if (c == dec && m_decimals == 0) {
        zunda::beep();
        return;
    }
    if (c == QLatin1Char('-')) {
        if (allSelected) {
            insert(QStringLiteral("-"));
            return;
        }
        const double v = Value();
        const int pos = cursorPosition();
        // setText moves the cursor to the end, so it is put back beside the same digit: "5,00"
        // with the cursor at 1 becomes "-5,00" with it at 2. A zero value is left as it is.
        if (v > 0) {
            setText(QLatin1Char('-') + t);
            setCursorPosition(pos + 1);
        } else if (v < 0) {
            // A negative Value implies that the text starts with "-", so exactly the sign is cut
            // off.
            setText(t.mid(1));
            setCursorPosition(qMax(0, pos - 1));
        }
        return;
    }
    if (c == dec) {
        const int idx = t.indexOf(dec);
        if (idx >= 0 && !allSelected) {
            deselect();
            setCursorPosition(idx + 1);
            return;
        }
        if (!hasSelectedText()) {
            const int pos = cursorPosition();
            // Keeps no more digits to the right than there are decimals: "12345" with the cursor
            // at 2 and 2 decimals is cut to "1234", and the separator then gives "12,34".
            if (t.size() - pos > m_decimals) {
                setText(t.left(pos + m_decimals));
                setCursorPosition(pos);
            }
        }
        insert(QString(dec));
        return;
    }
    // Digits (and backspace) after the separator with the decimals complete.
    const int idx = t.indexOf(dec);
    if (idx >= 0 && !hasSelectedText() && cursorPosition() > idx && t.size() - idx - 1 >= m_decimals &&
        c != kBackspace) {
        // With 2 decimals, typing 9 right after the comma of "12,34" first leaves "12,3" and then
        // gives "12,93". At the end of the text there is no digit to push out, so the key is
        // refused.
        if (cursorPosition() < t.size()) {
            // Typing pushes the last digit out.
            const int pos = cursorPosition();
            setText(t.left(t.size() - 1));
            setCursorPosition(pos);
        } else {
            zunda::beep();
            return;
        }
    }
    if (c == kBackspace)
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // While editing the number shows fixed decimals, without thousands separators.
    setText(fixedText(Value()));
    // Must follow setText, which clears the selection.
    selectAll();
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The press that brought the focus arrives after focusInEvent, and the base class has just
    // replaced the selection with a cursor position. Selecting again once restores it; later
    // clicks place the cursor normally.
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnClick = false;
    update();
    if (inRange(Value())) {
        if (OnExit)
            zunda::runGuarded(this, [this] { OnExit(this); });
        return;
    }
    // This is an event handler, not a guarded connection, so exceptions from the signal's
    // receivers or the callback are caught here.
    zunda::runGuarded(this, [this] {
        emit outOfRange();
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            zunda::beep();
    });
    // The focus stays in the field until the number is in range.
    QTimer::singleShot(0, this, [this] {
        // Delayed by the zero timer until the current focus change is over; with this as its
        // context, the call is dropped if the edit is destroyed first.
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    // The base class draws the cursor and the selection, which are needed just while editing.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    // Left margin: the edit's own margin plus 1 inside a 3-D frame, 0 without a frame.
    const int margin = textMargins().left() + (hasFrame() ? 1 : 0);
    const QString text = formattedText();
    const int w = fontMetrics().horizontalAdvance(text);
    // For contents 100 pixels wide from 0, a text of 40 and a margin of 1, x is 1 on the left, 57
    // on the right and 30 centred.
    int x = r.left() + margin;
    if (m_alignment & Qt::AlignRight)
        x = r.right() - w - margin - 1;
    else if (m_alignment & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    p.setPen(isEnabled() ? palette().color(QPalette::Text)
                         : palette().color(QPalette::Disabled, QPalette::Text));
    p.setFont(font());
    p.drawText(QRect(x, r.top(), w + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
