/*
 * Estimates the month that follows a history and picks the method that would have done best on the
 * months already known. forecastFor runs each method twice: through backtest, which replays it on
 * ever longer beginnings of the history, and on the whole history for the value itself. A missing
 * month is skipped rather than read as zero, and a method that cannot answer gives none.
 */
#include "app/domain/analyses/forecast.h"

#include <cmath>

namespace tessaro {

namespace {

constexpr int kRecentMonths = 3;
constexpr int kYear = 12;
constexpr double kSmoothing = 0.5;

// The window is the last three places, not the last three known months: 10, missing, 20 gives 30 /
// 2 = 15.
std::optional<double> recentMean(const MonthSeries& history) {
    double sum = 0.0;
    int counted = 0;
    for (qsizetype i = std::max<qsizetype>(0, history.size() - kRecentMonths); i < history.size(); ++i)
        if (history[i]) {
            sum += *history[i];
            ++counted;
        }
    if (counted == 0)
        return std::nullopt;
    return sum / counted;
}

// The same month a year before next month, times the last months against the same months a year
// before them (as many of the last three as have theirs).
std::optional<double> seasonalTrend(const MonthSeries& history) {
    // Also the index next month would have, so next - kYear is the same month a year before. With
    // 13 months that is index 1, and only the pair 12 and 0 can be compared.
    const qsizetype next = history.size();
    if (next < kYear + 1 || !history[next - kYear])
        return std::nullopt;
    double recent = 0.0;
    double before = 0.0;
    for (qsizetype i = next - 1; i >= next - kRecentMonths && i - kYear >= 0; --i)
        if (history[i] && history[i - kYear]) {
            recent += *history[i];
            before += *history[i - kYear];
        }
    // Avoids dividing by zero, and refuses NaN as well. With 40 a year before and recent months of
    // 90 against 60, the result is 40 * 90 / 60 = 60.
    if (!(before > 0.0))
        return std::nullopt;
    return *history[next - kYear] * recent / before;
}

// The first known month sets the level and each later one pulls it halfway: 10, 20, 30 gives 10,
// then 15, then 22.5.
std::optional<double> smoothing(const MonthSeries& history) {
    std::optional<double> level;
    for (const std::optional<double>& month : history)
        if (month)
            level = level ? kSmoothing * *month + (1.0 - kSmoothing) * *level : *month;
    return level;
}

} // namespace

namespace {

std::optional<double> anyForecastNext(ForecastMethod method, const MonthSeries& history) {
    switch (method) {
    case ForecastMethod::RecentMean:
        return recentMean(history);
    case ForecastMethod::SeasonalTrend:
        return seasonalTrend(history);
    case ForecastMethod::Smoothing:
        break;
    }
    return smoothing(history);
}

} // namespace

std::optional<double> forecastNext(ForecastMethod method, const MonthSeries& history) {
    // A trend scaled by a month of almost nothing runs past what a double holds: no forecast.
    const std::optional<double> next = anyForecastNext(method, history);
    if (next && !std::isfinite(*next))
        return std::nullopt;
    return next;
}

// The month at t is judged against a forecast from the t months before it, so a method never sees
// the answer. For 10 then 20, the recent mean forecasts 10 and the error is 10 / 20 = 0.5. Zero
// months are passed over because the error divides by them.
std::optional<Backtest> backtest(ForecastMethod method, const MonthSeries& history) {
    double sum = 0.0;
    int months = 0;
    for (qsizetype t = 1; t < history.size(); ++t) {
        if (!history[t] || !(*history[t] > 0.0))
            continue;
        const std::optional<double> forecast = forecastNext(method, history.first(t));
        if (!forecast)
            continue;
        sum += std::abs(*forecast - *history[t]) / *history[t];
        ++months;
    }
    // Errors against months of almost nothing can add up past what a double holds: untestable.
    if (months == 0 || !std::isfinite(sum))
        return std::nullopt;
    return Backtest{sum / months, months};
}

std::variant<Forecast, NoForecast> forecastFor(const MonthSeries& history) {
    int present = 0;
    for (const std::optional<double>& month : history)
        present += month ? 1 : 0;
    // A quantity of zero counts as present here.
    if (present < kRecentMonths)
        return NoForecast::TooFewMonths;
    std::optional<Forecast> best;
    for (const ForecastMethod method : kForecastMethods) {
        const std::optional<Backtest> tested = backtest(method, history);
        const std::optional<double> next = forecastNext(method, history);
        // Both are needed: a method may have passed on earlier months and still lack what the
        // coming one requires.
        if (!tested || !next)
            continue;
        if (!best || tested->typicalError < best->error.typicalError)
            best = Forecast{method, *next, *tested};
    }
    if (!best)
        return NoForecast::NotTestable;
    return *best;
}

} // namespace tessaro
