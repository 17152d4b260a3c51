#pragma once

#include "app/domain/analyses/trend_series.h"

#include <variant>

namespace tessaro {

class CsvWriter;

// Next month's need of one ingredient, as the purchase list holds it.
struct PurchaseLine {
    QString category; // its category's name; empty when it has none
    QString item;
    std::optional<QString> unit;
    std::variant<Forecast, NoForecast> forecast;
    std::optional<double> lastMonth;         // the month shown
    std::optional<double> sameMonthLastYear; // twelve months before next month
};

// Every ingredient of the trends, by category name then ingredient name (uncategorized last).
QList<PurchaseLine> purchaseList(const QList<IngredientTrend>& trends, const ReferenceLists& reference);

// The CSV file: one record per ingredient under English titles; quantities in the ingredient's
// unit, the typical error in percent; an ingredient without forecast says why in its method.
void writePurchaseList(const QList<PurchaseLine>& lines, CsvWriter& csv);

} // namespace tessaro
