/*
 * Checks the generated demo data by decoding it with the application's own models, so a field the
 * client would refuse fails here first. The tests build SampleData from a few numbers, ask for a
 * month as JSON and compare the decoded result: the same numbers must give the same bytes, the
 * analyses must agree with each other, and parts must add up to their totals. The last test makes
 * sure that the unusual cases a demo should show are really present.
 */
#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "sample_data.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using devserver::SampleData;

// Copies by length, so the result stays valid after the temporary string it came from is gone.
QByteArray bytes(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

TEST(SampleData, IsDeterministicAndDecodesStrictly) {
    const SampleData data({7, 1});
    const devserver::YearMonth march{2025, 3};
    // A second object built from the same numbers must give identical bytes; changing only the
    // first number, from 7 to 8, must change them.
    EXPECT_EQ(data.machineTypeBreakdownJson(march), SampleData({7, 1}).machineTypeBreakdownJson(march));
    EXPECT_NE(data.machineTypeBreakdownJson(march), SampleData({8, 1}).machineTypeBreakdownJson(march));

    const auto machines =
        tessaro::MonthlyMachineBreakdown::fromJson(bytes(data.machineTypeBreakdownJson(march)));
    const auto operators =
        tessaro::MonthlyOperatorBreakdown::fromJson(bytes(data.operatorBreakdownJson(march)));
    EXPECT_GE(machines.items.size(), 15);
    // Both analyses describe the same month, so they have to list equally many items.
    EXPECT_EQ(machines.items.size(), operators.items.size());
    int anomalies = 0, critical = 0, withStats = 0, withoutStats = 0;
    for (const auto& item : machines.items)
        for (const auto& type : item.machineTypes)
            for (const auto& week : type.weeks) {
                // Statistics only where there were more than two visits; a week without flags nothing.
                if (!week.stats) {
                    ++withoutStats;
                    EXPECT_FALSE(week.hasAnomaly());
                    continue;
                }
                ++withStats;
                EXPECT_LT(week.stats->thresholdElevated, week.stats->thresholdCritical);
                EXPECT_TRUE(week.stats->meanPerVisit && week.stats->medianPerVisit && week.stats->stdDev);
                for (const auto& machine : week.machines) {
                    // The flag adds 0 or 1 for each machine.
                    anomalies += machine.hasAnomaly();
                    critical += machine.isCritical();
                }
            }
    // Strictly more anomalies than critical ones means that at least one machine is flagged
    // without being critical.
    EXPECT_GT(anomalies, critical); // some elevated,
    EXPECT_GT(critical, 0);         // some critical
    // Weeks with statistics must be the rule, yet the next check wants at least one without, so
    // that the branch above is exercised.
    EXPECT_GT(withStats, withoutStats);
    EXPECT_GT(withoutStats, 0);
}

// Adds up the weeks and the days separately for each item and compares both sums with the month.
// It holds only if weeks are cut at the month's edges: 1 February 2025 falls in ISO week 5, which
// starts on 27 January, and the 28th in week 9, which runs to 2 March. Days of the neighbouring
// months counted in would make the sums too large.
TEST(SampleData, DaysAddUpToWeeksAndWeeksToTheMonth) {
    const SampleData data({42, 1});
    const auto tally = tessaro::MonthlyBreakdown::fromJson(bytes(data.monthlyBreakdownJson({2025, 2})));
    QHash<QString, double> fromWeeks, fromDays;
    QHash<QString, qint64> visitsFromDays;
    for (const auto& week : tally.weeks) {
        EXPECT_TRUE(week.week >= 5 && week.week <= 9) << week.week; // ISO weeks of February 2025
        for (const auto& total : week.totals)
            fromWeeks[total.itemName] += total.quantity;
        for (const auto& day : week.days)
            for (const auto& total : day.totals) {
                fromDays[total.itemName] += total.quantity;
                visitsFromDays[total.itemName] += total.visitCount;
            }
    }
    // Without this an empty month would pass, as the loop below would check nothing.
    ASSERT_FALSE(tally.totals.isEmpty());
    for (const auto& total : tally.totals) {
        // Quantities are floating-point sums, so 0.01 of difference is allowed; visits are whole
        // numbers and must match exactly. An item missing from the weeks or days counts as 0 and
        // fails against a real total.
        EXPECT_NEAR(fromWeeks.value(total.itemName), total.quantity, 0.01) << total.itemName.toStdString();
        EXPECT_NEAR(fromDays.value(total.itemName), total.quantity, 0.01) << total.itemName.toStdString();
        EXPECT_EQ(visitsFromDays.value(total.itemName), total.visitCount);
    }
}

} // namespace

namespace {

// What the demo must show: an ingredient the reference data does not know, a category without
// icon, an idle month with empty lists, and as many more ingredients as asked.
TEST(SampleData, ShowsEveryCaseAUserMeets) {
    const devserver::SampleData data({42, 1, 0});
    const QByteArray items = QByteArray::fromStdString(data.itemsJson());
    // The name must be missing from the item list and still appear in the month's totals, so the
    // client meets an ingredient it cannot look up.
    EXPECT_FALSE(items.contains("Pumpkin spice"));
    const auto march =
        tessaro::MonthlyBreakdown::fromJson(QByteArray::fromStdString(data.monthlyBreakdownJson({2025, 3})));
    EXPECT_TRUE(std::any_of(march.totals.begin(), march.totals.end(),
                            [](const tessaro::ItemTotal& t) { return t.itemName == u"Pumpkin spice"; }));
    const auto categories = tessaro::Category::listFromJson(QByteArray::fromStdString(data.categoriesJson()));
    EXPECT_TRUE(std::any_of(categories.begin(), categories.end(),
                            [](const tessaro::Category& c) { return c.categoryIcon.isEmpty(); }));
    const auto idle = tessaro::MonthlyMachineBreakdown::fromJson(
        QByteArray::fromStdString(data.machineTypeBreakdownJson(devserver::SampleData::kIdleMonth)));
    // An idle month must still decode as a valid answer, with an empty list instead of an error.
    EXPECT_TRUE(idle.items.isEmpty());

    const devserver::SampleData many({42, 1, 5000});
    const auto large =
        tessaro::MonthlyBreakdown::fromJson(QByteArray::fromStdString(many.monthlyBreakdownJson({2025, 3})));
    // Only the third number differs from the first data set, so the month must grow by exactly the
    // 5000 items asked for.
    EXPECT_EQ(large.totals.size(), march.totals.size() + 5000);
}

} // namespace
