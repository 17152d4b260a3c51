/*
 * Turns the months of a run, given oldest first, into one trend for each ingredient, with a point
 * for every month. A first pass settles each ingredient's unit, and a second adds up its entries
 * month by month in that unit. seriesOf() then strips a trend to its quantities.
 */
#include "app/domain/analyses/trend_series.h"

#include "app/domain/utils/quantity_formatter.h"

#include <QMap>

#include <algorithm>

namespace tessaro {

namespace {

bool isMass(const std::optional<QString>& unit) {
    return unit &&
           (unit->compare(u"g", Qt::CaseInsensitive) == 0 || unit->compare(u"kg", Qt::CaseInsensitive) == 0);
}

// Grams and kilograms are one family, counted in grams; any other unit is its own.
std::optional<QString> familyOf(const std::optional<QString>& unit) {
    // Other units are compared as written, so ml and ML are two families.
    return isMass(unit) ? std::optional<QString>(QStringLiteral("g")) : unit;
}

} // namespace

QList<IngredientTrend> ingredientTrends(const QList<TrendsLoader::Month>& months) {
    // Each ingredient's unit: that of the latest month that lists it.
    QMap<QString, std::optional<QString>> units;
    // Goes from the newest month back, so the first unit found for a name stays. QMap sorts by
    // name, which gives the trends their order.
    for (auto month = months.crbegin(); month != months.crend(); ++month)
        if (const MonthlyBreakdown* breakdown = month->breakdown())
            for (const ItemTotal& total : breakdown->totals)
                if (!units.contains(total.itemName))
                    units.insert(total.itemName, familyOf(total.unit));
    QList<IngredientTrend> trends;
    for (auto unit = units.cbegin(); unit != units.cend(); ++unit) {
        IngredientTrend trend{unit.key(), unit.value(), {}};
        bool seen = false;
        for (const TrendsLoader::Month& month : months) {
            TrendMonth point{month.year, month.month, std::nullopt, 0, {}};
            if (const MonthlyBreakdown* breakdown = month.breakdown()) {
                const bool listed =
                    std::any_of(breakdown->totals.begin(), breakdown->totals.end(),
                                [&](const ItemTotal& total) { return total.itemName == trend.itemName; });
                // Unlisted, 200 g, failed, unlisted comes out as none, 200, none, 0: a gap does
                // not undo seen.
                seen = seen || listed;
                // A month that came without the ingredient had none of it, once it has appeared; before
                // that it has no figures yet.
                if (seen)
                    point.quantity = 0.0;
                // Entries of the same name add up: 500 g and 1.5 kg give 2000.
                for (const ItemTotal& total : breakdown->totals) {
                    if (total.itemName != trend.itemName)
                        continue;
                    if (familyOf(total.unit) != trend.unit) {
                        point.quantity.reset();
                        point.apart = formatQuantityString(total.unit, total.quantity);
                        // Leaving the loop is needed: quantity is empty now, and adding a later
                        // entry to it would be undefined.
                        break;
                    }
                    *point.quantity += isMass(total.unit)
                                           ? quantityInUnit(total.quantity, total.unit, trend.unit)
                                           : total.quantity;
                    point.visits += total.visitCount;
                }
            }
            trend.months.append(point);
        }
        trends.append(trend);
    }
    return trends;
}

MonthSeries seriesOf(const IngredientTrend& trend) {
    MonthSeries series;
    // Gaps are kept so that a position stands for a month: purchaseList() counts twelve back from
    // next month's index.
    for (const TrendMonth& month : trend.months)
        series.append(month.quantity);
    return series;
}

} // namespace tessaro
