#pragma once

#include "app/domain/models/machine_breakdown.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace tessaro {

// A day of a machine's month, in its line's unit: the days of thousands of machines are kept for
// six months, so only what their chart draws.
struct WatchDay {
    QDate date;
    double quantity = 0.0;
    bool operator==(const WatchDay&) const = default;
};

// Where a machine stood in a month, as its last week says, and the unit of its line: kept once per
// month for all the lines that share them (a fleet has few types, clients and places).
struct WatchPlace {
    QString machineType;
    QString clientName;
    QString locationName;
    std::optional<QString> unit; // the machine's, else its week's, else the ingredient's
    bool operator==(const WatchPlace&) const = default;
};

// One machine and one ingredient over a month in which the server flagged the machine: what the
// watch list needs of it, the month's records let go.
struct WatchLine {
    QString serialNumber;
    QString itemName;
    qint32 place = 0; // in its month's places (WatchMonth::placeOf)
    // The weeks in which the machine's own status was critical, and those only elevated.
    int criticalWeeks = 0;
    int elevatedWeeks = 0;
    // Over the weeks that give thresholds: quantity − elevated threshold × visits, each week never
    // below zero, in the line's unit.
    double quantityAbove = 0.0;
    bool hasThresholds = false; // whether any week of the machine gave an elevated threshold
    double quantity = 0.0;
    qint64 visitCount = 0;
    // Where its days lie in its month's days (WatchMonth::daysOf).
    qint32 firstDay = 0;
    qint32 dayCount = 0;

    int flaggedWeeks() const { return criticalWeeks + elevatedWeeks; }
    bool operator==(const WatchLine&) const = default;
};

struct WatchMonth {
    int year = 0;
    int month = 0;
    qsizetype itemCount = 0; // the ingredients the month lists: none, and the month has no data
    QList<WatchLine> lines;  // by serial number, then ingredient
    QList<WatchPlace> places;
    // Every line's days, a line's after another's: tens of thousands of lists of their own would
    // each cost an allocation.
    QList<WatchDay> days;

    const WatchPlace& placeOf(const WatchLine& line) const { return places[line.place]; }
    // The line of a machine and ingredient, none when the month does not flag it.
    const WatchLine* lineOf(const QString& serialNumber, const QString& itemName) const;
    // The machine's days of the month, by date; of a date given twice, the later one. A day whose
    // date cannot be read is left out.
    std::span<const WatchDay> daysOf(const WatchLine& line) const {
        return std::span<const WatchDay>(days.constData() + line.firstDay, std::size_t(line.dayCount));
    }
};

// The lines of the machines the month flags at least once, a line per machine (serial number) and
// ingredient; a machine without a serial number cannot be followed from month to month and is
// left out. A week counts as critical or elevated by the machine's own status in it.
WatchMonth reduceWatchMonth(const MonthlyMachineBreakdown& month);

// The same, read from the month's answer a week at a time, so that the month's records are never
// all in memory: the answer as strictly decoded (platform::DecodingException), and refused when it
// names another month than `year`-`month`. The days of a machine that one of the `later` months
// flags too are left out: a machine's days are shown for the latest month that flags it.
WatchMonth readWatchMonth(const QByteArray& answer, int year, int month,
                          const QList<std::shared_ptr<const WatchMonth>>& later = {});

} // namespace tessaro
