/*
 * Makes the texts, rows and cells that the breakdown views are assembled from. The functions keep
 * no state: each turns figures and statuses into a finished piece, with words taken from the
 * current localizations at the time of the call. The header and totals rows share one layout,
 * label, weeks, quantity, visits, and a caller filling a body row has to append its cells in that
 * order. A status goes into a cell or a marker only when it is critical or elevated.
 */
#include "app/presentation/detail_view.h"

#include "app/domain/models/anomaly_status.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/l10n/app_localizations.h"

namespace tessaro {

QString detailSummary(const Figures& item, const QString& countText) {
    const auto& l = AppLocalizations::of();
    const QuantityText average = formatAvgPerVisit(item.visitCount, item.unit, item.quantity);
    // The strings go in together after the count, so a "%1" inside countText stays plain text.
    return QStringLiteral("%1 %2 · %3 %4 %5 · %6")
        .arg(item.visitCount)
        .arg(l.visits().toLower(), l.avgPerVisit(), average.first, average.second, countText);
}

// The status is blank unless there is an anomaly; the two empty optionals are for the caller to
// fill.
ItemDetailView itemHeadline(const QString& name, const StatusFigures& item, const QString& countText) {
    return {name,
            item.hasAnomaly() ? item.status : QString(),
            formatQuantityString(item.unit, item.quantity),
            detailSummary(item, countText),
            std::nullopt,
            std::nullopt};
}

GridRow weekHeaderRow(const QList<qint64>& weeks) {
    const auto& l = AppLocalizations::of();
    GridRow row{GridRowKind::Header, {GridCell(QString(), CellWeight::Bold)}, false, {}};
    for (const qint64 week : weeks)
        row.cells.append(GridCell(l.weekLabelPrefix() + QString::number(week), CellWeight::Bold));
    row.cells.append(GridCell(l.total(), CellWeight::Bold));
    row.cells.append(GridCell(l.visits(), CellWeight::Bold));
    return row;
}

// The cells are taken by value because their weight is overwritten with bold, whatever the caller
// gave them, before they are moved into the row.
GridRow weekTotalsRow(QList<GridCell> weekCells, const Figures& month) {
    GridRow row{GridRowKind::Totals, {GridCell(AppLocalizations::of().total(), CellWeight::Bold)}, false, {}};
    for (GridCell& cell : weekCells) {
        cell.weight = CellWeight::Bold;
        row.cells.append(std::move(cell));
    }
    row.cells.append(GridCell(formatQuantityString(month.unit, month.quantity), CellWeight::Bold));
    row.cells.append(GridCell(QString::number(month.visitCount), CellWeight::Bold));
    return row;
}

// Critical ends the search, while elevated is only kept until something stronger turns up:
// elevated, then critical, gives critical. With neither, the marker stays empty. Only the label is
// made here.
GridRow bodyRow(const QString& label, bool chosen, const QStringList& statuses) {
    GridRow row{GridRowKind::Body, {GridCell(label, CellWeight::DemiBold)}, chosen, {}};
    for (const QString& status : statuses) {
        if (isCriticalStatus(status)) {
            row.marker = status;
            break;
        }
        if (isElevatedStatus(status))
            row.marker = status;
    }
    return row;
}

// Clickable whatever the figures or status are, which makes the cell a stop for the keyboard in
// GridTable. The explanation is dropped when the status is no anomaly.
GridCell weekCell(const Figures& figures, const QString& status, bool chosen, const QString& explanation) {
    GridCell cell(formatQuantityString(figures.unit, figures.quantity));
    cell.clickable = true;
    cell.chosen = chosen;
    if (isCriticalStatus(status) || isElevatedStatus(status)) {
        cell.status = status;
        cell.toolTip = explanation;
        if (!chosen)
            cell.weight = CellWeight::DemiBold;
    }
    // Bold for a chosen cell regardless of status; a chosen anomaly still keeps its status and
    // tooltip.
    if (chosen)
        cell.weight = CellWeight::Bold;
    return cell;
}

QString weekExplanation(const Figures& figures, const std::optional<ConsumptionStats>& stats) {
    // The visit count is a divisor below, so zero has to leave here; at least one of the three
    // statistics must be there as well.
    if (!stats || figures.visitCount < 1 ||
        (!stats->meanPerVisit && !stats->medianPerVisit && !stats->stdDev))
        return {};
    const auto& l = AppLocalizations::of();
    const double perVisit = figures.quantity / double(figures.visitCount);
    // unitText may differ from the unit of the figures: 1200 g per visit is shown in kilograms,
    // and a mean of 900 g is then converted to 0.9 to stand beside it.
    const auto [value, unitText] = formatQuantityWithUnit(figures.unit, perVisit);
    // The statistics in the unit the figure is shown in (kilograms once it reaches 1000 g).
    const auto shown = [&](double q) { return quantityValueText(quantityInUnit(q, figures.unit, unitText)); };
    QStringList parts{QStringLiteral("%1 %2/vis").arg(value, unitText)};
    if (stats->meanPerVisit)
        parts.append(l.mean() + QLatin1Char(' ') + shown(*stats->meanPerVisit));
    if (stats->medianPerVisit)
        parts.append(l.median() + QLatin1Char(' ') + shown(*stats->medianPerVisit));
    // A deviation of zero would divide by zero. Both sides are still in the figures' own unit, so
    // no conversion is needed: 38 against a mean of 22 with a deviation of 6 gives 16 / 6, about
    // +2.67. A negative result brings its own sign.
    if (stats->meanPerVisit && stats->stdDev && *stats->stdDev > 0) {
        const double deviations = (perVisit - *stats->meanPerVisit) / *stats->stdDev;
        parts.append((deviations >= 0 ? QStringLiteral("+") : QString()) + quantityValueText(deviations) +
                     QStringLiteral(" σ"));
    }
    return parts.join(QStringLiteral(" · "));
}

QString drillDownTitle(const QString& name, qint64 week) {
    // One arg() call: a name holding "%1" must not take the week.
    return QStringLiteral("%1 · %2%3")
        .arg(name, AppLocalizations::of().weekLabelPrefix(), QString::number(week));
}

QString drillDownSubtitle(const Figures& figures, qsizetype machines) {
    return QStringLiteral("%1 · %2 mach. · %3 %4")
        .arg(formatQuantityString(figures.unit, figures.quantity), QString::number(machines),
             QString::number(figures.visitCount), AppLocalizations::of().visits().toLower());
}

// The name comes from the caller, since the views label machines differently; the status is blank
// unless the machine has an anomaly.
MachineCard machineCard(const MachineDetail& machine, QString name) {
    return {machine.hasAnomaly() ? machine.status : QString(),
            std::move(name),
            machine.clientName + QStringLiteral(" · ") + machine.locationName,
            formatQuantityString(machine.unit, machine.quantity),
            machine.visitCount,
            machine.days};
}

// The statistics pass through whole or not at all; an elevated threshold of 0 or less means no
// legend.
std::optional<ConsumptionStats> shownLegend(const std::optional<ConsumptionStats>& stats) {
    if (stats && stats->thresholdElevated > 0)
        return stats;
    return std::nullopt;
}

} // namespace tessaro
