#pragma once

#include "app/domain/analyses/watch_list.h"
#include "app/presentation/grid_rows.h"
#include "app/presentation/trend_view.h"

#include <QList>
#include <QString>

namespace tessaro {

// An entry of the watch list as its row says it.
struct WatchRow {
    QString title;  // "SN-0042 · Milk powder"
    QString place;  // "Espresso Pro · Café Lumière · Lyon", the parts the server gave
    QString flags;  // "critical 3 weeks in 4 months"
    QString above;  // "12.4 kg above the threshold"; empty without thresholds
    QString reason; // the two as one line: "critical 3 weeks in 4 months · 12.4 kg above the threshold"
    QString status; // "critical" when any week was, else "elevated"
};
WatchRow watchRow(const WatchEntry& entry);

// A chosen machine's months: its flagged weeks as bars and as a table (a row per month, the month
// shown last and chosen), and its days of the latest month that flags it.
struct WatchDetailView {
    WatchRow row;
    QList<TrendBar> bars;
    QList<GridRow> table; // Month, Critical weeks, Elevated weeks, Above the threshold, Visits
    QString daysTitle;    // "Days of March 2025"
    QList<TrendBar> days; // one per day with figures, in date order
};
WatchDetailView watchDetail(const WatchEntry& entry);

} // namespace tessaro
