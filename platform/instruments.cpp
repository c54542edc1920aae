#include "platform/instruments.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace platform {

BarMeter::BarMeter(const QString& title, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_title(title), m_min(minimum), m_max(maximum), m_position(minimum) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarMeter::setPosition(int p) {
    p = std::clamp(p, m_min, m_max);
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
    p.setPen(QColor(200, 200, 200));
    QFont f = font();
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
    p.setFont(f);
    const int titleW = 44;
    p.drawText(QRect(r.left() + 4, r.top(), titleW, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    const QRect bar(r.left() + titleW + 6, r.top() + 6, r.width() - titleW - 12, r.height() - 18);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(bar);
    const double span = std::max(1, m_max - m_min);
    const int w = int((m_position - m_min) / span * (bar.width() - 2));
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0.0, QColor(40, 200, 80));
    g.setColorAt(0.7, QColor(230, 210, 40));
    g.setColorAt(1.0, QColor(230, 60, 40));
    p.fillRect(QRect(bar.left() + 1, bar.top() + 1, w, bar.height() - 1), g);
    p.setPen(QColor(150, 150, 150));
    for (int i = 0; i <= 10; ++i) {
        const int x = bar.left() + i * bar.width() / 10;
        p.drawLine(x, bar.bottom() + 1, x, bar.bottom() + (i % 5 == 0 ? 7 : 4));
    }
}

DialGauge::DialGauge(const QString& title, double minimum, double maximum, QWidget* parent)
    : QWidget(parent), m_title(title), m_min(minimum), m_max(maximum), m_value(minimum) {}

void DialGauge::setValue(double v) {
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
    const double a = angleOf(m_value);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(c, QPointF(c.x() + (radius - 2) * std::cos(a), c.y() - (radius - 2) * std::sin(a)));
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(r.left(), r.bottom() - 14, r.width(), 14), Qt::AlignCenter,
               QStringLiteral("%1  %2").arg(m_title).arg(m_value, 0, 'f', 1));
}

}  // namespace platform
