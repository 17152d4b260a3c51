#pragma once

#include "app/domain/models/anomaly_status.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// A machine day is checked and dropped: nothing of it is kept.
struct MachineDayBreakdown {};

struct ConsumptionStats {
    double thresholdElevated = 0.0;
    double thresholdCritical = 0.0;
};

struct MachineDetail {
    QString serialNumber;
    QString clientName;
    QString locationName;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    TESSARO_STATUS_TESTS
};

struct WeekMachineBreakdown {
    qint64 week = 0;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    QList<MachineDetail> machines;
    std::optional<ConsumptionStats> stats;
    TESSARO_STATUS_TESTS
};

struct MachineTypeBreakdown {
    QString machineType;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QList<WeekMachineBreakdown> weeks;
};

struct ItemMachineBreakdown {
    QString itemName;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    QList<MachineTypeBreakdown> machineTypes;
    TESSARO_STATUS_TESTS
};

// The month's breakdown by machine type, down to single machines.
struct MonthlyMachineBreakdown {
    QList<ItemMachineBreakdown> items;

    static MonthlyMachineBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
