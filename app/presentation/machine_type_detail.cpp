/*
 * Turns one ingredient's month, nested as machine types that each hold weeks, into a headline, a
 * grid and, for a selected cell, a list of machines. The entries are first indexed by (machine
 * type, week); the body rows and the week totals then both read that index, so they agree on which
 * entry counts. The drill-down goes back to the item itself instead of the grid. When no item can
 * be chosen, the view that chosenItem supplies is returned as it is.
 */
#include "app/presentation/machine_type_detail.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/ingredient_entries.h"

#include <QMap>

#include <set>

namespace tessaro {

namespace {

std::optional<DrillDownView> machinesDrillDown(const ItemMachineBreakdown& item, const QString& rowKey,
                                               qint64 weekNumber) {
    const auto* type =
        firstWhere(item.machineTypes, [&](const MachineTypeBreakdown& t) { return t.machineType == rowKey; });
    const auto* week =
        type ? firstWhere(type->weeks, [&](const WeekMachineBreakdown& w) { return w.week == weekNumber; })
             : nullptr;
    if (!week)
        return std::nullopt;
    return machinesView(rowKey, weekNumber, *week, week->stats, week->unit, week->machines,
                        [](const MachineDetail& m) { return m.serialNumber; });
}

} // namespace

DetailView machineTypeView(const MonthlyMachineBreakdown& month, const DetailSelection& selection) {
    const auto chosen = chosenItem(month.items, selection);
    if (const auto* none = std::get_if<DetailView>(&chosen))
        return *none;
    const ItemMachineBreakdown& item = *std::get<const ItemMachineBreakdown*>(chosen);
    ItemDetailView view = itemHeadline(item.itemName, item, typeCountText(item.machineTypes.size()));

    // Week columns merged by number across types; the last entry of a (type, week) pair wins.
    std::set<qint64> weekSet;
    // Holds pointers into month, not copies, so they are good only while month is alive and
    // unchanged.
    QMap<std::pair<QString, qint64>, const WeekMachineBreakdown*> cells;
    for (const MachineTypeBreakdown& type : item.machineTypes)
        for (const WeekMachineBreakdown& week : type.weeks) {
            weekSet.insert(week.week);
            cells.insert({type.machineType, week.week}, &week);
        }
    if (weekSet.empty())
        return view;
    GridView grid;
    grid.weeks = QList<qint64>(weekSet.begin(), weekSet.end());
    grid.rows.append(weekHeaderRow(grid.weeks));
    for (const MachineTypeBreakdown& type : item.machineTypes) {
        // One key for each body row and none for the header, so rowKeys[i] belongs to rows[i + 1].
        grid.rowKeys.append(type.machineType);
        QStringList statuses;
        for (const WeekMachineBreakdown& week : type.weeks)
            statuses.append(week.status);
        GridRow row = bodyRow(type.machineType, selection.rowKey == type.machineType, statuses);
        for (const qint64 week : grid.weeks) {
            // A week the type has no entry for still gets an empty cell; skipping it would shift
            // the later figures under the wrong week.
            const WeekMachineBreakdown* entry = cells.value({type.machineType, week}, nullptr);
            row.cells.append(entry
                                 ? weekCell(*entry, entry->status, selection.isChosen(type.machineType, week),
                                            weekExplanation(*entry, entry->stats))
                                 : GridCell());
        }
        // The month figures are the type's own, in its own unit, not sums of the cells to their
        // left.
        row.cells.append(GridCell(formatQuantityString(type.unit, type.quantity), CellWeight::DemiBold));
        row.cells.append(GridCell(QString::number(type.visitCount), CellWeight::DemiBold));
        grid.rows.append(row);
    }
    // A week's total adds up the cells above it, in the item's unit; empty without visits.
    QList<GridCell> weekTotals;
    for (const qint64 week : grid.weeks) {
        qint64 visits = 0;
        double quantity = 0.0;
        for (const MachineTypeBreakdown& type : item.machineTypes)
            if (const WeekMachineBreakdown* entry = cells.value({type.machineType, week}, nullptr)) {
                visits += entry->visitCount;
                quantity += quantityInUnit(entry->quantity, entry->unit, item.unit);
            }
        // Visits decide, not quantity: a week with visits but a quantity of 0 still shows its
        // figure.
        weekTotals.append(GridCell(visits == 0 ? QString() : formatQuantityString(item.unit, quantity)));
    }
    grid.rows.append(weekTotalsRow(weekTotals, item));
    view.grid = std::move(grid);
    // Both halves of the selection are needed; if they match no entry, the grid stays and the
    // drill-down is empty.
    if (selection.rowKey && selection.week)
        view.drillDown = machinesDrillDown(item, *selection.rowKey, *selection.week);
    return view;
}

} // namespace tessaro
