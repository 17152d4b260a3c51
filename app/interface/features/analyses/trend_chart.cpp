#include "app/interface/features/analyses/trend_chart.h"

#include "app/interface/theme/app_theme.h"
#include "platform/widgets/painted_text.h"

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
    // A text centred on its bar, moved in from the chart's edges, as wide as it needs.
    const auto centred = [&](int x, int top, const QString& figure) {
        const int width = metrics.horizontalAdvance(figure) + 2;
        const int left = std::clamp(x + slot / 2 - width / 2, 0, std::max(0, this->width() - width));
        return QRect(left, top, width, line);
    };
    // Where the months' names do not fit side by side, every second or third is named, counted from
    // the month shown, which keeps its name.
    int widest = 0;
    qsizetype named = m_bars.size() - 1;
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(m_bars[i].label));
        if (m_bars[i].shown)
            named = i;
    }
    const qsizetype step = std::max(1, (widest + 6 + slot - 1) / slot);
    for (int i = 0; i < m_bars.size(); ++i) {
        const TrendBar& bar = m_bars[i];
        const int x = area.left() + i * slot;
        if (std::abs(named - i) % step == 0) {
            painter.setPen(bar.shown ? text : grey);
            platform::drawFigure(&painter, centred(x, area.bottom() + 4, bar.label), Qt::AlignCenter,
                                 bar.label);
        }
        if (!bar.quantity) {
            painter.setPen(grey);
            const QString apart = bar.apart.isEmpty() ? QStringLiteral("–") : bar.apart;
            platform::drawFigure(&painter, centred(x, area.bottom() - line, apart), Qt::AlignCenter, apart);
            continue;
        }
        // A month below zero has no bar; against a largest month of almost nothing the share
        // could pass what an int holds.
        const double share = largest > 0 ? std::clamp(*bar.quantity / largest, 0.0, 1.0) : 0.0;
        const int height = int(double(area.height()) * share);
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
            platform::drawFigure(&painter, centred(x, column.top() - line - 2, bar.text), Qt::AlignCenter,
                                 bar.text);
        }
    }
}

} // namespace tessaro
