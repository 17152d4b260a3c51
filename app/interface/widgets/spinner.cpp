/*
 * Draws three quarters of a ring that turns while the widget is shown: each timer tick moves the
 * angle on and asks for a repaint.
 */
#include "app/interface/widgets/spinner.h"

#include <QPainter>

namespace tessaro {

Spinner::Spinner(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 6 degrees every 16 ms is 60 ticks, or about 960 ms, for a full turn.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_diameter / 10.0;
    QPen pen(palette().color(QPalette::Highlight), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF arc = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated angle turns the
    // ring clockwise.
    painter.drawArc(arc, -m_angle * 16, 270 * 16);
}

// Spins only while visible, so a hidden spinner costs nothing.
void Spinner::showEvent(QShowEvent*) {
    m_timer.start();
}
void Spinner::hideEvent(QHideEvent*) {
    m_timer.stop();
}

} // namespace tessaro
