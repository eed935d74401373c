#pragma once

#include <QColor>
#include <QWidget>

namespace zunda {

// A device's status lamp: lit (green by default), off (dark), or in the error colour (red).
class StatusLamp : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit NOTIFY changed)
public:
    enum class State { Off, On, Error };
    explicit StatusLamp(const QString& objectName, QWidget* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    bool isLit() const { return m_state == State::On; }
    void setLit(bool on) { setState(on ? State::On : State::Off); }
    void setOnColor(const QColor& c);
    QColor currentColor() const;
    QSize sizeHint() const override { return {16, 16}; }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    State m_state = State::Off;
    QColor m_onColor = QColor(0, 200, 0);
};

// A progress gauge: a bar between MinValue and MaxValue showing the percentage done.
class ProgressGauge : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressGauge(const QString& objectName, QWidget* parent = nullptr);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    int progress() const { return m_progress; }
    void setRange(int min, int max);
    void setProgress(int value);
    void addProgress(int delta) { setProgress(m_progress + delta); }
    // Whole percent done, 0 to 100.
    int percentDone() const;
    QSize sizeHint() const override { return {200, 20}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
};

} // namespace zunda
