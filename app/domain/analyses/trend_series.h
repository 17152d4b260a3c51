#pragma once

#include "app/domain/analyses/forecast.h"
#include "app/domain/analyses/month_range_loader.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaro {

// One month of an ingredient's trend.
struct TrendMonth {
    int year = 0;
    int month = 0;
    // In the trend's unit (grams for grams and kilograms); none when the month is missing, has no
    // entry of the ingredient, or counts it in another unit.
    std::optional<double> quantity;
    qint64 visits = 0;
    // The month's own figure when it is in another unit ("300 ml"): shown apart, never added.
    QString apart;
};

// An ingredient's months, oldest first, the last one the month shown.
struct IngredientTrend {
    QString itemName;
    std::optional<QString> unit; // "g" for grams and kilograms, else the unit of the month shown
    QList<TrendMonth> months;
};

// Every ingredient of the months that arrived, each in the unit of its latest month, by name.
QList<IngredientTrend> ingredientTrends(const QList<TrendsLoader::Month>& months);

// The quantities of a trend as a forecast reads them.
MonthSeries seriesOf(const IngredientTrend& trend);

} // namespace tessaro
