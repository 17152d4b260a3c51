/*
 * Turns weeks that each hold operator records into rows of operators with weeks as columns. One
 * pass over the weeks gathers the operator ids, their names, the week numbers and the record for
 * each cell; the ids are then sorted by name and the rows built from what was gathered. Row sums
 * are worked out here from the records shown, while the week totals are taken as delivered. Ids
 * identify the operators throughout, and names serve only for sorting and display.
 */
#include "app/presentation/operator_detail.h"

#include "app/domain/utils/quantity_formatter.h"

#include <QHash>
#include <QMap>

#include <set>

namespace tessaro {

namespace {

// Searches in the order the data is nested, week first and then operator. The match is by id, but
// the heading uses the name in the record found.
std::optional<DrillDownView> machinesDrillDown(const ItemOperatorBreakdown& item, const QString& operatorId,
                                               qint64 weekNumber) {
    const auto* week =
        firstWhere(item.weeks, [&](const WeekOperatorBreakdown& w) { return w.week == weekNumber; });
    const auto* record =
        week ? firstWhere(week->operators,
                          [&](const OperatorComparison& o) { return o.operatorId == operatorId; })
             : nullptr;
    if (!record)
        return std::nullopt;
    return machinesView(record->operatorName, weekNumber, *record, week->stats, week->unit, record->machines,
                        [](const OperatorMachineDetail& m) {
                            return m.machineType + QStringLiteral(" – ") + m.serialNumber;
                        });
}

} // namespace

DetailView operatorView(const MonthlyOperatorBreakdown& month, const DetailSelection& selection) {
    const auto chosen = chosenItem(month.items, selection);
    if (const auto* none = std::get_if<DetailView>(&chosen))
        return *none;
    const ItemOperatorBreakdown& item = *std::get<const ItemOperatorBreakdown*>(chosen);

    // Operators in the order they first appear, each named by its last record; the last record of
    // an (operator, week) pair fills the cell.
    QList<QString> operators;
    QHash<QString, QString> names;
    std::set<qint64> weekSet;
    // (operator, week) → the record and the week it is in.
    QMap<std::pair<QString, qint64>, std::pair<const OperatorComparison*, const WeekOperatorBreakdown*>>
        cells;
    for (const WeekOperatorBreakdown& week : item.weeks) {
        // Added before the operators are looked at, so a week without records still gets its
        // column and its total.
        weekSet.insert(week.week);
        for (const OperatorComparison& record : week.operators) {
            // Must come before names.insert below, which would make every id look known and leave
            // operators empty.
            if (!names.contains(record.operatorId))
                operators.append(record.operatorId);
            names.insert(record.operatorId, record.operatorName);
            cells.insert({record.operatorId, week.week}, {&record, &week});
        }
    }
    // Has to wait until the loop is done, because a later record can rename an operator: an id
    // first called "B" and last called "A" sorts under "A". Each id already has a name by now, so
    // names[...] adds no entries.
    std::stable_sort(operators.begin(), operators.end(),
                     [&](const QString& a, const QString& b) { return names[a] < names[b]; });

    ItemDetailView view = itemHeadline(item.itemName, item, QStringLiteral("%1 op.").arg(operators.size()));
    // With weeks but no operator records, only the headline is returned, without the week totals.
    if (operators.isEmpty() || weekSet.empty())
        return view;
    GridView grid;
    grid.weeks = QList<qint64>(weekSet.begin(), weekSet.end());
    grid.rows.append(weekHeaderRow(grid.weeks));
    for (const QString& id : operators) {
        grid.rowKeys.append(id);
        QStringList statuses;
        // Kept aside because bodyRow needs the statuses of the whole row, which are complete only
        // after the loop over the weeks.
        QList<GridCell> weekCells;
        Figures sum{0.0, item.unit, 0};
        for (const qint64 week : grid.weeks) {
            // Both pointers are set together or null together, so testing record also covers
            // inWeek.
            const auto [record, inWeek] = cells.value({id, week}, {nullptr, nullptr});
            if (!record) {
                weekCells.append(GridCell());
                continue;
            }
            weekCells.append(weekCell(*record, record->status, selection.isChosen(id, week),
                                      weekExplanation(*record, inWeek->stats)));
            statuses.append(record->status);
            // In the item's unit: grams and kilograms are converted, never added as one.
            sum.quantity += quantityInUnit(record->quantity, record->unit, item.unit);
            sum.visitCount += record->visitCount;
        }
        GridRow row = bodyRow(names[id], selection.rowKey == id, statuses);
        row.cells.append(weekCells);
        row.cells.append(GridCell(formatQuantityString(sum.unit, sum.quantity), CellWeight::DemiBold));
        row.cells.append(GridCell(QString::number(sum.visitCount), CellWeight::DemiBold));
        grid.rows.append(row);
    }
    // The server's week totals, not sums of the cells.
    QList<GridCell> weekTotals;
    for (const qint64 number : grid.weeks) {
        // Used without a null check: each number in grid.weeks was taken from item.weeks, so the
        // search finds an entry.
        const auto* week =
            firstWhere(item.weeks, [&](const WeekOperatorBreakdown& w) { return w.week == number; });
        weekTotals.append(GridCell(formatQuantityString(week->unit, week->quantity)));
    }
    grid.rows.append(weekTotalsRow(weekTotals, item));
    view.grid = std::move(grid);
    if (selection.rowKey && selection.week)
        view.drillDown = machinesDrillDown(item, *selection.rowKey, *selection.week);
    return view;
}

} // namespace tessaro
