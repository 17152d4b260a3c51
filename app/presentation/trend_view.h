#pragma once

#include "app/domain/analyses/trend_series.h"
#include "app/presentation/grid_rows.h"
#include "app/presentation/ingredient_groups.h"

namespace tessaro {

// A month as a bar of the chart.
struct TrendBar {
    QString label; // "Mar" in the interface language
    std::optional<double> quantity;
    QString text;       // "2.5 kg"; empty for a missing month
    QString apart;      // the month's own figure in another unit, never drawn as a bar
    bool shown = false; // the month shown in the section
};

// What the detail of a chosen ingredient says: its month shown, how it compares, next month's
// need with its measured error, the last twelve months as bars and as a table.
struct TrendView {
    QString name;
    QString total;    // the month shown, "–" when it is missing
    QString changes;  // "vs March 2024 ▲ 12 % · vs 12-month mean ▼ 3 %" (what can be said)
    QString forecast; // "≈ 212 kg next month · typical error ±9 %", or why there is none
    QString method;   // "Mean of the last 3 months, the closest over 21 past months"; empty without
    QList<TrendBar> bars;
    QList<GridRow> table; // Month, Quantity, Visits; the month shown chosen
};

// The last twelve months of the trend, the forecast from all of it.
TrendView trendView(const IngredientTrend& trend);

// The ingredients as the panel lists them: the month shown, and next month's need after it.
QList<IngredientEntry> trendEntries(const QList<IngredientTrend>& trends);

} // namespace tessaro
