#pragma once

#include "app/domain/models/anomaly_status.h"
#include "platform/core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

struct OperatorConsumptionStats {
    double thresholdElevated = 0.0;
    double thresholdCritical = 0.0;
};

struct OperatorMachineDetail {
    QString machineType;
    QString serialNumber;
    QString clientName;
    QString locationName;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    TESSARO_STATUS_TESTS
};

struct OperatorComparison {
    QString operatorId;   // never absent, possibly empty
    QString operatorName; // the id when the server gives no name
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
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

struct ItemOperatorBreakdown {
    QString itemName;
    double quantity = 0.0;
    std::optional<QString> unit;
    qint64 visitCount = 0;
    QString status = kStatusNormal;
    QList<WeekOperatorBreakdown> weeks;
    TESSARO_STATUS_TESTS
};

// The month's breakdown by operator, down to the machines each operator serviced.
struct MonthlyOperatorBreakdown {
    QList<ItemOperatorBreakdown> items;

    static MonthlyOperatorBreakdown fromJson(const QByteArray& utf8);
};

} // namespace tessaro
