#include "app/domain/analyses/purchase_list.h"
#include "app/domain/analyses/trend_series.h"
#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_writer.h"
#include "platform/core/env_file.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/scripted_months.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

const QString kPath = QStringLiteral("/api/results/monthly-breakdown");

// The trends' loader against a scripted server: every month answers the same after a delay.
struct Trends : ScriptedMonths<TrendsLoader> {
    explicit Trends(int delayMs)
        : ScriptedMonths(
              kPath,
              R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":2,"unit":"kg","visit_count":3}],"weeks":[]})",
              delayMs) {}
};

// Four months at a time, the month shown first; a new month calls off those still on their way.
TEST(TrendsLoader, FourAtATimeTheLatestFirstAndAMonthChangeCallsOffTheRest) {
    Trends t(250);
    t.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return t.asked() == 4; }));
    QStringList first;
    for (const FixtureServer::Request& request : t.server.requestsTo(QStringLiteral("GET"), kPath))
        first.append(request.target.section(u'?', 1));
    first.sort();
    EXPECT_EQ(first.join(u' ').toStdString(),
              "year=2024&month=12 year=2025&month=1 year=2025&month=2 year=2025&month=3")
        << "the four latest first";
    ASSERT_TRUE(waitUntil([&] { return !t.arrivals.isEmpty(); }));
    EXPECT_EQ(t.askedAtFirstArrival, 4) << "a fifth only once one came";
    EXPECT_GE(t.arrivals.first(), TrendsLoader::kMonths - 4) << "one of the four latest";

    // June: every month asked for again from there; nothing of March's months is applied.
    t.arrivals.clear();
    t.loader->load(2025, 6);
    ASSERT_TRUE(waitUntil([&] { return t.loader->isDone(); }, 20000));
    EXPECT_EQ(t.arrivals.size(), TrendsLoader::kMonths) << "one arrival per month of June's load";
    EXPECT_EQ(t.loader->months().last().month, 6);
    EXPECT_EQ(t.loader->months().first().year, 2023);
    EXPECT_EQ(t.loader->months().first().month, 7);
    EXPECT_EQ(t.loader->missing(), 0);
}

TrendsLoader::Month month(int year, int number, QByteArray json) {
    return {year, number,
            monthState::Content{std::make_shared<const MonthData>(MonthlyBreakdown::fromJson(json)),
                                std::nullopt},
            nullptr};
}

// Grams and kilograms in one series, another unit apart, a failed month a gap, a month without the
// ingredient none of it once it has appeared.
TEST(TrendSeries, OneUnitPerIngredientOtherUnitsApartAndGaps) {
    QList<TrendsLoader::Month> months{
        month(
            2025, 1,
            R"({"year":2025,"month":1,"totals":[{"item_name":"Milk","quantity":900,"unit":"g","visit_count":3}],"weeks":[]})"),
        month(
            2025, 2,
            R"({"year":2025,"month":1,"totals":[{"item_name":"Milk","quantity":300,"unit":"ml","visit_count":1}],"weeks":[]})"),
        {2025, 3, monthState::Failed{}, nullptr},
        month(
            2025, 4,
            R"({"year":2025,"month":1,"totals":[{"item_name":"Tea","quantity":5,"unit":"g","visit_count":1}],"weeks":[]})"),
        month(
            2025, 5,
            R"({"year":2025,"month":1,"totals":[{"item_name":"Milk","quantity":1.5,"unit":"kg","visit_count":4}],"weeks":[]})"),
    };
    const QList<IngredientTrend> trends = ingredientTrends(months);
    ASSERT_EQ(trends.size(), 2);
    const IngredientTrend& milk = trends[0];
    EXPECT_EQ(milk.itemName, QStringLiteral("Milk"));
    EXPECT_EQ(milk.unit, QStringLiteral("g"));
    EXPECT_EQ(seriesOf(milk), (MonthSeries{900.0, std::nullopt, std::nullopt, 0.0, 1500.0}));
    EXPECT_EQ(milk.months[1].apart, QStringLiteral("300 ml"));
    EXPECT_EQ(milk.months[4].visits, 4);
    // Before its first month an ingredient has no figures yet, after it none of it is zero.
    EXPECT_EQ(seriesOf(trends[1]), (MonthSeries{std::nullopt, std::nullopt, std::nullopt, 5.0, 0.0}));
}

// The purchase list's bytes: by category then name, uncategorized last, why there is no forecast.
TEST(PurchaseList, TheFileHoldsEveryIngredientsNeedWithItsErrorAndMethod) {
    QList<TrendsLoader::Month> months;
    for (int m = 1; m <= 6; ++m)
        months.append(month(
            2025, m,
            QStringLiteral(
                R"({"year":2025,"month":1,"totals":[{"item_name":"Milk","quantity":%1,"unit":"kg","visit_count":2},
                                {"item_name":"Sugar","quantity":1000,"unit":"g","visit_count":1}%2],"weeks":[]})")
                .arg(m * 100)
                .arg(m == 6 ? QStringLiteral(R"(,{"item_name":"Tea, green","quantity":3,"visit_count":1})")
                            : QString())
                .toUtf8()));
    ReferenceLists reference;
    reference.itemsByName.insert(QStringLiteral("Milk"), {QStringLiteral("Milk"), QStringLiteral("dairy")});
    reference.itemsByName.insert(QStringLiteral("Sugar"), {QStringLiteral("Sugar"), QStringLiteral("sweet")});
    reference.categories = {{QStringLiteral("dairy"), QStringLiteral("Dairy"), {}},
                            {QStringLiteral("sweet"), QStringLiteral("Sweeteners"), {}}};
    CsvWriter csv;
    writePurchaseList(purchaseList(ingredientTrends(months), reference), csv);
    EXPECT_EQ(csv.take().toStdString(),
              "Category,Item,Unit,Forecast,Typical Error %,Method,Last Month,Same Month Last Year\r\n"
              // 100 kg more each month: smoothing lags least; in grams, the series' unit.
              "Dairy,Milk,g,503125.0,42.71,exponential smoothing,600000.0,\r\n"
              "Sweeteners,Sugar,g,1000.0,0.0,mean of the last 3 months,1000.0,\r\n"
              ",\"Tea, green\",,,,no forecast: fewer than 3 months,3.0,");
}

} // namespace
