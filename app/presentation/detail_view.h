#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "app/presentation/grid_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace tessaro {

// The section's selection as a detail panel reads it.
struct DetailSelection {
    std::optional<QString> itemName;
    std::optional<QString> rowKey;
    std::optional<qint64> week;

    bool isChosen(const QString& key, qint64 weekNumber) const { return rowKey == key && week == weekNumber; }
};

// One machine of a drill-down as its card reads.
struct MachineCard {
    QString status; // its dots, when an anomaly
    QString name;
    QString place;
    QString quantity;
    qint64 visitCount = 0;
    QList<MachineDay> days;
};

// The machines behind the chosen cell. The cards are made only for those in sight, so a week of
// thousands of machines opens within a frame.
struct DrillDownView {
    QString title;
    QString subtitle;
    std::optional<ConsumptionStats> legend; // only when the elevated threshold is above 0
    std::optional<QString> legendUnit;
    QString explanation; // the week against its statistics; empty without them
    qsizetype machineCount = 0;
    std::function<MachineCard(qsizetype)> machine;
};

// The grid of rows by week, with what each body row and week column stands for.
struct GridView {
    QList<GridRow> rows; // header, one per row key, totals
    QList<QString> rowKeys;
    QList<qint64> weeks;
};

// A chosen ingredient found in the month: its figures, the grid (none: the body says there is no
// data) and the drill-down (none: nothing under the grid).
struct ItemDetailView {
    QString name;
    QString status;
    QString total;
    QString summary;
    std::optional<GridView> grid;
    std::optional<DrillDownView> drillDown;
};

namespace detail {
struct NoIngredient {};
struct NoItem {};
} // namespace detail
using DetailView = std::variant<detail::NoIngredient, detail::NoItem, ItemDetailView>;

// The pieces both breakdown panels build their views from.

// "12 visits · avg/vis 2.5 kg · " followed by the count text.
QString detailSummary(const Figures& item, const QString& countText);
// An item's headline and summary, without grid or drill-down yet.
ItemDetailView itemHeadline(const QString& name, const StatusFigures& item, const QString& countText);
// The header row: an empty label, "W5"… (French "S5"…), "Total", "Visits".
GridRow weekHeaderRow(const QList<qint64>& weeks);
// The totals row: "Total", the cells given, then the month's quantity and visits.
GridRow weekTotalsRow(QList<GridCell> weekCells, const Figures& month);
// A body row's label, the chosen row or not, marked by the strongest status given.
GridRow bodyRow(const QString& label, bool chosen, const QStringList& statuses);
// A filled week cell: bold when chosen, else semi-bold for an anomaly (its status colours it when
// painted), which also carries the explanation as its tooltip.
GridCell weekCell(const Figures& figures, const QString& status, bool chosen,
                  const QString& explanation = {});
// Why a week stands out: its quantity per visit against the week's statistics, "38 g/vis · mean 22
// · median 20 · +2.7 σ" (the statistics in the unit the first figure is shown in). Empty without
// statistics or visits.
QString weekExplanation(const Figures& figures, const std::optional<ConsumptionStats>& stats);
// "Espresso Pro · W7" (French "S7").
QString drillDownTitle(const QString& name, qint64 week);
// "4.2 kg · 3 mach. · 7 visits".
QString drillDownSubtitle(const Figures& figures, qsizetype machines);
// The thresholds a drill-down shows: only when the elevated one is above 0.
std::optional<ConsumptionStats> shownLegend(const std::optional<ConsumptionStats>& stats);
// A machine's card, named by the first line given.
MachineCard machineCard(const MachineDetail& machine, QString name);

// The first entry of a list that matches, or none.
template <typename Entry, typename Match>
const Entry* firstWhere(const QList<Entry>& list, Match match) {
    for (const Entry& entry : list)
        if (match(entry))
            return &entry;
    return nullptr;
}

// The first item of the chosen name, or why there is none to show.
template <typename Item>
std::variant<const Item*, DetailView> chosenItem(const QList<Item>& items, const DetailSelection& selection) {
    if (!selection.itemName)
        return DetailView(detail::NoIngredient{});
    if (const Item* item =
            firstWhere(items, [&](const Item& i) { return i.itemName == *selection.itemName; }))
        return item;
    return DetailView(detail::NoItem{});
}

// The machines of a chosen row in a week: "<row name> · W<week>", the figures of the row's week,
// the week's thresholds, and a card per machine (the first line named by `name`).
template <typename Machine, typename Name>
DrillDownView machinesView(const QString& rowName, qint64 week, const Figures& figures,
                           const std::optional<ConsumptionStats>& stats,
                           const std::optional<QString>& statsUnit, const QList<Machine>& machines,
                           Name name) {
    DrillDownView view;
    view.title = drillDownTitle(rowName, week);
    view.subtitle = drillDownSubtitle(figures, machines.size());
    view.legend = shownLegend(stats);
    view.legendUnit = statsUnit;
    view.explanation = weekExplanation(figures, stats);
    view.machineCount = machines.size();
    // A shared copy of the list: the month may go before the panel does.
    view.machine = [machines, name](qsizetype i) { return machineCard(machines[i], name(machines[i])); };
    return view;
}

} // namespace tessaro
