#include "app/presentation/watch_view.h"

#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/detail_view.h"
#include "app/presentation/l10n/app_localizations.h"

#include <QStringList>

namespace tessaro {

namespace {

QString joinedParts(const QStringList& parts) {
    QStringList given;
    for (const QString& part : parts)
        if (!part.isEmpty())
            given.append(part);
    return given.join(QStringLiteral(" · "));
}

} // namespace

WatchRow watchRow(const WatchEntry& entry) {
    const auto& l = AppLocalizations::of();
    WatchRow row;
    const WatchPlace& place = entry.place();
    row.title = joinedParts({entry.serialNumber(), entry.itemName()});
    row.place = joinedParts({place.machineType, place.clientName, place.locationName});
    row.flags = l.watchFlags(entry.criticalWeeks, entry.elevatedWeeks, entry.flaggedMonths);
    if (entry.hasThresholds)
        row.above = l.watchAbove(formatQuantityString(place.unit, entry.quantityAbove));
    row.reason = joinedParts({row.flags, row.above});
    row.status = entry.criticalWeeks > 0 ? QStringLiteral("critical") : QStringLiteral("elevated");
    return row;
}

WatchDetailView watchDetail(const WatchEntry& entry) {
    const auto& l = AppLocalizations::of();
    WatchDetailView view;
    view.row = watchRow(entry);
    // Short, so that six months' names keep their room beside four figures; its tooltip says it whole.
    GridCell aboveHeading(l.aboveThresholdHeading(), CellWeight::Bold);
    aboveHeading.toolTip = l.aboveThreshold();
    view.table.append(GridRow{
        GridRowKind::Header,
        {GridCell(l.month(), CellWeight::Bold), GridCell(l.criticalWeeks(), CellWeight::Bold),
         GridCell(l.elevatedWeeks(), CellWeight::Bold), aboveHeading, GridCell(l.visits(), CellWeight::Bold)},
        false,
        {}});
    for (qsizetype i = 0; i < entry.monthCount(); ++i) {
        const WatchedMonth month = entry.month(i);
        const bool isShown = i == entry.monthCount() - 1;
        const WatchLine* line = month.line;
        const int flagged = line ? line->flaggedWeeks() : 0;
        view.bars.append(TrendBar{shortMonthText(month.month),
                                  month.arrived ? std::optional<double>(flagged) : std::nullopt,
                                  month.arrived ? l.weekCount(flagged) : QString(), QString(), isShown});
        // "Dec 2024": six of them beside four figures, in the narrowest window. No status marks
        // before it: the critical and elevated columns say the month's status in figures.
        GridRow row = bodyRow(shortMonthText(month.month) + u' ' + QString::number(month.year), isShown, {});
        if (!month.arrived) {
            for (int column = 0; column < 4; ++column)
                row.cells.append(GridCell(kNoFigure));
        } else {
            GridCell critical(QString::number(line ? line->criticalWeeks : 0));
            if (line && line->criticalWeeks > 0)
                critical.status = QStringLiteral("critical");
            GridCell elevated(QString::number(line ? line->elevatedWeeks : 0));
            if (line && line->elevatedWeeks > 0)
                elevated.status = QStringLiteral("elevated");
            row.cells.append(critical);
            row.cells.append(elevated);
            // A month that does not flag the machine keeps none of its figures.
            row.cells.append(GridCell(line && line->hasThresholds
                                          ? formatQuantityString(month.place().unit, line->quantityAbove)
                                          : kNoFigure));
            row.cells.append(GridCell(line ? QString::number(line->visitCount) : kNoFigure));
        }
        view.table.append(row);
    }

    // The days of the latest month that flags it, a later entry of a date replacing an earlier one.
    const WatchedMonth latest = entry.latest();
    view.daysTitle = l.daysOf(monthYearText(latest.year, latest.month));
    for (const WatchDay& day : latest.lines->daysOf(*latest.line))
        view.days.append(TrendBar{QString::number(day.date.day()), day.quantity,
                                  formatQuantityString(latest.place().unit, day.quantity), QString(), false});
    return view;
}

} // namespace tessaro
