#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/breakdown_months.h"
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

struct MachineSection : Section {
    MachineSection() {
        month("/api/results/monthly-breakdown-by-machine-type", 200, kMachineTypeMonth);
        open(DashboardSection::ByMachineType);
        waitFor<monthState::Content>();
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

} // namespace

namespace {

// A tile's or a filled cell's default action, as assistive technology offers it, chooses as a
// click does.
TEST(MachineTypePanel, AssistiveTechnologyChoosesAnIngredientAndACell) {
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, kMachineTypeMonth);
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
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
