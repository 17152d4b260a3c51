#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/presentation/month_change.h"
#include "tests/support/live_dashboard.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using tessaro::AnalysisSection;
using tessaro::DashboardSection;

// Each ingredient's change as the list shows it, by name; absent names show none.
QHash<QString, QString> shownChanges(const AnalysisSection* section) {
    QHash<QString, QString> shown;
    const auto* model = section->findChild<tessaro::IngredientPanel*>()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (const auto change = model->change(row))
            shown.insert(model->entry(row)->itemName, tessaro::monthChangeText(*change));
    return shown;
}

// Waits for the comparison of the section on screen.
bool compared(const LiveDashboard& d) {
    return waitUntil([&] { return d.section() && d.section()->isCompared(); }, 10000);
}

// The sample server's March 2025 against February, by machine type: Espresso beans 216 196.9 g
// against 169 562.6 g, Chai mix 7 833.3 g against 10 081.3 g, Decaf beans 64 936.7 g against
// 66 226.9 g, Coffee capsules 103.831 kg against 93.002 kg.
TEST(MonthAgainstMonth, KnownChangesRememberedAndOffHidesThem) {
    LiveDashboard d({}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    auto* toggle = d.inSection<QCheckBox>("compareMonthSwitch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(shownChanges(d.section()).isEmpty()) << "off until turned on";

    QSignalSpy done(d.section(), &AnalysisSection::comparisonShown);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    ASSERT_TRUE(toggle->isChecked());
    ASSERT_TRUE(done.wait(10000));
    const QHash<QString, QString> changes = shownChanges(d.section());
    EXPECT_EQ(changes.value(QStringLiteral("Espresso beans")), QStringLiteral("▲ 28 %"));
    EXPECT_EQ(changes.value(QStringLiteral("Chai mix")), QStringLiteral("▼ 22 %"));
    EXPECT_EQ(changes.value(QStringLiteral("Decaf beans")), QStringLiteral("▼ 2 %"));
    EXPECT_EQ(changes.value(QStringLiteral("Coffee capsules")), QStringLiteral("▲ 12 %"));
    const auto* model = d.section()->findChild<tessaro::IngredientPanel*>()->model();
    EXPECT_TRUE(
        model->data(model->index(model->rowOf(QStringLiteral("Espresso beans"))), Qt::AccessibleTextRole)
            .toString()
            .endsWith(QStringLiteral(", ▲ 28 % against the previous month")));
    EXPECT_TRUE(d.services.settings->isOn(tessaro::Settings::Key::ComparePreviousMonth));

    // Remembered: a section opened afterwards compares at once.
    d.open(DashboardSection::ByOperator);
    ASSERT_TRUE(d.loaded());
    EXPECT_TRUE(d.inSection<QCheckBox>("compareMonthSwitch")->isChecked());
    ASSERT_TRUE(compared(d));
    EXPECT_FALSE(shownChanges(d.section()).isEmpty());

    // January 2025: December 2024 answers 404, so nothing is compared and nothing else is said.
    d.click(QStringLiteral("previousMonthButton"));
    d.click(QStringLiteral("previousMonthButton"));
    ASSERT_TRUE(d.loaded());
    ASSERT_TRUE(compared(d));
    EXPECT_TRUE(shownChanges(d.section()).isEmpty());
    EXPECT_TRUE(std::holds_alternative<tessaro::monthState::Content>(d.section()->state()));

    // Turned off: the figures go, and the choice is kept.
    d.click(QStringLiteral("nextMonthButton"));
    ASSERT_TRUE(d.loaded());
    ASSERT_TRUE(compared(d));
    EXPECT_FALSE(shownChanges(d.section()).isEmpty());
    auto* off = d.inSection<QCheckBox>("compareMonthSwitch");
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(8, off->height() / 2));
    EXPECT_TRUE(shownChanges(d.section()).isEmpty());
    EXPECT_EQ(d.services.settings->number(tessaro::Settings::Key::ComparePreviousMonth), 0)
        << "the switch off was not remembered";
}

// September 2025 against August, when the machines stood idle: no ingredient has an entry before.
TEST(MonthAgainstMonth, NoEntryTheMonthBeforeShowsNothing) {
    LiveDashboard d({}, QDate(2025, 9, 14));
    d.services.settings->setOn(tessaro::Settings::Key::ComparePreviousMonth, true);
    d.open(DashboardSection::Consumption);
    ASSERT_TRUE(d.loaded());
    ASSERT_TRUE(compared(d));
    EXPECT_TRUE(shownChanges(d.section()).isEmpty());
}

// The month before failing (a server error for February alone) leaves the changes out and says
// nothing.
TEST(MonthAgainstMonth, AFailedMonthBeforeShowsNothingElse) {
    LiveDashboard d({QStringLiteral("--fail-status"),
                     QStringLiteral("/api/results/monthly-breakdown-by-machine-type?year=2025&month=2=503")},
                    QDate(2025, 3, 14));
    d.services.settings->setOn(tessaro::Settings::Key::ComparePreviousMonth, true);
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    ASSERT_TRUE(compared(d));
    EXPECT_TRUE(shownChanges(d.section()).isEmpty());
    EXPECT_TRUE(std::holds_alternative<tessaro::monthState::Content>(d.section()->state()));
    EXPECT_EQ(d.section()->findChild<QWidget*>(QStringLiteral("transientMessage")), nullptr);
    // The same month by operator compares, so it was the failure that left the figures out.
    d.open(DashboardSection::ByOperator);
    ASSERT_TRUE(d.loaded());
    ASSERT_TRUE(compared(d));
    EXPECT_FALSE(shownChanges(d.section()).isEmpty());
}

} // namespace

namespace {

// Turned off and on while the month before is still out: the load called off says nothing and
// clears nothing; the one that replaced it shows the changes, once.
TEST(MonthAgainstMonth, ASupersededComparisonChangesNothing) {
    LiveDashboard d({QStringLiteral("--latency-ms"), QStringLiteral("300")}, QDate(2025, 3, 14));
    d.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(d.loaded());
    auto* toggle = d.inSection<QCheckBox>("compareMonthSwitch");
    QSignalSpy done(d.section(), &AnalysisSection::comparisonShown);
    for (int i = 0; i < 3; ++i) // on, off, on
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    ASSERT_TRUE(toggle->isChecked());
    EXPECT_FALSE(d.section()->isCompared());
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(shownChanges(d.section()).value(QStringLiteral("Espresso beans")), QStringLiteral("▲ 28 %"));
    QTest::qWait(400);
    EXPECT_EQ(done.count(), 1);
}

} // namespace
