#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tessaro {

// One ingredient's quantity month by month, oldest first, the last one the month shown; none
// where the month is missing (it failed, had no data, or was in another unit).
using MonthSeries = QList<std::optional<double>>;

// The ways next month's need is estimated, each readable in one line.
enum class ForecastMethod {
    RecentMean,    // the mean of the last three months
    SeasonalTrend, // the same month a year before, scaled by how the last months compare with a year before
    Smoothing,     // simple exponential smoothing (each month weighs half, the past the other half)
};
inline constexpr ForecastMethod kForecastMethods[] = {
    ForecastMethod::RecentMean, ForecastMethod::SeasonalTrend, ForecastMethod::Smoothing};

// Next month by one method; none when the history does not allow it (SeasonalTrend needs the
// month a year before next month and the last month with its own a year before: 13 months).
std::optional<double> forecastNext(ForecastMethod method, const MonthSeries& history);

// Every month of the history forecast from the months before it: the mean absolute percentage
// error over the months that could be forecast and had a quantity above zero.
struct Backtest {
    double typicalError = 0.0; // a fraction: 0.09 for ±9 %
    int months = 0;
};
std::optional<Backtest> backtest(ForecastMethod method, const MonthSeries& history);

struct Forecast {
    ForecastMethod method;
    double value = 0.0;
    Backtest error;
};
// Why there is no forecast.
enum class NoForecast {
    TooFewMonths, // fewer than three months with a quantity
    NotTestable,  // no method could be checked against a month of the history
};

// The method with the smallest backtest error (the earlier one in kForecastMethods on a tie), its
// next month and its error.
std::variant<Forecast, NoForecast> forecastFor(const MonthSeries& history);

} // namespace tessaro
