#pragma once

#include <QString>
#include <QWidget>

namespace platform {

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
    QSize sizeHint() const override { return {220, 38}; }
    QSize minimumSizeHint() const override { return {140, 34}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    int m_min, m_max, m_position;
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

}  // namespace platform
