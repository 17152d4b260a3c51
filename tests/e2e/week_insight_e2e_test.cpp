#include "app/interface/features/analyses/day_chart.h"
#include "platform/core/language.h"
#include "tests/support/live_dashboard.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

using tessaro::DashboardSection;

// Why a week is flagged, against the sample server's March 2025: Decaf beans on Espresso Pro in
// W13 is critical, 12 626.9 g in 17 visits (742.76 g a visit) against a mean of 695.158 g, a
// median of 604.6 g and a deviation of 282.267 g: +0.17 σ.
TEST(WeekExplanation, AFlaggedWeekSaysWhyAndAWeekWithoutStatisticsSaysNothingMore) {
    LiveDashboard d({}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    d.chooseIngredient(QStringLiteral("Decaf beans"));
    const QModelIndex flagged = d.cell(QStringLiteral("Espresso Pro"), 13);
    ASSERT_TRUE(flagged.isValid());
    const QString why = QStringLiteral("742.8 g/vis · mean 695.2 · median 604.6 · +0.2 σ");
    EXPECT_EQ(flagged.data(Qt::ToolTipRole).toString(), why);
    d.click(flagged);
    EXPECT_EQ(d.inSection<QLabel>("statsExplanation")->text(), why);
    EXPECT_FALSE(d.inSection("statsExplanation")->isHidden());
    EXPECT_NE(d.inSection("statsChip"), nullptr);

    // Three visits or fewer in a week: the server sends no statistics.
    d.chooseIngredient(QStringLiteral("Ground coffee"));
    const QModelIndex quiet = d.cell(QStringLiteral("Hot Drinks Station"), 14);
    ASSERT_TRUE(quiet.isValid());
    EXPECT_TRUE(quiet.data(Qt::ToolTipRole).toString().isEmpty());
    d.click(quiet);
    ASSERT_TRUE(d.drillDownShown());
    EXPECT_TRUE(d.inSection("statsExplanation")->isHidden());
    EXPECT_EQ(d.inSection("statsChip"), nullptr);

    // In French, the same figures in its words.
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    d.open(DashboardSection::ByMachineType);
    d.open(DashboardSection::ByOperator);
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    d.chooseIngredient(QStringLiteral("Decaf beans"));
    EXPECT_EQ(d.cell(QStringLiteral("Espresso Pro"), 13).data(Qt::ToolTipRole).toString(),
              QStringLiteral("742.8 g/vis · moyenne 695.2 · médiane 604.6 · +0.2 σ"));
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
}

// The bars of a chart as "label quantity" pairs, read from its model.
QStringList barsOf(const tessaro::DayChart* chart) {
    QStringList bars;
    for (const auto& bar : chart->model()->bars())
        bars.append(bar.label + QLatin1Char('=') + bar.quantityText);
    return bars;
}

// A machine's days, in the week of the sample server's March 2025 above: TS-Es-10007 was refilled
// on Tuesday 25 (780.8 g), Thursday 27 (696.3 g) and Sunday 30 (645.8 g); TS-Es-10014 on
// Tuesday 25 (510.4 g) and Friday 28 (601.9 g).
TEST(MachineDays, ACardOpensItsWeekAsBarsByMouseAndByKeyboardAndEscapeCloses) {
    LiveDashboard d({}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    d.chooseIngredient(QStringLiteral("Decaf beans"));
    d.click(d.cell(QStringLiteral("Espresso Pro"), 13));
    auto* list = d.inSection<tessaro::MachineList>("machineList");
    ASSERT_GE(list->machines()->rowCount(), 2);
    ASSERT_EQ(list->machines()->card(0).name, QStringLiteral("TS-Es-10007"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->machines()->index(0)).center());
    auto* chart = d.screen->findChild<tessaro::DayChart*>();
    ASSERT_NE(chart, nullptr);
    QAbstractItemModelTester tester(chart->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("TS-Es-10007 · Espresso Pro · W13"));
    EXPECT_EQ(barsOf(chart), QStringList({"Mon 24=", "Tue 25=780.8 g", "Wed 26=", "Thu 27=696.3 g",
                                          "Fri 28=", "Sat 29=", "Sun 30=645.8 g"}));
    EXPECT_EQ(chart->model()->data(chart->model()->index(1), Qt::AccessibleTextRole).toString(),
              QStringLiteral("Tue 25: 780.8 g"));
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_FALSE(chart->isVisible());
    EXPECT_TRUE(waitUntil([&] { return d.screen->findChild<tessaro::DayChart*>() == nullptr; }, 1000));
    EXPECT_TRUE(d.drillDownShown()) << "Escape closed the chart, not the machines";

    list->setFocus();
    list->setCurrentIndex(list->machines()->index(0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    chart = d.screen->findChild<tessaro::DayChart*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(barsOf(chart), QStringList({"Mon 24=", "Tue 25=510.4 g", "Wed 26=", "Thu 27=", "Fri 28=601.9 g",
                                          "Sat 29=", "Sun 30="}));
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_FALSE(chart->isVisible());
}

} // namespace
