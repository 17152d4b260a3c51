/*
 * Turns ingredient trends into next month's purchase list and writes that list as CSV.
 * purchaseList() makes one line for each trend, with its category looked up through the reference
 * lists, its forecast and two past quantities to compare with, and sorts the lines.
 * writePurchaseList() then writes them in the order given, leaving a field empty where there is no
 * value.
 */
#include "app/domain/analyses/purchase_list.h"

#include "app/domain/services/csv_writer.h"

#include <algorithm>

namespace tessaro {

namespace {

// How the file names a method or the lack of one: the same words in every display language.
const char* methodName(const std::variant<Forecast, NoForecast>& forecast) {
    if (const auto* none = std::get_if<NoForecast>(&forecast))
        return *none == NoForecast::TooFewMonths ? "no forecast: fewer than 3 months"
                                                 : "no forecast: untested";
    switch (std::get<Forecast>(forecast).method) {
    case ForecastMethod::RecentMean:
        return "mean of the last 3 months";
    case ForecastMethod::SeasonalTrend:
        return "same month last year x trend";
    case ForecastMethod::Smoothing:
        break;
    }
    return "exponential smoothing";
}

// A missing value still takes up its field, or the columns after it would shift; empty also stays
// distinct from a quantity of 0.
void optionalQuantity(CsvWriter& csv, const std::optional<double>& value) {
    if (value)
        csv.quantity(*value);
    else
        csv.empty();
}

} // namespace

QList<PurchaseLine> purchaseList(const QList<IngredientTrend>& trends, const ReferenceLists& reference) {
    QHash<QString, QString> categoryNames;
    for (const Category& category : reference.categories)
        categoryNames.insert(category.categoryId, category.categoryName);
    QList<PurchaseLine> lines;
    for (const IngredientTrend& trend : trends) {
        const MonthSeries series = seriesOf(trend);
        // The index next month would have: with 24 months ending in March it is 24, and series[12]
        // is April of the year before. A series under 12 months has no such figure.
        const qsizetype next = series.size();
        // An ingredient unknown to the reference lists gives a default item and so an empty
        // category name.
        PurchaseLine line{categoryNames.value(reference.itemsByName.value(trend.itemName).categoryId),
                          trend.itemName,
                          trend.unit,
                          forecastFor(series),
                          series.isEmpty() ? std::nullopt : series.last(),
                          next >= 12 ? series[next - 12] : std::nullopt};
        lines.append(std::move(line));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const PurchaseLine& a, const PurchaseLine& b) {
        // An empty name would compare lowest and come first, so it is dealt with before the names
        // are compared.
        if (a.category.isEmpty() != b.category.isEmpty())
            return b.category.isEmpty();
        return a.category != b.category ? a.category < b.category : a.item < b.item;
    });
    return lines;
}

void writePurchaseList(const QList<PurchaseLine>& lines, CsvWriter& csv) {
    csv.titles({"Category", "Item", "Unit", "Forecast", "Typical Error %", "Method", "Last Month",
                "Same Month Last Year"});
    for (const PurchaseLine& line : lines) {
        csv.text(line.category);
        csv.text(line.item);
        csv.optionalText(line.unit);
        const auto* forecast = std::get_if<Forecast>(&line.forecast);
        optionalQuantity(csv, forecast ? std::optional<double>(forecast->value) : std::nullopt);
        // The error is held as a fraction: 0.12 is written as 12.
        optionalQuantity(csv, forecast ? std::optional<double>(100.0 * forecast->error.typicalError)
                                       : std::nullopt);
        csv.text(QString::fromLatin1(methodName(line.forecast)));
        optionalQuantity(csv, line.lastMonth);
        optionalQuantity(csv, line.sameMonthLastYear);
        csv.endRecord();
    }
}

} // namespace tessaro
