/*
 * Turns a month of machine data and a selection into a view structure, without touching a widget.
 * machineTypeView finds the chosen item, sets its machine types as rows against the weeks that
 * occur in them, and closes with a row of totals. When the selection names both a row and a week,
 * machinesDrillDown adds the machines behind that cell.
 */
#include "app/interface/features/consumption/machine_type_detail.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/consumption/analysis_section.h"

#include <QMap>

#include <set>

namespace tessaro {

namespace {

// Looks up the type, then the week within it, and gives nothing if either is absent, so a
// selection that doesn't fit this item opens no machine list.
std::optional<DrillDownView> machinesDrillDown(const ItemMachineBreakdown& item, const QString& rowKey,
                                               qint64 weekNumber) {
    const auto type = std::find_if(item.machineTypes.begin(), item.machineTypes.end(),
                                   [&](const MachineTypeBreakdown& t) { return t.machineType == rowKey; });
    if (type == item.machineTypes.end())
        return std::nullopt;
    const auto week = std::find_if(type->weeks.begin(), type->weeks.end(),
                                   [&](const WeekMachineBreakdown& w) { return w.week == weekNumber; });
    if (week == type->weeks.end())
        return std::nullopt;
    DrillDownView view;
    view.title = drillDownTitle(rowKey, weekNumber);
    view.subtitle = drillDownSubtitle(*week, week->machines.size());
    view.legend = shownLegend(week->stats);
    view.legendUnit = week->unit;
    view.machineCount = week->machines.size();
    // Each card is formatted when it is asked for, not in advance. The index must lie from 0 to
    // machineCount - 1, as it is not checked here.
    view.machine = [machines = week->machines](qsizetype i) { // a shared copy: the month may go first
        const MachineDetail& m = machines[i];
        return MachineCard{m.hasAnomaly() ? m.status : QString(), m.serialNumber,
                           m.clientName + QStringLiteral(" · ") + m.locationName,
                           formatQuantityString(m.unit, m.quantity), m.visitCount};
    };
    return view;
}

} // namespace

// Gives NoIngredient without a choice and NoItem when the month lacks the chosen name. An item
// without weeks yields its headline figures with no grid and no drill-down.
DetailView machineTypeView(const MonthlyMachineBreakdown& month, const DetailSelection& selection) {
    if (!selection.itemName)
        return detail::NoIngredient{};
    const auto found =
        std::find_if(month.items.begin(), month.items.end(),
                     [&](const ItemMachineBreakdown& i) { return i.itemName == *selection.itemName; });
    if (found == month.items.end())
        return detail::NoItem{};
    const ItemMachineBreakdown& item = *found;
    ItemDetailView view{item.itemName,
                        item.hasAnomaly() ? item.status : QString(),
                        formatQuantityString(item.unit, item.quantity),
                        detailSummary(item, typeCountText(item.machineTypes.size())),
                        std::nullopt,
                        std::nullopt};

    // Week columns merged by number across types; the last entry of a (type, week) pair wins.
    std::set<qint64> weekSet;
    // The pointers lead into the month passed in, so this map must not outlive the call.
    QMap<std::pair<QString, qint64>, const WeekMachineBreakdown*> cells;
    for (const MachineTypeBreakdown& type : item.machineTypes)
        for (const WeekMachineBreakdown& week : type.weeks) {
            weekSet.insert(week.week);
            cells.insert({type.machineType, week.week}, &week);
        }
    if (weekSet.empty())
        return view;
    GridView grid;
    // The set yields each week once in ascending order: a type with weeks 18 and 20 and another
    // with 19 and 20 give the columns 18, 19, 20.
    grid.weeks = QList<qint64>(weekSet.begin(), weekSet.end());
    grid.rows.append(weekHeaderRow(grid.weeks));
    for (const MachineTypeBreakdown& type : item.machineTypes) {
        // The keys grow in step with the body rows. The header has no key, so key 0 belongs to
        // grid row 1.
        grid.rowKeys.append(type.machineType);
        QStringList statuses;
        for (const WeekMachineBreakdown& week : type.weeks)
            statuses.append(week.status);
        GridRow row = bodyRow(type.machineType, selection.rowKey == type.machineType, statuses);
        for (const qint64 week : grid.weeks) {
            const WeekMachineBreakdown* entry = cells.value({type.machineType, week}, nullptr);
            // A week the type lacks gets an empty cell, which keeps the later cells under their
            // own week.
            row.cells.append(entry
                                 ? weekCell(*entry, entry->status, selection.isChosen(type.machineType, week))
                                 : GridCell());
        }
        row.cells.append(GridCell(formatQuantityString(type.unit, type.quantity), QFont::DemiBold));
        row.cells.append(GridCell(QString::number(type.visitCount), QFont::DemiBold));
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
                // Types may be measured in different units: with an item in grams, 2 kg and 300 g
                // make 2300 g.
                quantity += quantityInUnit(entry->quantity, entry->unit, item.unit);
            }
        weekTotals.append(GridCell(visits == 0 ? QString() : formatQuantityString(item.unit, quantity)));
    }
    grid.rows.append(weekTotalsRow(weekTotals, item));
    view.grid = std::move(grid);
    // A row key without a week only marks its row above; the machines need both.
    if (selection.rowKey && selection.week)
        view.drillDown = machinesDrillDown(item, *selection.rowKey, *selection.week);
    return view;
}

} // namespace tessaro
