#pragma once

#include <functional>

#include <QLineEdit>

// Numeric edit: a number with a fixed count of decimals, typed with a key filter (the sign toggles, the
// decimal separator jumps, typing after complete decimals pushes the last digit out), shown with
// thousands separators while it has no focus, and kept in an optional range.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double value);
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    Qt::Alignment Alignment() const { return m_alignment; }
    // Qt::AlignLeft, Qt::AlignRight (default) or Qt::AlignHCenter.
    void setAlignment(Qt::Alignment alignment);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool on);
    double MinValue() const { return m_min; }
    void setMinValue(double v) { m_min = v; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v) { m_max = v; }

    // Runs when the focus leaves with a value out of range (then the focus stays); without it, a beep.
    std::function<void(TNumEdit* sender)> OnOutOfRange;
    // Exit handling of the field, run when the focus leaves with a value in range.
    std::function<void(QObject* sender)> OnExit;

    // The text as painted while the control has no focus (thousands separators when ShowSeparator).
    QString formattedText() const;
    // The locale's decimal separator, the one the filter types.
    static QChar decimalSeparator();

signals:
    void outOfRange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fixedText(double value) const;
    bool inRange(double value) const;

    int m_decimals = 2;
    Qt::Alignment m_alignment = Qt::AlignRight;
    bool m_showSeparator = true;
    double m_min = 0;
    double m_max = 0;
    bool m_selectOnClick = false;
};
