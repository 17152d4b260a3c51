#pragma once

#include "app/domain/analyses/watch_month.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaro {

// One month of a watched machine's ingredient: flagged or not, and what the month says of it.
struct WatchedMonth {
    int year = 0;
    int month = 0;
    bool arrived = false; // false: a gap (failed, no data, still loading)
    // The month's line of the machine, none when the month does not flag it; the month is held so
    // that the line lives as long as the entry.
    std::shared_ptr<const WatchMonth> held;
    const WatchLine* line = nullptr;
};

// A machine and an ingredient the server flagged in at least two of the months.
struct WatchEntry {
    // The texts of the latest month that flags it: a machine may change type or client.
    QString serialNumber;
    QString itemName;
    QString machineType;
    QString clientName;
    QString locationName;
    std::optional<QString> unit; // that of the latest month; earlier months are converted to it
    int flaggedMonths = 0;
    int criticalWeeks = 0;
    int elevatedWeeks = 0;
    double quantityAbove = 0.0; // over the months that give thresholds, in the entry's unit
    bool hasThresholds = false;
    QList<WatchedMonth> months; // every month of the run, oldest first

    int flaggedWeeks() const { return criticalWeeks + elevatedWeeks; }
    // The latest month that flags it.
    const WatchLine& latest() const;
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
