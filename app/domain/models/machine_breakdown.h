#pragma once

#include "app/domain/models/figures.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tessaro {

struct ConsumptionStats {
    double thresholdElevated = 0.0;
    double thresholdCritical = 0.0;
    // How the week's quantities per visit spread, when the server says.
    std::optional<double> meanPerVisit;
    std::optional<double> medianPerVisit;
    std::optional<double> stdDev;
};

// One day of a machine's week: the date as the server writes it, and the day's figures.
struct MachineDay : Figures {
    QString date;
};

struct MachineDetail : StatusFigures {
    QString serialNumber;
    QString clientName;
    QString locationName;
    QList<MachineDay> days;
};

struct WeekMachineBreakdown : StatusFigures {
    qint64 week = 0;
    QList<MachineDetail> machines;
    std::optional<ConsumptionStats> stats;
};

struct MachineTypeBreakdown : Figures {
    QString machineType;
    QList<WeekMachineBreakdown> weeks;
};

struct ItemMachineBreakdown : StatusFigures {
    QString itemName;
    QList<MachineTypeBreakdown> machineTypes;
};

class MachineWeekSink;

// The month's breakdown by machine type, down to single machines.
struct MonthlyMachineBreakdown {
    QList<ItemMachineBreakdown> items;
    // The month the answer says it is for.
    int year = 0;
    int month = 0;

    static MonthlyMachineBreakdown fromJson(const QByteArray& utf8);
    // The same answer handed to the sink a week at a time, as strictly decoded, for a reader that
    // keeps less than the records: a large answer's records are never all made at once. The year
    // and month the answer names.
    static std::pair<int, int> readWeeks(const QByteArray& utf8, MachineWeekSink& sink);
};

// What hears a machine-type month a week at a time. The items of a large answer are read on two
// threads at once, each item on one thread and its weeks in the answer's order, a machine type at a
// time (a type whose name comes after its weeks is handed on when it ends).
class MachineWeekSink {
public:
    virtual ~MachineWeekSink() = default;
    // Before the first week: how many items the answer lists. Again when a reading starts over
    // (an unusual answer is read the sure way): what was heard before goes.
    virtual void start(qsizetype itemCount) = 0;
    // A week of an item (its figures and name, without its types) and of a machine type.
    virtual void week(qsizetype item, const ItemMachineBreakdown& head, const QString& machineType,
                      WeekMachineBreakdown&& week) = 0;
    // The item's last week has been heard.
    virtual void itemEnd(qsizetype item) = 0;
};

} // namespace tessaro
