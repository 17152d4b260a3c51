/*
 * Flattens the three kinds of month breakdown into one list of ingredient entries, kept in the
 * breakdown's own order. Each function takes its kind out of the month with std::get, which throws
 * when the month holds another, so the caller must pair month and function.
 */
#include "app/presentation/ingredient_entries.h"

#include <QSet>

namespace tessaro {

namespace {

// One template serves items with and without a status member: without one, the entry stays normal.
template <typename Item>
IngredientEntry entryOf(const Item& item, QString ending) {
    IngredientEntry entry{item.itemName, item, kStatusNormal, std::move(ending)};
    if constexpr (requires { item.status; })
        entry.status = item.status;
    return entry;
}

} // namespace

QString typeCountText(qsizetype count) {
    return QStringLiteral("%1 type%2").arg(count).arg(count >= 2 ? "s" : "");
}

QList<IngredientEntry> consumptionEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemTotal& total : std::get<MonthlyBreakdown>(month).totals)
        entries.append(entryOf(total, QString()));
    return entries;
}

QList<IngredientEntry> machineTypeEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemMachineBreakdown& item : std::get<MonthlyMachineBreakdown>(month).items)
        entries.append(entryOf(item, QStringLiteral(" · ") + typeCountText(item.machineTypes.size())));
    return entries;
}

QList<IngredientEntry> operatorEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemOperatorBreakdown& item : std::get<MonthlyOperatorBreakdown>(month).items) {
        // A set counts an operator once over the weeks: a, b then b, c gives 3.
        QSet<QString> operators;
        for (const WeekOperatorBreakdown& week : item.weeks)
            for (const OperatorComparison& op : week.operators)
                operators.insert(op.operatorId);
        entries.append(entryOf(item, QStringLiteral(" · %1 op.").arg(operators.size())));
    }
    return entries;
}

} // namespace tessaro
