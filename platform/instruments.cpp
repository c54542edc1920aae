#include "platform/instruments.h"

#include <QLCDNumber>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace platform {

namespace {
constexpr qint64 kPeakMarkerMs = 1500;
}

void showNumber(QLCDNumber* display, int value) {
    if (display->value() != value) display->display(value);
}

QLCDNumber* makeDigitDisplay(int digits, QWidget* parent) {
    auto* d = new QLCDNumber(digits, parent);
    // A new display shows blanks with the value 0; showing the 0 makes the two agree.
    d->display(0);
    return d;
}

BarMeter::BarMeter(const QString& title, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_title(title), m_min(minimum), m_max(maximum), m_position(minimum), m_peak(minimum) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_peakAge.start();
}

void BarMeter::setScaleLabels(const QStringList& labels) {
    m_labels = labels;
    update();
}

void BarMeter::setPosition(int p) {
    p = std::clamp(p, m_min, m_max);
    if (p >= m_peak || m_peakAge.elapsed() > kPeakMarkerMs) {
        m_peak = p;
        m_peakAge.restart();
    }
    if (p == m_position) return;
    m_position = p;
    update();
}

void BarMeter::setRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_min, m_max);
    update();
}

void BarMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    p.fillRect(r, QColor(18, 22, 28));
    QFont f = font();
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1.5));
    p.setFont(f);
    const int titleW = 40, valueW = 36;
    p.setPen(QColor(210, 210, 210));
    p.drawText(QRect(r.left() + 4, r.top(), titleW, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    p.drawText(QRect(r.right() - valueW, r.top(), valueW - 2, r.height()), Qt::AlignVCenter | Qt::AlignRight,
               QString::number(m_position));
    const QRect bar(r.left() + titleW + 4, r.top() + 5, r.width() - titleW - valueW - 10, 12);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(bar);
    const double span = std::max(1, m_max - m_min);
    auto xOf = [&](int v) { return bar.left() + 1 + int((v - m_min) / span * (bar.width() - 2)); };
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0.0, QColor(40, 200, 80));
    g.setColorAt(0.7, QColor(230, 210, 40));
    g.setColorAt(1.0, QColor(230, 60, 40));
    p.fillRect(QRect(bar.left() + 1, bar.top() + 1, xOf(m_position) - bar.left() - 1, bar.height() - 1), g);
    if (m_peak > m_position) {
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.drawLine(xOf(m_peak), bar.top() + 1, xOf(m_peak), bar.bottom());
    }
    // Scale: ticks, and the labels under them.
    p.setPen(QColor(150, 150, 150));
    const int n = std::max(2, int(m_labels.size()));
    for (int i = 0; i < n; ++i) {
        const int x = bar.left() + i * (bar.width() - 1) / (n - 1);
        p.drawLine(x, bar.bottom() + 1, x, bar.bottom() + 4);
        if (i < m_labels.size())
            p.drawText(QRect(x - 20, bar.bottom() + 4, 40, r.bottom() - bar.bottom() - 4), Qt::AlignHCenter | Qt::AlignTop,
                       m_labels[i]);
    }
}

DialGauge::DialGauge(const QString& title, double minimum, double maximum, QWidget* parent)
    : QWidget(parent), m_title(title), m_min(minimum), m_max(maximum), m_value(minimum) {}

void DialGauge::setValue(double v) {
    if (v == m_value) return;
    m_value = v;
    update();
}

void DialGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setBrush(QColor(245, 240, 225));
    p.setPen(QColor(60, 60, 60));
    p.drawRoundedRect(r, 6, 6);
    const QPointF c(r.center().x(), r.bottom() - 14);
    const double radius = std::min(r.width() / 2 - 8, r.height() - 26);
    // The scale sweeps 150° .. 30° (left to right).
    auto angleOf = [&](double v) {
        const double t = std::clamp((v - m_min) / std::max(1e-9, m_max - m_min), 0.0, 1.0);
        return qDegreesToRadians(150.0 - 120.0 * t);
    };
    p.setPen(QPen(QColor(40, 40, 40), 1));
    for (int i = 0; i <= 10; ++i) {
        const double a = angleOf(m_min + (m_max - m_min) * i / 10.0);
        const double inner = radius - (i % 5 == 0 ? 9 : 5);
        p.drawLine(QPointF(c.x() + inner * std::cos(a), c.y() - inner * std::sin(a)),
                   QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)));
    }
    // The scale's ends, so the needle can be read without counting ticks.
    QFont small = font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    p.setFont(small);
    for (const double v : {m_min, (m_min + m_max) / 2, m_max}) {
        const double av = angleOf(v);
        const QPointF at(c.x() + (radius - 20) * std::cos(av), c.y() - (radius - 20) * std::sin(av));
        p.drawText(QRectF(at.x() - 16, at.y() - 7, 32, 14), Qt::AlignCenter, QString::number(v, 'g', 3));
    }
    p.setFont(font());
    const double a = angleOf(m_value);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(c, QPointF(c.x() + (radius - 2) * std::cos(a), c.y() - (radius - 2) * std::sin(a)));
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(r.left(), r.bottom() - 14, r.width(), 14), Qt::AlignCenter,
               QStringLiteral("%1  %2").arg(m_title).arg(m_value, 0, 'f', 1));
}

CircularProgress::CircularProgress(int maximum, QWidget* parent) : QWidget(parent), m_max(std::max(1, maximum)) {
    setFixedSize(sizeHint());
}

void CircularProgress::setPosition(int position) {
    m_position = std::clamp(position, 0, m_max);
    update();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
    p.setPen(QPen(QColor(200, 200, 200), 6));
    p.drawEllipse(r);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock.
    p.setPen(QPen(QColor(0, 120, 215), 6, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(r, 90 * 16, -int(360.0 * 16 * m_position / m_max));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, QString::number(m_position));
}

}  // namespace platform
