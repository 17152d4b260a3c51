#include "app/interface/widgets/analytics_symbol.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro {

AnalyticsSymbol::AnalyticsSymbol(int size, QWidget* parent) : QWidget(parent), m_size(size) {
    setFixedSize(size, size);
}

void AnalyticsSymbol::paintEvent(QPaintEvent*) {
    // The Material symbol on its 24-unit grid: a rounded square with three bars and a dot cut out.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    path.addRect(QRectF(7, 12, 2, 5));
    path.addRect(QRectF(11, 14, 2, 3));
    path.addRect(QRectF(11, 10, 2, 2));
    path.addRect(QRectF(15, 7, 2, 10));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(m_size / 24.0, m_size / 24.0);
    painter.fillPath(path, palette().color(QPalette::Highlight));
}

} // namespace tessaro
