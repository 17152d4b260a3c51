/*
 * Decodes the month's breakdown by operator, from items through weeks and operators down to
 * machines. The shared field readers walk each level and call back into the read overloads here
 * for the next one, and the machines of an operator are read by the overload in
 * machine_breakdown.cpp. Only the operator itself needs a reader of its own, for its loosely typed
 * id and name.
 */
#include "app/domain/models/operator_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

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
    // Settled after the pass, since the id may follow the name. With id "17" and an empty or
    // absent name, the operator is called "17"; with neither, both stay empty.
    comparison.operatorName = name && !name->isEmpty() ? *name : comparison.operatorId;
    out = std::move(comparison);
}

void read(Value& value, const Path& path, WeekOperatorBreakdown& out) {
    fields::readWeek(value, path, out, "operators", &WeekOperatorBreakdown::operators);
}

void read(Value& value, const Path& path, ItemOperatorBreakdown& out) {
    fields::readNamedList(value, path, out, "item_name", &ItemOperatorBreakdown::itemName, "weeks",
                          &ItemOperatorBreakdown::weeks);
}

// An answer of splitDocumentBytes() or more is read an item at a time, possibly on two threads, so
// the item's read must write only to the record it is given.
MonthlyOperatorBreakdown monthlyOperatorBreakdown(const QByteArray& utf8) {
    return fields::readItemsMonth<MonthlyOperatorBreakdown>(utf8);
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
