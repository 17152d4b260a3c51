#pragma once

#include "app/domain/models/figures.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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

// The month's breakdown by machine type, down to single machines.
struct MonthlyMachineBreakdown {
    QList<ItemMachineBreakdown> items;
    // The month the answer says it is for.
    int year = 0;
    int month = 0;

    static MonthlyMachineBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
