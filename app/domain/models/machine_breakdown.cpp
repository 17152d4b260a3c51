#include "app/domain/models/machine_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

namespace {

// One key of a machine day's figures: only its type is checked.
void checkDayFigure(std::string_view key, Value& v, const Path& at) {
    if (keyIs(key, "quantity"))
        optionalNumber(v, at);
    else if (keyIs(key, "unit"))
        checkString(v, at);
    else if (keyIs(key, "visit_count"))
        optionalInteger(v, at);
    else
        skip(v, at);
}

// The figures of a machine day: from its first "totals" element when there is one, else from the
// day itself.
void checkDayFigures(Value& value, const Path& path) {
    forEachField(value, path, checkDayFigure);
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
                checkDayFigure(key, v, at);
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

// The machines of both breakdowns: an operator's also name their type. Their days are checked
// and dropped.
template <typename Machine>
void readMachine(Value& value, const Path& path, Machine& out) {
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, out))
            return;
        if constexpr (requires { out.machineType; }) {
            if (keyIs(key, "machine_type")) {
                out.machineType = fields::text(v, at);
                return;
            }
        }
        if (keyIs(key, "serial_number"))
            out.serialNumber = fields::text(v, at);
        else if (keyIs(key, "client_name"))
            out.clientName = fields::text(v, at);
        else if (keyIs(key, "location_name"))
            out.locationName = fields::text(v, at);
        else if (keyIs(key, "days"))
            forEachObject(v, at, [](Value& day, const Path& dayPath) { checkMachineDay(day, dayPath); });
        else
            skip(v, at);
    });
}

void read(Value& value, const Path& path, MachineDetail& out) {
    readMachine(value, path, out);
}

void read(Value& value, const Path& path, OperatorMachineDetail& out) {
    readMachine(value, path, out);
}

void read(Value& value, const Path& path, WeekMachineBreakdown& out) {
    fields::readWeek(value, path, out, "machines", &WeekMachineBreakdown::machines);
}

void read(Value& value, const Path& path, MachineTypeBreakdown& out) {
    fields::readNamedList(value, path, out, "machine_type", &MachineTypeBreakdown::machineType, "weeks",
                          &MachineTypeBreakdown::weeks);
}

void read(Value& value, const Path& path, ItemMachineBreakdown& out) {
    fields::readNamedList(value, path, out, "item_name", &ItemMachineBreakdown::itemName, "machine_types",
                          &ItemMachineBreakdown::machineTypes);
}

MonthlyMachineBreakdown monthlyMachineBreakdown(const QByteArray& utf8) {
    return {fields::readMonthItems<ItemMachineBreakdown>(utf8)};
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
