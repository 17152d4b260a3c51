/*
 * Parses an answer into Qt's tree, then builds the month from the outside in: items, then machine
 * types or weeks, then machines or operators, then days. At each level list() hands every array
 * element to that level's reader, and figures() fills the fields the levels share. Nothing here
 * reports an error: a missing or mistyped value becomes a zero, an empty string, an empty list or
 * nullopt, so a damaged answer gives a thinner month. No state is kept between calls.
 */
#include "qt_json_decoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qtpeer {
namespace {

using namespace tessaro;

// Keeps a missing or null unit (nullopt) apart from an empty string, which toString() alone would
// merge.
std::optional<QString> unit(const QJsonObject& o) {
    const QJsonValue v = o.value(QLatin1String("unit"));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

// "normal" stands in for a status that is missing or not a string; an empty string is kept as it
// is.
QString status(const QJsonObject& o) {
    return o.value(QLatin1String("status")).toString(QStringLiteral("normal"));
}

template <typename Record>
void figures(const QJsonObject& o, Record& r) {
    r.quantity = o.value(QLatin1String("quantity")).toDouble();
    r.unit = unit(o);
    // Decided at compile time, so one template serves records with and without these members.
    // toInteger() takes whole numbers only: 4.0 gives 4, while 4.5 counts as missing and gives 0.
    if constexpr (requires { r.visitCount; })
        r.visitCount = o.value(QLatin1String("visit_count")).toInteger();
    if constexpr (requires { r.status; })
        r.status = status(o);
}

// Anything but an array gives an empty list. An element that is not an object is read as an empty
// one, so the list keeps the array's length and order.
template <typename Record, typename Read>
QList<Record> list(const QJsonValue& v, Read read) {
    QList<Record> records;
    const QJsonArray array = v.toArray();
    records.reserve(array.size());
    for (const QJsonValue& element : array)
        records.append(read(element.toObject()));
    return records;
}

// No stats object gives nullopt, which callers can tell from stats whose figures are zero.
template <typename Stats>
std::optional<Stats> stats(const QJsonValue& v) {
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // The mean, median and deviation may be absent or null and then stay nullopt; the thresholds
    // above all fall back to 0 instead.
    const auto optional = [&](const char* key) {
        const QJsonValue n = o.value(QLatin1String(key));
        return n.isDouble() ? std::optional(n.toDouble()) : std::nullopt;
    };
    Stats s;
    s.thresholdElevated = o.value(QLatin1String("threshold_elevated")).toDouble();
    s.thresholdCritical = o.value(QLatin1String("threshold_critical")).toDouble();
    s.meanPerVisit = optional("mean_per_visit");
    s.medianPerVisit = optional("median_per_visit");
    s.stdDev = optional("std_dev");
    return s;
}

// A machine day's figures come from its first "totals" element.
MachineDay day(const QJsonObject& o) {
    MachineDay d;
    d.date = o.value(QLatin1String("date")).toString();
    const QJsonArray totals = o.value(QLatin1String("totals")).toArray();
    // Totals of 12 and 5 give a quantity of 12, not 17. Without any totals, the figures are read
    // from the day object itself.
    figures(totals.isEmpty() ? o : totals.first().toObject(), d);
    return d;
}

// Shared by the machines of both answers, whose record types differ; what only one of them has is
// read by its caller.
template <typename Machine>
void machineFields(const QJsonObject& o, Machine& m) {
    figures(o, m);
    m.serialNumber = o.value(QLatin1String("serial_number")).toString();
    m.clientName = o.value(QLatin1String("client_name")).toString();
    m.locationName = o.value(QLatin1String("location_name")).toString();
    m.days = list<MachineDay>(o.value(QLatin1String("days")), day);
}

MachineDetail machine(const QJsonObject& o) {
    MachineDetail m;
    machineFields(o, m);
    return m;
}

WeekMachineBreakdown machineWeek(const QJsonObject& o) {
    WeekMachineBreakdown w;
    figures(o, w);
    w.week = o.value(QLatin1String("week")).toInteger();
    w.machines = list<MachineDetail>(o.value(QLatin1String("machines")), machine);
    w.stats = stats<ConsumptionStats>(o.value(QLatin1String("stats")));
    return w;
}

MachineTypeBreakdown machineType(const QJsonObject& o) {
    MachineTypeBreakdown t;
    figures(o, t);
    t.machineType = o.value(QLatin1String("machine_type")).toString();
    t.weeks = list<WeekMachineBreakdown>(o.value(QLatin1String("weeks")), machineWeek);
    return t;
}

ItemMachineBreakdown machineItem(const QJsonObject& o) {
    ItemMachineBreakdown i;
    figures(o, i);
    i.itemName = o.value(QLatin1String("item_name")).toString();
    i.machineTypes = list<MachineTypeBreakdown>(o.value(QLatin1String("machine_types")), machineType);
    return i;
}

OperatorMachineDetail operatorMachine(const QJsonObject& o) {
    OperatorMachineDetail m;
    machineFields(o, m);
    m.machineType = o.value(QLatin1String("machine_type")).toString();
    return m;
}

OperatorComparison comparison(const QJsonObject& o) {
    OperatorComparison c;
    figures(o, c);
    // Through a variant, because toString() on the JSON value gives an empty string for a number:
    // an id of 17 or "17" both become "17".
    c.operatorId = o.value(QLatin1String("operator_id")).toVariant().toString();
    const QString name = o.value(QLatin1String("operator_name")).toVariant().toString();
    // An operator without a name is shown by the id, so the id has to be read first.
    c.operatorName = name.isEmpty() ? c.operatorId : name;
    c.quantityPerVisit = o.value(QLatin1String("quantity_per_visit")).toDouble();
    c.status = status(o);
    c.machines = list<OperatorMachineDetail>(o.value(QLatin1String("machines")), operatorMachine);
    return c;
}

// Takes quantity and unit directly rather than through figures(), so no visit count or status is
// looked up for a week here.
WeekOperatorBreakdown operatorWeek(const QJsonObject& o) {
    WeekOperatorBreakdown w;
    w.week = o.value(QLatin1String("week")).toInteger();
    w.quantity = o.value(QLatin1String("quantity")).toDouble();
    w.unit = unit(o);
    w.operators = list<OperatorComparison>(o.value(QLatin1String("operators")), comparison);
    w.stats = stats<OperatorConsumptionStats>(o.value(QLatin1String("stats")));
    return w;
}

ItemOperatorBreakdown operatorItem(const QJsonObject& o) {
    ItemOperatorBreakdown i;
    figures(o, i);
    i.itemName = o.value(QLatin1String("item_name")).toString();
    i.weeks = list<WeekOperatorBreakdown>(o.value(QLatin1String("weeks")), operatorWeek);
    return i;
}

} // namespace

// Text that does not parse, or whose root is not an object, gives an empty root and so a month
// without items.
MonthlyMachineBreakdown machineBreakdown(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    return {list<ItemMachineBreakdown>(root.value(QLatin1String("items")), machineItem)};
}

// The benchmark compares a checksum of this month with our decoder's before timing, so the fields
// summed there must be read to the same values.
MonthlyOperatorBreakdown operatorBreakdown(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    return {list<ItemOperatorBreakdown>(root.value(QLatin1String("items")), operatorItem)};
}

} // namespace qtpeer
