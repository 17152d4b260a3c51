#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "platform/core/release_aside.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/breakdown_months.h"
#include "tests/support/grid_reading.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// A cell as (row, column) of the grid.
struct Cell {
    int row, column;
};

// Both breakdowns the same way: a tap opens a cell's machines, another cell of the row or of
// another row moves them, the chosen cell again closes them, and a tile closes them too.
TEST(DrillDown, TappingOpensMovesAndClosesTheMachinesInBothBreakdowns) {
    struct Breakdown {
        const char* name;
        DashboardSection section;
        const char* path;
        QByteArray month;
        const char* ingredient;
        Cell open;
        const char* rowKey;
        qint64 week;
        const char* title;
        const char* subtitle;
        const char* elevatedChip; // none: no legend
        QStringList machines;     // their names, in order
        Cell move;
        const char* movedTitle;
        const char* movedSubtitle;
    };
    const Breakdown breakdowns[] = {
        {"by machine type",
         DashboardSection::ByMachineType,
         "/api/results/monthly-breakdown-by-machine-type",
         kMachineTypeMonth,
         "Milk",
         {1, 3},
         "Espresso Pro",
         7,
         "Espresso Pro · W7",
         "800 g · 2 mach. · 3 visits",
         "● ≥ 1.2 kg/vis",
         {"TS-1", "TS-2"},
         // The grid shows the last Capsule W6, the machines come from the first.
         {2, 2},
         "Capsule · W6",
         "400 g · 0 mach. · 0 visits"},
        {"by operator",
         DashboardSection::ByOperator,
         "/api/results/monthly-breakdown-by-operator",
         kOperatorMonth,
         "Sugar",
         {4, 1},
         "b2",
         10,
         "Zoé · W10",
         "1 kg · 2 mach. · 2 visits",
         "● ≥ 0.5 kg/vis",
         {"Espresso – S-1", " – "},
         // Ana's W11: its elevated threshold is 0, so no legend.
         {2, 2},
         "Ana · W11",
         "0.3 kg · 0 mach. · 1 visits"},
    };
    for (const Breakdown& b : breakdowns) {
        SCOPED_TRACE(b.name);
        Section s;
        s.month(b.path, 200, b.month);
        s.open(b.section);
        ASSERT_TRUE(s.waitFor<monthState::Content>());
        emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QString::fromUtf8(b.ingredient));
        const GridReader grid{s.find<QTableView>("weekGridTable")};
        ASSERT_NE(grid.table, nullptr);
        const auto text = [&](const char* name) { return s.find<QLabel>(name)->text(); };

        grid.tap(b.open.row, b.open.column);
        // The machines come and go as cells are chosen: their model keeps its contract throughout.
        QAbstractItemModelTester machinesTester(s.find<MachineList>("machineList")->machines(),
                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(s.section->selectedRowKey(), QString::fromUtf8(b.rowKey));
        EXPECT_EQ(s.section->selectedWeek(), b.week);
        EXPECT_EQ(grid.colour(b.open.row, b.open.column), AppTheme::current().scheme.primary)
            << "a chosen cell is primary even when flagged";
        EXPECT_TRUE(grid.tinted(b.open.row));
        EXPECT_TRUE(grid.spoken(b.open.row, b.open.column).endsWith(QStringLiteral(", selected")));
        EXPECT_EQ(text("drillDownTitle"), QString::fromUtf8(b.title));
        EXPECT_EQ(text("drillDownSubtitle"), QString::fromUtf8(b.subtitle));
        EXPECT_EQ(text("elevatedChip"), QString::fromUtf8(b.elevatedChip));
        const MachineListModel* machines = s.find<MachineList>("machineList")->machines();
        ASSERT_EQ(machines->rowCount(), b.machines.size());
        for (int i = 0; i < machines->rowCount(); ++i)
            EXPECT_EQ(machines->card(i).name, b.machines[i]);

        grid.tap(b.move.row, b.move.column);
        EXPECT_EQ(text("drillDownTitle"), QString::fromUtf8(b.movedTitle));
        EXPECT_EQ(text("drillDownSubtitle"), QString::fromUtf8(b.movedSubtitle));
        EXPECT_EQ(s.find("statsChip"), nullptr) << "no legend without an elevated threshold above 0";
        EXPECT_FALSE(grid.tinted(b.open.row));
        EXPECT_TRUE(grid.tinted(b.move.row));
        EXPECT_NE(grid.colour(b.open.row, b.open.column), AppTheme::current().scheme.primary)
            << "its status colour again once another is chosen";

        grid.tap(b.move.row, b.move.column); // the chosen cell again closes
        EXPECT_FALSE(s.section->selectedRowKey().has_value());
        EXPECT_TRUE(s.find("machinesDrillDown")->isHidden());
        EXPECT_FALSE(grid.tinted(b.move.row));

        grid.tap(b.open.row, b.open.column);
        ASSERT_TRUE(s.section->selectedRowKey().has_value());
        emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QString::fromUtf8(b.ingredient));
        EXPECT_FALSE(s.section->selectedRowKey().has_value()) << "a tile closes them";
        EXPECT_TRUE(s.find("machinesDrillDown")->isHidden());
    }
}

// A Refresh with machines open: while the next month loads, nothing of the one shown is held (its
// week's machines included), so the two are never in memory together.
TEST(DrillDown, ARefreshLetsGoOfTheMonthShownWhileTheNextLoads) {
    Section s;
    const QString path = QStringLiteral("/api/results/monthly-breakdown-by-machine-type");
    s.server.scriptSequence(QStringLiteral("GET"), path,
                            {{200, kMachineTypeMonth}, {200, kMachineTypeMonth, "application/json", 2000}});
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    GridReader{s.find<QTableView>("weekGridTable")}.tap(1, 3); // Espresso Pro, W7
    ASSERT_EQ(s.find<MachineList>("machineList")->machines()->rowCount(), 2);

    // The machines behind that cell, as the month holds them.
    std::weak_ptr<const MonthData> shown = std::get<monthState::Content>(s.section->state()).month;
    QList<MachineDetail> machines;
    for (const MachineTypeBreakdown& type :
         std::get<MonthlyMachineBreakdown>(*shown.lock()).items.value(0).machineTypes)
        for (const WeekMachineBreakdown& week : type.weeks)
            if (type.machineType == u"Espresso Pro" && week.week == 7)
                machines = week.machines;
    ASSERT_EQ(machines.size(), 2);
    ASSERT_FALSE(machines.isDetached());

    QTest::mouseClick(s.find<QToolButton>("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(std::holds_alternative<monthState::Loading>(s.section->state()));
    ASSERT_TRUE(platform::waitUntilReleased(std::chrono::seconds(5)));
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(machines.isDetached()) << "the machines are held by the panel set aside";
    EXPECT_TRUE(std::holds_alternative<monthState::Loading>(s.section->state()));
    EXPECT_EQ(s.find<MachineList>("machineList")->machines()->rowCount(), 0);
}

} // namespace
