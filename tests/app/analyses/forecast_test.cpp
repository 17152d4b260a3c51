#include "app/domain/analyses/forecast.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

MonthSeries series(std::initializer_list<double> values) {
    MonthSeries months;
    for (const double value : values)
        months.append(std::isnan(value) ? std::nullopt : std::optional<double>(value));
    return months;
}

constexpr double kGap = NAN;

// n months of a seasonal pattern (±30 %, peaking in the seventh month) on a trend of +1 % a month.
MonthSeries seasonal(int months) {
    MonthSeries values;
    for (int i = 0; i < months; ++i)
        values.append(1000.0 * (1.0 + 0.01 * i) * (1.0 + 0.3 * std::sin(2 * M_PI * (i - 3) / 12.0)));
    return values;
}

TEST(Forecast, EachMethodOnItsOwn) {
    const MonthSeries flat = series({100, 100, 100});
    EXPECT_EQ(forecastNext(ForecastMethod::RecentMean, flat), 100.0);
    EXPECT_EQ(forecastNext(ForecastMethod::Smoothing, series({100, 200})), 150.0);
    EXPECT_EQ(forecastNext(ForecastMethod::RecentMean, series({10, 20, kGap, 40})), 30.0)
        << "a gap is left out";
    EXPECT_EQ(forecastNext(ForecastMethod::RecentMean, series({kGap, kGap, kGap})), std::nullopt);
    EXPECT_EQ(forecastNext(ForecastMethod::SeasonalTrend, seasonal(12)), std::nullopt) << "needs 13 months";
    // Thirteen months: the month a year before next (index 1), times the last against its own a year before.
    MonthSeries thirteen = series({50, 200, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 110});
    EXPECT_DOUBLE_EQ(*forecastNext(ForecastMethod::SeasonalTrend, thirteen), 200.0 * 110.0 / 50.0);
    thirteen[1].reset();
    EXPECT_EQ(forecastNext(ForecastMethod::SeasonalTrend, thirteen), std::nullopt);
}

// Series a user meets, the method chosen, its next month and its measured error.
TEST(Forecast, TheMethodWithTheSmallestBacktestErrorIsChosen) {
    struct Case {
        const char* name;
        MonthSeries history;
        ForecastMethod method;
        double value, tolerance;
        double maxError; // the typical error at most
        int testedMonths;
    };
    MonthSeries trend;
    for (int i = 0; i < 12; ++i)
        trend.append(100.0 + 10.0 * i);
    const MonthSeries seasons = seasonal(36);
    const double nextSeason = 1000.0 * 1.36 * (1.0 + 0.3 * std::sin(2 * M_PI * (36 - 3) / 12.0));
    const Case cases[] = {
        // Every method is exact: the first listed wins the tie.
        {"flat", series({100, 100, 100, 100, 100, 100}), ForecastMethod::RecentMean, 100, 1e-9, 0.0, 5},
        // The mean lags two steps behind a trend, smoothing one.
        {"steady trend", trend, ForecastMethod::Smoothing, 200, 0.5, 0.2, 11},
        {"seasonal with a trend", seasons, ForecastMethod::SeasonalTrend, nextSeason, nextSeason * 0.02, 0.03,
         23},
        // Missing months are neither forecast nor used.
        {"gaps", series({100, kGap, 100, kGap, 100, 100}), ForecastMethod::RecentMean, 100, 1e-9, 0.0, 3},
        // Months with nothing are not tested (no division by zero), but they count as history.
        {"zeros", series({0, 0, 30, 30}), ForecastMethod::Smoothing, 22.5, 1e-9, 0.75, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = forecastFor(c.history);
        ASSERT_TRUE(std::holds_alternative<Forecast>(result));
        const Forecast& forecast = std::get<Forecast>(result);
        EXPECT_EQ(forecast.method, c.method);
        EXPECT_NEAR(forecast.value, c.value, c.tolerance);
        EXPECT_LE(forecast.error.typicalError, c.maxError);
        EXPECT_EQ(forecast.error.months, c.testedMonths);
        for (const ForecastMethod other : kForecastMethods)
            if (const auto tested = backtest(other, c.history)) {
                EXPECT_GE(tested->typicalError, forecast.error.typicalError);
            }
    }
}

TEST(Forecast, FewerThanThreeMonthsGiveNone) {
    EXPECT_EQ(std::get<NoForecast>(forecastFor({})), NoForecast::TooFewMonths);
    EXPECT_EQ(std::get<NoForecast>(forecastFor(series({100, kGap, 120}))), NoForecast::TooFewMonths);
    EXPECT_EQ(std::get<NoForecast>(forecastFor(series({kGap, 100, kGap, 120, kGap}))),
              NoForecast::TooFewMonths);
    EXPECT_TRUE(std::holds_alternative<Forecast>(forecastFor(series({100, 110, 120}))));
}

} // namespace
