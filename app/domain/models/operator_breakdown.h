#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// The same thresholds as a machine-type week's.
using OperatorConsumptionStats = ConsumptionStats;

// A machine as an operator's week lists it: with its type.
struct OperatorMachineDetail : MachineDetail {
    QString machineType;
};

struct OperatorComparison : Figures {
    QString operatorId;   // never absent, possibly empty
    QString operatorName; // the id when the server gives no name
    double quantityPerVisit = 0.0;
    QString status = kStatusNormal;
    QList<OperatorMachineDetail> machines;

    bool isElevated() const { return isElevatedStatus(status); }
};

struct WeekOperatorBreakdown {
    qint64 week = 0;
    double quantity = 0.0;
    std::optional<QString> unit;
    QList<OperatorComparison> operators;
    std::optional<OperatorConsumptionStats> stats;
};

struct ItemOperatorBreakdown : StatusFigures {
    QString itemName;
    QList<WeekOperatorBreakdown> weeks;
};

// The month's breakdown by operator, down to the machines each operator serviced.
struct MonthlyOperatorBreakdown {
    QList<ItemOperatorBreakdown> items;
    // The month the answer says it is for.
    int year = 0;
    int month = 0;

    static MonthlyOperatorBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
