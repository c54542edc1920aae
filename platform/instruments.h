#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLCDNumber;

namespace platform {

// Shows a whole number on a digit display. QLCDNumber lays out and redraws its digits on
// every display() call; here, the number it already shows costs nothing. This relies on
// the display's value being the number on screen, so the display must come from
// makeDigitDisplay (a bare QLCDNumber shows blanks while its value is 0) and show only
// whole numbers.
void showNumber(QLCDNumber* display, int value);
QLCDNumber* makeDigitDisplay(int digits, QWidget* parent);

// A horizontal bar meter with a scale, the position as an integer in [minimum, maximum].
class BarMeter : public QWidget {
    Q_OBJECT
public:
    BarMeter(const QString& title, int minimum, int maximum, QWidget* parent = nullptr);
    int position() const { return m_position; }
    void setPosition(int p);
    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // Texts spread evenly under the scale, first at the minimum, last at the maximum.
    void setScaleLabels(const QStringList& labels);
    QSize sizeHint() const override { return {260, 46}; }
    QSize minimumSizeHint() const override { return {160, 44}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    int m_min, m_max, m_position;
    QStringList m_labels;
    // The marker shows the highest position of the last moment, so a short peak stays
    // readable after the bar has fallen back.
    int m_peak;
    QElapsedTimer m_peakAge;
};

// A round gauge with a needle, the value as a floating-point number.
class DialGauge : public QWidget {
    Q_OBJECT
public:
    DialGauge(const QString& title, double minimum, double maximum, QWidget* parent = nullptr);
    double value() const { return m_value; }
    void setValue(double v);
    QSize sizeHint() const override { return {150, 110}; }
    QSize minimumSizeHint() const override { return {110, 90}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    double m_min, m_max, m_value;
};

// A ring that fills clockwise as a long transfer goes on, with the count in its middle.
// The position may be set from a worker's hand-over; it only repaints.
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(int maximum, QWidget* parent = nullptr);
    int maximum() const { return m_max; }
    int position() const { return m_position; }
    void setPosition(int position);
    QSize sizeHint() const override { return {72, 72}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_max;
    int m_position = 0;
};

}  // namespace platform
