/*
 * Builds the consumption detail of one ingredient in a single pass from the month's data. The
 * headline comes from the month's totals, the weekday rows from the days' entries and the last row
 * from the weeks' own totals. Each row ends up with a label, one cell per week, a quantity and a
 * visit count, so five weeks give eight columns. Sums are kept in the month entry's unit, while
 * single cells keep their own.
 */
#include "app/presentation/consumption_detail.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/iso8601.h"

#include <QMap>

namespace tessaro {

namespace {

// The pointer leads into the list given, so it is good only while the month stays unchanged; null
// when the name is not listed.
const ItemTotal* firstNamed(const QList<ItemTotal>& totals, const QString& name) {
    return firstWhere(totals, [&](const ItemTotal& total) { return total.itemName == name; });
}

} // namespace

DetailView consumptionView(const MonthlyBreakdown& month, const DetailSelection& selection) {
    if (!selection.itemName)
        return detail::NoIngredient{};
    const QString& name = *selection.itemName;
    const auto& l = AppLocalizations::of();
    const ItemTotal* monthEntry = firstNamed(month.totals, name);
    const Figures figures = monthEntry ? Figures(*monthEntry) : Figures{0.0, std::nullopt, 0};
    ItemDetailView view{name,      QString(),    formatQuantityString(figures.unit, figures.quantity),
                        QString(), std::nullopt, std::nullopt};
    const QuantityText average = formatAvgPerVisit(figures.visitCount, figures.unit, figures.quantity);
    // The count is filled in first, so the four strings of the next call land in %2 to %5.
    view.summary = QStringLiteral("%1 %2 · %3 %4 %5")
                       .arg(figures.visitCount)
                       .arg(l.visits().toLower(), l.avgPerVisit(), average.first, average.second);
    // Without weeks the view keeps its headline but no grid.
    if (month.weeks.isEmpty())
        return view;

    // (week position, day of the week) → the day's entry; a later day of the same week and
    // weekday replaces an earlier one.
    QMap<std::pair<int, int>, const ItemTotal*> days;
    // Keyed by the week's position in the list, not its number, to match the columns: Wednesday of
    // the third week is {2, 3}.
    for (int p = 0; p < month.weeks.size(); ++p)
        for (const DayBreakdown& day : month.weeks[p].days) {
            const ItemTotal* entry = firstNamed(day.totals, name);
            // Entries without a positive quantity leave their cell blank and do not replace an
            // earlier entry of the same weekday.
            if (!entry || !(entry->quantity > 0))
                continue;
            // A day whose date cannot be parsed has no weekday and is left out of the rows; the
            // totals row, read from the weeks, is unaffected.
            if (const auto date = platform::parseIso8601(day.date))
                days.insert({p, date->date().dayOfWeek()}, entry);
        }

    GridView grid;
    for (const WeekBreakdown& week : month.weeks)
        grid.weeks.append(week.week);
    grid.rows.append(weekHeaderRow(grid.weeks));
    const QString dayNames[] = {l.dayMon(), l.dayTue(), l.dayWed(), l.dayThu(),
                                l.dayFri(), l.daySat(), l.daySun()};
    // Qt counts weekdays from 1 for Monday to 7 for Sunday, hence d - 1 into the names.
    for (int d = 1; d <= 7; ++d) {
        GridRow row = bodyRow(dayNames[d - 1], false, {});
        Figures sum{0.0, figures.unit, 0};
        for (int p = 0; p < month.weeks.size(); ++p) {
            const ItemTotal* entry = days.value({p, d}, nullptr);
            row.cells.append(
                GridCell(entry ? formatQuantityString(entry->unit, entry->quantity) : QString()));
            // Summed in the month's unit: a day in kilograms among days in grams is converted.
            if (entry) {
                sum.visitCount += entry->visitCount;
                sum.quantity += quantityInUnit(entry->quantity, entry->unit, figures.unit);
            }
        }
        // A weekday without visits shows two blanks instead of zeros.
        const bool counted = sum.visitCount >= 1;
        row.cells.append(GridCell(counted ? formatQuantityString(sum.unit, sum.quantity) : QString(),
                                  CellWeight::DemiBold));
        row.cells.append(
            GridCell(counted ? QString::number(sum.visitCount) : QString(), CellWeight::DemiBold));
        grid.rows.append(row);
    }
    // Each week's own total; the month's figures are the sum of the weeks, in the month's unit.
    QList<GridCell> weekCells;
    // Adds up the weeks' entries rather than the weekday rows, which hold one entry per week and
    // weekday at most.
    Figures weeks{0.0, figures.unit, 0};
    for (const WeekBreakdown& week : month.weeks) {
        const ItemTotal* entry = firstNamed(week.totals, name);
        weekCells.append(GridCell(entry ? formatQuantityString(entry->unit, entry->quantity) : QString()));
        if (entry) {
            weeks.quantity += quantityInUnit(entry->quantity, entry->unit, figures.unit);
            weeks.visitCount += entry->visitCount;
        }
    }
    grid.rows.append(weekTotalsRow(weekCells, weeks));
    view.grid = std::move(grid);
    return view;
}

} // namespace tessaro
