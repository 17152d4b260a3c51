#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/c_locale.h"

#include "tests/support/grid_reading.h"
#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// Weeks 5 and 7 for one type, 6 for another; a type listed twice and a week listed twice.
const QByteArray kMonth = R"({"year":2025,"month":2,"items":[{"item_name":"Milk","quantity":2500,"unit":"g",
  "visit_count":9,"status":"critical","machine_types":[
   {"machine_type":"Espresso Pro","quantity":1500,"unit":"g","visit_count":6,"weeks":[
     {"week":7,"quantity":800,"unit":"g","visit_count":3,"status":"critical",
      "stats":{"threshold_elevated":1200,"threshold_critical":0},
      "machines":[{"serial_number":"TS-1","quantity":500,"unit":"g","visit_count":2,"status":"critical"},
                  {"serial_number":"TS-2","quantity":300,"unit":"g","visit_count":1}]},
     {"week":5,"quantity":700,"unit":"g","visit_count":3,"status":"elevated","stats":{"threshold_elevated":0}}]},
   {"machine_type":"Capsule","quantity":1000,"unit":"g","visit_count":3,"weeks":[
     {"week":6,"quantity":400,"unit":"g","visit_count":0},
     {"week":6,"quantity":600,"unit":"g","visit_count":0}]},
   {"machine_type":"Capsule","quantity":1,"unit":"g","visit_count":0,"weeks":[]}]}]})";

struct MachineSection : Section {
    MachineSection() {
        month("/api/results/monthly-breakdown-by-machine-type", 200, kMonth);
        open(DashboardSection::ByMachineType);
        waitFor<section::Content>();
        emit find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    }
    QTableView* grid() const { return find<QTableView>("weekGridTable"); }
    GridReader reader() const { return {grid()}; }
    QString cell(int row, int column) const { return reader().text(row, column); }
    QColor colour(int row, int column) const { return reader().colour(row, column); }
    void tap(int row, int column) const { reader().tap(row, column); }
};

TEST(MachineTypePanel, ColumnsMergedByNumberRowsMarkedAndTotals) {
    MachineSection s;
    ASSERT_NE(s.grid(), nullptr);
    EXPECT_EQ(s.find<QLabel>("detailSummary")->text(), QStringLiteral("9 visits · avg/vis 0.3 kg · 3 types"));
    EXPECT_EQ(s.cell(0, 1), QStringLiteral("W5"));
    EXPECT_EQ(s.cell(0, 2), QStringLiteral("W6"));
    EXPECT_EQ(s.cell(0, 3), QStringLiteral("W7"));
    EXPECT_EQ(s.cell(1, 2), QString());    // Espresso Pro has no week 6
    EXPECT_FALSE(s.reader().filled(1, 2)); // and that cell is inert
    // Markers: an elevated and a critical week give the critical marker, said in words.
    EXPECT_EQ(s.reader().spoken(1, 0), QStringLiteral("Espresso Pro, critical"));
    EXPECT_EQ(s.reader().spoken(2, 0), QStringLiteral("Capsule"));
    // The duplicate type and week: the grid shows the entry decoded last.
    EXPECT_EQ(s.cell(2, 2), QStringLiteral("600 g"));
    EXPECT_EQ(s.colour(1, 3), criticalTextColour());
    EXPECT_EQ(s.colour(1, 1), elevatedTextColour());
    const int total = s.reader().rows() - 1;
    EXPECT_EQ(s.cell(total, 0), QStringLiteral("Total"));
    EXPECT_EQ(s.cell(total, 2), QString()) << "no visits in W6, whatever its quantities";
    EXPECT_EQ(s.cell(total, 3), QStringLiteral("800 g"));
    EXPECT_EQ(s.cell(total, 4), QStringLiteral("2.5 kg")); // the item's own figure
    EXPECT_EQ(s.cell(total, 5), QStringLiteral("9"));
}

TEST(MachineTypePanel, TappingOpensMovesAndClosesTheMachines) {
    MachineSection s;
    s.tap(1, 3); // Espresso Pro, W7
    EXPECT_EQ(s.section->selectedRowKey(), QStringLiteral("Espresso Pro"));
    EXPECT_EQ(s.section->selectedWeek(), 7);
    EXPECT_EQ(s.colour(1, 3), AppTheme::current().scheme.primary)
        << "a chosen cell is primary even when critical";
    EXPECT_EQ(s.find<QLabel>("drillDownTitle")->text(), QStringLiteral("Espresso Pro · W7"));
    EXPECT_EQ(s.find<QLabel>("drillDownSubtitle")->text(), QStringLiteral("800 g · 2 mach. · 3 visits"));
    EXPECT_EQ(s.find<QLabel>("elevatedChip")->text(), QStringLiteral("● ≥ 1.2 kg/vis"));
    EXPECT_EQ(s.find<QLabel>("criticalChip")->text(), QStringLiteral("●● ≥ 0 g/vis"));
    const MachineListModel* machines = s.find<MachineList>("machineList")->machines();
    ASSERT_EQ(machines->rowCount(), 2);
    EXPECT_EQ(machines->card(0).status, QStringLiteral("critical"));
    EXPECT_EQ(machines->card(0).quantity, QStringLiteral("500 g"));
    EXPECT_EQ(machines->card(1).name, QStringLiteral("TS-2"));
    EXPECT_EQ(machines->card(1).place, QStringLiteral(" · ")) << "the separator alone without names";

    s.tap(1, 1); // another cell of the row moves it; W5 has no legend
    EXPECT_EQ(s.section->selectedWeek(), 5);
    EXPECT_EQ(s.find("statsChip"), nullptr);
    EXPECT_EQ(s.colour(1, 3), criticalTextColour()) << "red again once deselected";

    s.tap(1, 1); // the chosen cell again closes
    EXPECT_FALSE(s.section->selectedRowKey().has_value());
    EXPECT_TRUE(s.find("machinesDrillDown")->isHidden());

    s.tap(2, 2); // the grid shows the last Capsule W6, the machines come from the first
    EXPECT_EQ(s.cell(2, 2), QStringLiteral("600 g"));
    EXPECT_EQ(s.find<QLabel>("drillDownSubtitle")->text(), QStringLiteral("400 g · 0 mach. · 0 visits"));
    ASSERT_TRUE(s.section->selectedRowKey().has_value());
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    EXPECT_FALSE(s.section->selectedRowKey().has_value()); // a tile closes it
}

} // namespace

namespace {

// A tile's or a filled cell's default action, as assistive technology offers it, chooses as a
// click does.
TEST(MachineTypePanel, AssistiveTechnologyChoosesAnIngredientAndACell) {
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, kMonth);
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<section::Content>());
    const auto press = [](QAccessibleInterface* cell) {
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->actionInterface(), nullptr);
        const QStringList actions = cell->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        cell->actionInterface()->doAction(actions.first());
    };

    auto* list = s.find<QListView>("ingredientList");
    const int milk = s.find<IngredientPanel>("ingredientPanel")->model()->rowOf(QStringLiteral("Milk"));
    press(QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(milk, 0));
    ASSERT_TRUE(waitUntil([&] { return s.section->selectedItemName() == QStringLiteral("Milk"); }));

    auto* grid = s.find<QTableView>("weekGridTable");
    ASSERT_NE(grid, nullptr);
    press(QAccessible::queryAccessibleInterface(grid)->tableInterface()->cellAt(1, 3)); // Espresso Pro, W7
    ASSERT_TRUE(waitUntil([&] { return s.section->selectedWeek() == 7; }));
    EXPECT_EQ(s.section->selectedRowKey(), QStringLiteral("Espresso Pro"));
    EXPECT_FALSE(s.find("machinesDrillDown")->isHidden());
}

} // namespace

namespace {

// On a French or German desktop (a decimal comma in the C library), every figure of a section
// keeps its point and the averages are read back from the shown totals.
TEST(MachineTypePanel, FiguresKeepTheirPointOnACommaDesktop) {
    for (const char* name : kCommaLocales) {
        SCOPED_TRACE(name);
        ScopedCLocale locale(name);
        ASSERT_TRUE(locale.isSet()) << name << " is not generated here: run scripts/setup";
        MachineSection s;
        EXPECT_EQ(s.find<QLabel>("detailSummary")->text(),
                  QStringLiteral("9 visits · avg/vis 0.3 kg · 3 types"));
        EXPECT_EQ(s.cell(s.reader().rows() - 1, 4), QStringLiteral("2.5 kg"));
        const auto* model = s.find<IngredientPanel>("ingredientPanel")->model();
        EXPECT_TRUE(model->data(model->index(model->rowOf(QStringLiteral("Milk"))), Qt::AccessibleTextRole)
                        .toString()
                        .startsWith(QStringLiteral("Milk, 2.5 kg, 9 visits · avg/vis 0.3 kg")));
        s.tap(1, 3);
        EXPECT_EQ(s.find<QLabel>("elevatedChip")->text(), QStringLiteral("● ≥ 1.2 kg/vis"));
    }
}

} // namespace
