#include "platform/core/language.h"
#include "tests/support/live_dashboard.h"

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
    QTableWidgetItem* flagged = d.cell(QStringLiteral("Espresso Pro"), 13);
    ASSERT_NE(flagged, nullptr);
    const QString why = QStringLiteral("742.8 g/vis · mean 695.2 · median 604.6 · +0.2 σ");
    EXPECT_EQ(flagged->toolTip(), why);
    d.click(flagged);
    EXPECT_EQ(d.inSection<QLabel>("statsExplanation")->text(), why);
    EXPECT_FALSE(d.inSection("statsExplanation")->isHidden());
    EXPECT_NE(d.inSection("statsChip"), nullptr);

    // Three visits or fewer in a week: the server sends no statistics.
    d.chooseIngredient(QStringLiteral("Ground coffee"));
    QTableWidgetItem* quiet = d.cell(QStringLiteral("Hot Drinks Station"), 14);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->toolTip().isEmpty());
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
    EXPECT_EQ(d.cell(QStringLiteral("Espresso Pro"), 13)->toolTip(),
              QStringLiteral("742.8 g/vis · moyenne 695.2 · médiane 604.6 · +0.2 σ"));
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
}

} // namespace
