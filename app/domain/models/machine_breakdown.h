#pragma once

#include "app/domain/models/anomaly_status.h"
#include "platform/core/json/json_reader.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// A machine day is checked and dropped: nothing of it is kept.
struct MachineDayBreakdown {
    static void fromJson(platform::json::Value& value, const platform::json::Path& path);
};

struct ConsumptionStats {
    double thresholdElevated = 0.0;
    double thresholdCritical = 0.0;

    static ConsumptionStats fromJson(platform::json::Value& value, const platform::json::Path& path);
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

    static MachineDetail fromJson(platform::json::Value& value, const platform::json::Path& path);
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

    static WeekMachineBreakdown fromJson(platform::json::Value& value, const platform::json::Path& path);
};

struct MachineTypeBreakdown {
    QString machineType;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QList<WeekMachineBreakdown> weeks;

    static MachineTypeBreakdown fromJson(platform::json::Value& value, const platform::json::Path& path);
};

struct ItemMachineBreakdown {
    QString itemName;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    QList<MachineTypeBreakdown> machineTypes;
    TESSARO_STATUS_TESTS

    static ItemMachineBreakdown fromJson(platform::json::Value& value, const platform::json::Path& path);
};

// The month's breakdown by machine type, down to single machines.
struct MonthlyMachineBreakdown {
    QList<ItemMachineBreakdown> items;

    static MonthlyMachineBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
