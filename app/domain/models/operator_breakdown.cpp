#include "app/domain/models/operator_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

void read(Value& value, const Path& path, OperatorConsumptionStats& out) {
    // The same keys and types as the machine-type thresholds.
    ConsumptionStats stats;
    read(value, path, stats);
    out = OperatorConsumptionStats{stats.thresholdElevated, stats.thresholdCritical};
}

void read(Value& value, const Path& path, OperatorMachineDetail& out) {
    OperatorMachineDetail machine;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, machine))
            return;
        if (keyIs(key, "machine_type"))
            machine.machineType = fields::text(v, at);
        else if (keyIs(key, "serial_number"))
            machine.serialNumber = fields::text(v, at);
        else if (keyIs(key, "client_name"))
            machine.clientName = fields::text(v, at);
        else if (keyIs(key, "location_name"))
            machine.locationName = fields::text(v, at);
        else if (keyIs(key, "days"))
            // Operator machine days follow the same rules as machine-type days.
            forEachObject(v, at, [](Value& day, const Path& dayPath) { checkMachineDay(day, dayPath); });
        else
            skip(v, at);
    });
    out = std::move(machine);
}

void read(Value& value, const Path& path, OperatorComparison& out) {
    OperatorComparison comparison;
    std::optional<QString> name;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, comparison))
            return;
        if (keyIs(key, "operator_id"))
            comparison.operatorId = optionalAnyAsText(v, at).value_or(QString());
        else if (keyIs(key, "operator_name"))
            name = optionalAnyAsText(v, at);
        else if (keyIs(key, "quantity_per_visit"))
            comparison.quantityPerVisit = fields::number(v, at);
        else if (keyIs(key, "status"))
            comparison.status = fields::status(v, at);
        else if (keyIs(key, "machines"))
            fields::appendEach(comparison.machines, v, at);
        else
            skip(v, at);
    });
    comparison.operatorName = name && !name->isEmpty() ? *name : comparison.operatorId;
    out = std::move(comparison);
}

void read(Value& value, const Path& path, WeekOperatorBreakdown& out) {
    std::optional<qint64> number;
    WeekOperatorBreakdown week;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "week"))
            number = optionalInteger(v, at);
        else if (keyIs(key, "quantity"))
            week.quantity = fields::number(v, at);
        else if (keyIs(key, "unit"))
            week.unit = optionalString(v, at);
        else if (keyIs(key, "visit_count"))
            optionalInteger(v, at);
        else if (keyIs(key, "status"))
            optionalString(v, at);
        else if (keyIs(key, "operators"))
            fields::appendEach(week.operators, v, at);
        else if (keyIs(key, "stats"))
            if (isNull(v, at))
                week.stats.reset();
            else
                read(v, at, week.stats.emplace());
        else
            skip(v, at);
    });
    week.week = fields::required(std::move(number), path, "week");
    out = std::move(week);
}

void read(Value& value, const Path& path, ItemOperatorBreakdown& out) {
    std::optional<QString> name;
    ItemOperatorBreakdown item;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, item))
            return;
        if (keyIs(key, "item_name"))
            name = optionalString(v, at);
        else if (keyIs(key, "weeks"))
            fields::appendEach(item.weeks, v, at);
        else
            skip(v, at);
    });
    item.itemName = fields::required(std::move(name), path, "item_name");
    out = std::move(item);
}

MonthlyOperatorBreakdown monthlyOperatorBreakdown(const QByteArray& utf8) {
    MonthlyOperatorBreakdown breakdown;
    breakdown.items = fields::readMonthItems<ItemOperatorBreakdown>(utf8);
    return breakdown;
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
