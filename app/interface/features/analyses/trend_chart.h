#pragma once

#include "app/presentation/trend_view.h"

#include <QWidget>

namespace tessaro {

// The months as bars drawn to the largest, the month shown in the primary colour, a missing month
// as a dash and a month in another unit by its own figure (never as a bar). Colours come from the
// theme as it paints. A screen reader reads the table under it; the chart names its months.
class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);
    void setBars(QList<TrendBar> bars);
    const QList<TrendBar>& bars() const { return m_bars; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TrendBar> m_bars;
};

} // namespace tessaro
