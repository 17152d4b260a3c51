#include "tests/support/live_dashboard.h"

#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tessaro::AnalysisSection;
using tessaro::DashboardSection;

// Opens a breakdown section, picks a flagged ingredient, chooses a cell by mouse and another by
// keyboard, reads the machines, and closes them with Escape.
void driveBreakdown(LiveDashboard& d, DashboardSection which) {
    d.open(which);
    ASSERT_TRUE(d.loaded());
    const QString ingredient = d.chooseFlaggedIngredient();
    ASSERT_FALSE(ingredient.isEmpty());
    EXPECT_EQ(d.section()->selectedItemName(), ingredient);
    ASSERT_NE(d.grid(), nullptr);
    const QList<QPoint> cells = d.filledCells();
    ASSERT_GE(cells.size(), 2);

    d.reader().tap(cells[0].y(), cells[0].x());
    ASSERT_TRUE(d.drillDownShown());
    const QString title = d.inSection<QLabel>("drillDownTitle")->text();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" · W") + d.reader().text(0, cells[0].x()).mid(1)))
        << title.toStdString();
    EXPECT_GT(d.listedMachines(), 0);
    EXPECT_EQ(d.listedMachines(), d.statedMachines());

    // By keyboard: in the grid, the next filled cell, Enter.
    d.grid()->setFocus();
    d.grid()->setCurrentIndex(d.reader().at(cells[0].y(), cells[0].x()));
    QTest::keyClick(d.grid(), Qt::Key_Right);
    EXPECT_EQ(QPoint(d.grid()->currentIndex().column(), d.grid()->currentIndex().row()), cells[1]);
    QTest::keyClick(d.grid(), Qt::Key_Return);
    ASSERT_TRUE(d.drillDownShown());
    EXPECT_EQ(d.section()->selectedWeek(), d.reader().text(0, cells[1].x()).mid(1).toLongLong());
    EXPECT_EQ(d.listedMachines(), d.statedMachines());

    QTest::keyClick(d.grid(), Qt::Key_Escape);
    EXPECT_FALSE(d.drillDownShown());
    EXPECT_FALSE(d.section()->selectedRowKey().has_value());
}

TEST(BreakdownEndToEnd, MachineTypesAndOperatorsDownToMachinesAgainstTheDevserver) {
    LiveDashboard d({QStringLiteral("--latency-ms"), QStringLiteral("60")});
    {
        SCOPED_TRACE("by machine type");
        driveBreakdown(d, DashboardSection::ByMachineType);
    }
    {
        SCOPED_TRACE("by operator");
        driveBreakdown(d, DashboardSection::ByOperator);
    }

    // Months and sections switched while answers are on their way: the last choice is shown.
    for (int i = 0; i < 6; ++i) {
        d.click(QStringLiteral("previousMonthButton"));
        d.open(i % 2 ? DashboardSection::ByMachineType : DashboardSection::ByOperator);
        QTest::qWait(i * 15);
    }
    d.click(QStringLiteral("nextMonthButton"));
    ASSERT_TRUE(d.loaded());
    EXPECT_EQ(d.find<QLabel>(QStringLiteral("monthText"))->text(), QStringLiteral("July 2025"));
    EXPECT_EQ(d.section()->_selectedYear(), 2025);
    EXPECT_EQ(d.section()->_selectedMonth(), 7);
    EXPECT_EQ(d.section()->kind().section, DashboardSection::ByMachineType);
}

// A thousand switches of section and month with answers in flight, then a clean close. Run under
// AddressSanitizer by the test script: a crash, a use after free or a leak fails it; so does
// memory that keeps growing after the first hundred switches.
TEST(BreakdownSoak, AThousandSwitchesWithAnswersInFlight) {
    long afterHundred = 0, heapAfterHundred = 0;
    long afterAll = 0, heapAfterAll = 0;
    int landed = 0;
    {
        LiveDashboard d({QStringLiteral("--latency-ms"), QStringLiteral("15")});
        const DashboardSection sections[] = {DashboardSection::Consumption, DashboardSection::ByMachineType,
                                             DashboardSection::ByOperator};
        QRandomGenerator random(7);
        for (int i = 1; i <= 1000; ++i) {
            if (i % 2)
                d.open(sections[random.bounded(3)]);
            else
                d.click(random.bounded(2) ? QStringLiteral("previousMonthButton")
                                          : QStringLiteral("nextMonthButton"));
            // Every fourth switch waits for its answer to land and be shown; the others leave theirs
            // in flight.
            if (i % 4 == 0)
                d.settled();
            else
                QTest::qWait(int(random.bounded(3)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (d.section() && std::holds_alternative<tessaro::monthState::Content>(d.section()->state()))
                ++landed;
            if (i == 100) {
                d.measureAtHome(afterHundred, heapAfterHundred);
                d.open(sections[1]);
            }
        }
        ASSERT_TRUE(d.settled()) << "the last choice is still shown";
        d.measureAtHome(afterAll, heapAfterAll);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf(
        "resident after 100 switches: %ld kB, after 1000: %ld kB (%+.1f %%); heap in use %ld kB, %ld kB "
        "(-1: not known here); %d answers shown\n",
        afterHundred, afterAll, 100.0 * double(afterAll - afterHundred) / double(afterHundred),
        heapAfterHundred, heapAfterAll, landed);
    EXPECT_GT(landed, 150) << "answers landed between the switches, not only calls";
    ASSERT_GT(afterHundred, 0);
    EXPECT_LE(afterAll, afterHundred * 11 / 10);
}

} // namespace
