#pragma once

#include "app/domain/analyses/watch_month.h"

#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <optional>

namespace tessaro {

// One month of a watched machine's ingredient: flagged or not, and what the month says of it.
struct WatchedMonth {
    int year = 0;
    int month = 0;
    bool arrived = false; // false: a gap (failed, no data, still loading)
    // The month's lines, when it came with figures, and the machine's line among them, none when
    // the month does not flag it; the entry holds the months.
    const WatchMonth* lines = nullptr;
    const WatchLine* line = nullptr;

    const WatchPlace& place() const { return lines->placeOf(*line); }
};

struct WatchRun;

// A machine and an ingredient the server flagged in at least two of the months. Tens of thousands
// of them are listed: an entry points at its months' lines rather than copying them.
struct WatchEntry {
    int flaggedMonths = 0;
    int criticalWeeks = 0;
    int elevatedWeeks = 0;
    double quantityAbove = 0.0; // over the months that give thresholds, in the entry's unit
    bool hasThresholds = false;

    int flaggedWeeks() const { return criticalWeeks + elevatedWeeks; }
    // Every month of the run, oldest first.
    qsizetype monthCount() const { return lines.size(); }
    WatchedMonth month(qsizetype index) const;
    // The latest month that flags it, whose texts and unit are the entry's: a machine may change
    // type or client; earlier months are converted to its unit.
    WatchedMonth latest() const { return month(latestIndex); }
    const QString& serialNumber() const { return lines[latestIndex]->serialNumber; }
    const QString& itemName() const { return lines[latestIndex]->itemName; }
    const WatchPlace& place() const { return latest().place(); }
    const std::optional<QString>& unit() const { return place().unit; }

    std::shared_ptr<const QList<WatchRun>> runs;
    QVarLengthArray<const WatchLine*, 6> lines; // in each month of the run, none where it is not flagged
    qsizetype latestIndex = 0;
};

// The months' lines taken together (oldest first; none for a month that has not come with figures):
// the entries flagged in at least kWatchMinimumMonths of them, the largest quantity above the
// thresholds first (grams and kilograms compared as one), then the most flagged weeks, then by
// serial number and ingredient.
inline constexpr int kWatchMinimumMonths = 2;
struct WatchRun {
    int year = 0;
    int month = 0;
    std::shared_ptr<const WatchMonth> lines;
};
QList<WatchEntry> watchList(const QList<WatchRun>& months);

class CsvWriter;
// The entries as a CSV file: a record per entry, the months that flag it as "2025-01 2025-03".
void writeWatchList(const QList<WatchEntry>& entries, CsvWriter& csv);

// The entries of one ingredient (all of them for an empty name).
QList<WatchEntry> entriesOfIngredient(const QList<WatchEntry>& entries, const QString& itemName);

} // namespace tessaro
