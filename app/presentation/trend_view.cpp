/*
 * Turns an ingredient's trend into display text: trendView builds the full detail of one
 * ingredient, trendEntries a short entry for each in a list. Both take the last element of months
 * as the month shown and get their forecast from the whole series through forecastFor, so the two
 * agree. Quantities are optional throughout, and a missing one is kept apart from a real zero.
 */
#include "app/presentation/trend_view.h"

#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/detail_view.h"
#include "app/presentation/l10n/app_localizations.h"
#include "app/presentation/month_change.h"

#include <cmath>

namespace tessaro {

namespace {

constexpr int kShown = 12;

// Smoothing leaves the switch and shares the final return, so the function returns a text for
// whatever value it is given.
QString methodText(ForecastMethod method) {
    const auto& l = AppLocalizations::of();
    switch (method) {
    case ForecastMethod::RecentMean:
        return l.methodRecentMean();
    case ForecastMethod::SeasonalTrend:
        return l.methodSeasonalTrend();
    case ForecastMethod::Smoothing:
        break;
    }
    return l.methodSmoothing();
}

} // namespace

TrendView trendView(const IngredientTrend& trend) {
    const auto& l = AppLocalizations::of();
    TrendView view;
    view.name = trend.itemName;
    const qsizetype count = trend.months.size();
    // Everything below needs at least one month, beginning with months.last(); an empty trend
    // yields only its name.
    if (count == 0)
        return view;
    const TrendMonth& shown = trend.months.last();
    view.total = shown.quantity ? formatQuantityString(trend.unit, *shown.quantity) : kNoFigure;

    // Against the same month a year before, and against the mean of the twelve months shown.
    QStringList changes;
    // The year before is found by position, not by date: the last month is at count - 1, so with
    // 13 months count - 13 is index 0. This holds only if months are consecutive, with a missing
    // month kept as an element without a quantity.
    if (count > 12 && shown.quantity) {
        const TrendMonth& yearBefore = trend.months[count - 13];
        if (yearBefore.quantity && *yearBefore.quantity > 0)
            changes.append(
                l.versus(monthYearText(yearBefore.year, yearBefore.month)) + u' ' +
                monthChangeText(100.0 * (*shown.quantity - *yearBefore.quantity) / *yearBefore.quantity));
    }
    // Only months with a quantity are counted, the month shown among them. Quantities of 10, 20
    // and 30 with the other months missing give a mean of 20, not 5, and the last month reads as
    // 50 % above it.
    double sum = 0.0;
    int present = 0;
    for (qsizetype i = std::max<qsizetype>(0, count - kShown); i < count; ++i)
        if (trend.months[i].quantity) {
            sum += *trend.months[i].quantity;
            ++present;
        }
    // A sum of 0 would make the mean a zero divisor, so the comparison is left out.
    if (shown.quantity && present > 0 && sum > 0)
        changes.append(l.versus(l.twelveMonthMean()) + u' ' +
                       monthChangeText(100.0 * (*shown.quantity - sum / present) / (sum / present)));
    view.changes = changes.join(QStringLiteral(" · "));

    const auto forecast = forecastFor(seriesOf(trend));
    // typicalError is a fraction, so 0.094 is shown as 9. The cap is applied before rounding,
    // which keeps a huge error within the range of int.
    if (const auto* next = std::get_if<Forecast>(&forecast)) {
        // A typical error past the largest change said is no better said in figures.
        view.forecast = l.forecastLine(
            formatQuantityString(trend.unit, next->value),
            int(std::lround(std::min(100.0 * next->error.typicalError, double(kLargestChange)))));
        view.method = l.forecastMethodLine(methodText(next->method), next->error.months);
    } else {
        view.forecast = std::get<NoForecast>(forecast) == NoForecast::TooFewMonths
                            ? l.noForecastTooFewMonths()
                            : l.noForecastUntested();
    }

    view.table.append(
        GridRow{GridRowKind::Header,
                {GridCell(l.month(), CellWeight::Bold), GridCell(l.quantity(), CellWeight::Bold),
                 GridCell(l.visits(), CellWeight::Bold)},
                false,
                {}});
    // Starts at 0 when there are fewer than twelve months: with 5, count - kShown would be -7.
    for (qsizetype i = std::max<qsizetype>(0, count - kShown); i < count; ++i) {
        const TrendMonth& month = trend.months[i];
        const bool isShown = i == count - 1;
        TrendBar bar{shortMonthText(month.month), month.quantity,
                     month.quantity ? formatQuantityString(trend.unit, *month.quantity) : QString(),
                     month.apart, isShown};
        view.bars.append(bar);
        // The table starts from the bar's text, but a figure in another unit replaces it here; the
        // bar itself, already appended, is unaffected.
        QString quantity = bar.text;
        if (!month.apart.isEmpty())
            quantity = month.apart + QStringLiteral(" (") + l.inAnotherUnit() + u')';
        GridRow row = bodyRow(monthYearText(month.year, month.month), isShown, {});
        row.cells.append(GridCell(quantity));
        row.cells.append(GridCell(month.quantity ? QString::number(month.visits) : QString()));
        view.table.append(row);
    }
    return view;
}

QList<IngredientEntry> trendEntries(const QList<IngredientTrend>& trends) {
    QList<IngredientEntry> entries;
    for (const IngredientTrend& trend : trends) {
        const TrendMonth shown = trend.months.isEmpty() ? TrendMonth{} : trend.months.last();
        // A missing month is entered as 0.0, so the last value, true without a quantity, is what
        // tells it from a month of real zero.
        IngredientEntry entry{trend.itemName, Figures{shown.quantity.value_or(0.0), trend.unit, shown.visits},
                              kStatusNormal, QString(), !shown.quantity};
        // An ingredient without a forecast is still listed, just without the estimate after it.
        if (const auto forecast = forecastFor(seriesOf(trend)); std::holds_alternative<Forecast>(forecast))
            entry.ending = QStringLiteral(" · ≈ ") +
                           formatQuantityString(trend.unit, std::get<Forecast>(forecast).value);
        entries.append(entry);
    }
    return entries;
}

} // namespace tessaro
