#include "app/interface/features/analyses/trend_chart.h"

#include "app/interface/theme/app_theme.h"

#include <QPainter>

#include <algorithm>

namespace tessaro {

TrendChart::TrendChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trendChart"));
    setMinimumHeight(180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TrendChart::setBars(QList<TrendBar> bars) {
    m_bars = std::move(bars);
    QStringList spoken;
    for (const TrendBar& bar : m_bars)
        spoken.append(
            bar.label + QStringLiteral(": ") +
            (bar.text.isEmpty() ? (bar.apart.isEmpty() ? QStringLiteral("–") : bar.apart) : bar.text));
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    update();
}

void TrendChart::paintEvent(QPaintEvent*) {
    if (m_bars.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double largest = 0.0;
    for (const TrendBar& bar : m_bars)
        largest = std::max(largest, bar.quantity.value_or(0.0));
    QFont small = font();
    small.setPixelSize(std::max(9, font().pixelSize() > 0 ? font().pixelSize() - 2 : 10));
    painter.setFont(small);
    const QFontMetrics metrics(small);
    const int line = metrics.height();
    const QRect area = rect().adjusted(4, line + 6, -4, -(line + 6));
    const int slot = std::max(1, area.width() / int(m_bars.size()));
    const auto& scheme = AppTheme::current().scheme;
    const QColor text = palette().color(QPalette::Text);
    const QColor grey = palette().color(QPalette::PlaceholderText);
    for (int i = 0; i < m_bars.size(); ++i) {
        const TrendBar& bar = m_bars[i];
        const int x = area.left() + i * slot;
        const QRect labelBox(x, area.bottom() + 4, slot, line);
        painter.setPen(bar.shown ? text : grey);
        painter.drawText(labelBox, Qt::AlignCenter, bar.label);
        if (!bar.quantity) {
            painter.setPen(grey);
            painter.drawText(QRect(x, area.bottom() - line, slot, line), Qt::AlignCenter,
                             bar.apart.isEmpty() ? QStringLiteral("–") : bar.apart);
            continue;
        }
        const int height = largest > 0 ? int(double(area.height()) * *bar.quantity / largest) : 0;
        const QRect column(x + slot / 6, area.bottom() - height, slot - 2 * (slot / 6), height);
        QColor fill = scheme.primary;
        if (!bar.shown)
            fill.setAlphaF(0.45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        if (height > 0)
            painter.drawRoundedRect(column, 3, 3);
        // The figure above its bar where it fits, the month shown always.
        if (bar.shown || metrics.horizontalAdvance(bar.text) <= slot) {
            painter.setPen(bar.shown ? text : grey);
            painter.drawText(QRect(x - slot, column.top() - line - 2, 3 * slot, line), Qt::AlignCenter,
                             bar.text);
        }
    }
}

} // namespace tessaro
