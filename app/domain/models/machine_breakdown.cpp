#include "app/domain/models/machine_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

namespace {

// The figures of a machine day: from its first "totals" element when there is one, else from the
// day itself. Only their types are checked.
void checkDayFigures(Value& value, const Path& path) {
    forEachField(value, path, [](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "quantity"))
            optionalNumber(v, at);
        else if (keyIs(key, "unit"))
            checkString(v, at);
        else if (keyIs(key, "visit_count"))
            optionalInteger(v, at);
        else
            skip(v, at);
    });
}

} // namespace

void checkMachineDay(Value& value, const Path& path) {
    bool hasDate = false;
    bool figuresFromTotals = false;
    // The day's own figures are checked only when it has no first totals element. One pass reads
    // both, so the day's own keys are checked as they come and forgiven when totals turn up.
    std::optional<platform::DecodingException> ownFiguresError;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "date")) {
            checkString(v, at);
            hasDate = !isNull(v, at);
        } else if (keyIs(key, "totals")) {
            forEachObject(v, at, [&](Value& element, const Path& elementPath) {
                if (!figuresFromTotals) {
                    figuresFromTotals = true;
                    checkDayFigures(element, elementPath);
                } else {
                    skip(element, elementPath);
                }
            });
        } else {
            try {
                if (keyIs(key, "quantity"))
                    optionalNumber(v, at);
                else if (keyIs(key, "unit"))
                    checkString(v, at);
                else if (keyIs(key, "visit_count"))
                    optionalInteger(v, at);
                else
                    skip(v, at);
            } catch (const platform::DecodingException& error) {
                if (!ownFiguresError)
                    ownFiguresError = error;
            }
        }
    });
    if (!hasDate)
        fail(Path(path, "date"), QStringLiteral("required, missing or null"));
    if (!figuresFromTotals && ownFiguresError)
        throw *ownFiguresError;
}

void read(Value& value, const Path& path, ConsumptionStats& out) {
    ConsumptionStats stats;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "threshold_elevated"))
            stats.thresholdElevated = fields::number(v, at);
        else if (keyIs(key, "threshold_critical"))
            stats.thresholdCritical = fields::number(v, at);
        else if (keyIs(key, "mean_per_visit") || keyIs(key, "median_per_visit") || keyIs(key, "std_dev"))
            optionalNumber(v, at);
        else
            skip(v, at);
    });
    out = std::move(stats);
}

void read(Value& value, const Path& path, MachineDetail& out) {
    MachineDetail machine;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, machine))
            return;
        if (keyIs(key, "serial_number"))
            machine.serialNumber = fields::text(v, at);
        else if (keyIs(key, "client_name"))
            machine.clientName = fields::text(v, at);
        else if (keyIs(key, "location_name"))
            machine.locationName = fields::text(v, at);
        else if (keyIs(key, "days"))
            forEachObject(v, at, [](Value& day, const Path& dayPath) { checkMachineDay(day, dayPath); });
        else
            skip(v, at);
    });
    out = std::move(machine);
}

void read(Value& value, const Path& path, WeekMachineBreakdown& out) {
    std::optional<qint64> number;
    WeekMachineBreakdown week;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, week))
            return;
        if (keyIs(key, "week"))
            number = optionalInteger(v, at);
        else if (keyIs(key, "machines"))
            fields::appendEach(week.machines, v, at);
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

void read(Value& value, const Path& path, MachineTypeBreakdown& out) {
    std::optional<QString> name;
    MachineTypeBreakdown type;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, type))
            return;
        if (keyIs(key, "machine_type"))
            name = optionalString(v, at);
        else if (keyIs(key, "weeks"))
            fields::appendEach(type.weeks, v, at);
        else
            skip(v, at);
    });
    type.machineType = fields::required(std::move(name), path, "machine_type");
    out = std::move(type);
}

void read(Value& value, const Path& path, ItemMachineBreakdown& out) {
    std::optional<QString> name;
    ItemMachineBreakdown item;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, item))
            return;
        if (keyIs(key, "item_name"))
            name = optionalString(v, at);
        else if (keyIs(key, "machine_types"))
            fields::appendEach(item.machineTypes, v, at);
        else
            skip(v, at);
    });
    item.itemName = fields::required(std::move(name), path, "item_name");
    out = std::move(item);
}

MonthlyMachineBreakdown monthlyMachineBreakdown(const QByteArray& utf8) {
    MonthlyMachineBreakdown breakdown;
    breakdown.items = fields::readMonthItems<ItemMachineBreakdown>(utf8);
    return breakdown;
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
