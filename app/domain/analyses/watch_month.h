#pragma once

#include "app/domain/models/machine_breakdown.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// A day of a machine's month, in its line's unit: the days of thousands of machines are kept for
// six months, so only what their chart draws.
struct WatchDay {
    QDate date;
    double quantity = 0.0;
    bool operator==(const WatchDay&) const = default;
};

// One machine and one ingredient over a month in which the server flagged the machine: what the
// watch list needs of it, the month's records let go.
struct WatchLine {
    QString serialNumber;
    QString itemName;
    // As the machine's last week of the month says.
    QString machineType;
    QString clientName;
    QString locationName;
    std::optional<QString> unit; // the machine's, else its week's, else the ingredient's
    QList<qint64> criticalWeeks; // week numbers, as the server numbers them
    QList<qint64> elevatedWeeks;
    // Over the weeks that give thresholds: quantity − elevated threshold × visits, each week never
    // below zero, in the line's unit.
    double quantityAbove = 0.0;
    bool hasThresholds = false; // whether any week of the machine gave an elevated threshold
    double quantity = 0.0;
    qint64 visitCount = 0;
    // The machine's days of the month, by date; of a date given twice, the later one. A day whose
    // date cannot be read is left out.
    QList<WatchDay> days;

    int flaggedWeeks() const { return int(criticalWeeks.size() + elevatedWeeks.size()); }
};

struct WatchMonth {
    int year = 0;
    int month = 0;
    QList<WatchLine> lines; // by serial number, then ingredient
};

// The lines of the machines the month flags at least once, a line per machine (serial number) and
// ingredient; a machine without a serial number cannot be followed from month to month and is
// left out. A week counts as critical or elevated by the machine's own status in it.
WatchMonth reduceWatchMonth(const MonthlyMachineBreakdown& month);

} // namespace tessaro
