/*
 * Checks the detail panel for one ingredient broken down by operator: its week grid, summary,
 * keyboard control and behaviour when narrow. OperatorSection loads a scripted month, waits for
 * its content and chooses an ingredient, because the grid is about the chosen one. The tests then
 * read cells through GridReader or send keys to the grid, and look at the section's selected row
 * key and week for the result. Grid row 0 is the header, the operators follow, and the totals come
 * last.
 */
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/breakdown_months.h"

#include "tests/support/grid_reading.h"
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

struct OperatorSection : Section {
    explicit OperatorSection(const char* ingredient = "Sugar") {
        month("/api/results/monthly-breakdown-by-operator", 200, kOperatorMonth);
        open(DashboardSection::ByOperator);
        waitFor<monthState::Content>();
        choose(ingredient);
    }
    void choose(const char* ingredient) const {
        // Emits the panel's own signal, so the section reacts as it does to a choice in the list,
        // without any mouse or key event.
        emit find<IngredientPanel>("ingredientPanel")->ingredientChosen(QString::fromUtf8(ingredient));
    }
    QTableView* grid() const { return find<QTableView>("weekGridTable"); }
    GridReader reader() const { return {grid()}; }
    QString cell(int row, int column) const { return reader().text(row, column); }
    QString spoken(int row, int column) const { return reader().spoken(row, column); }
    bool filled(int row, int column) const { return reader().filled(row, column); }
    bool tinted(int row) const { return reader().tinted(row); }
    void tap(int row, int column) const { reader().tap(row, column); }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    const MachineListModel* machines() const { return find<MachineList>("machineList")->machines(); }
};

// Rows: "" (no name, no id), Ana (a1), Ana (a2), Zed (b2), bob; then the totals.
TEST(OperatorPanel, RowsByNameCellsTotalsAndMarks) {
    OperatorSection s;
    ASSERT_NE(s.grid(), nullptr);
    EXPECT_EQ(s.text("detailSummary"), QStringLiteral("20 visits · avg/vis 0.5 kg · 5 op."));
    EXPECT_EQ(s.text("detailTotal"), QStringLiteral("10 kg"));
    const QStringList header{QString(), "W10", "W11", "W12", "W13", "Total", "Visits"};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(s.cell(0, c), header[c]);

    // One operator's expected row. The spoken label differs from the shown one when a mark is
    // present, since the mark is put into words.
    struct Row {
        QString label, spokenLabel;
        QStringList weeks; // W10..W13
        QString total, visits;
    };
    const QList<Row> rows{
        {"", "", {"0.2 kg", "", "", ""}, "0.2 kg", "1"},
        // Elevated in one week, critical in another: the critical mark. 500 g + 0.3 kg in kilograms.
        {"Ana", "Ana, critical", {"500 g", "0.3 kg", "", ""}, "0.8 kg", "2"},
        {"Ana", "Ana", {"0.3 kg", "", "", ""}, "0.3 kg", "1"}, // same name, its own row
        // Named by its last record; W12's last record (normal) fills the cell and counts.
        {"Zed", "Zed, elevated", {"1 kg", "", "2 kg", ""}, "3 kg", "6"},
        {"bob", "bob", {"", "", "", "0.7 kg"}, "0.7 kg", "1"}, // "high" is no anomaly: no mark
    };
    // Five operators plus the header and the totals make seven rows, which puts the totals at row
    // 6.
    ASSERT_EQ(s.reader().rows(), rows.size() + 2);
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(s.cell(r + 1, 0), rows[r].label);
        EXPECT_EQ(s.spoken(r + 1, 0), rows[r].spokenLabel);
        for (int w = 0; w < 4; ++w) {
            // Column 0 holds the label, so week w sits at column w + 1, just as operator r sits at
            // row r + 1.
            EXPECT_EQ(s.cell(r + 1, w + 1), rows[r].weeks[w]);
            EXPECT_EQ(s.filled(r + 1, w + 1), !rows[r].weeks[w].isEmpty()) << "empty cells are inert";
        }
        EXPECT_EQ(s.cell(r + 1, 5), rows[r].total);
        EXPECT_EQ(s.cell(r + 1, 6), rows[r].visits);
    }
    // Row 2 is Ana (a1): W10 in column 1 is elevated and W11 in column 2 is critical. Each cell
    // keeps its own colour, while the row's mark takes the worse of the two.
    EXPECT_EQ(s.reader().colour(2, 1), elevatedTextColour());
    EXPECT_EQ(s.reader().colour(2, 2), criticalTextColour());
    EXPECT_EQ(s.spoken(2, 2), QStringLiteral("0.3 kg, critical"));
    // The server's week and month totals, though W12's cells add up to 2 kg.
    const QStringList totals{"Total", "2 kg", "1 kg", "5 kg", "0.7 kg", "10 kg", "20"};
    // The totals are not sums of the rows: the operators' totals add up to 5 kg and 11 visits, but
    // the row must show 10 kg and 20. The summary's average follows the same figures, 10 kg / 20 =
    // 0.5 kg.
    for (int c = 0; c < totals.size(); ++c)
        EXPECT_EQ(s.cell(6, c), totals[c]);
}

TEST(OperatorPanel, KeyboardReachesFilledCellsChoosesAndEscapeCloses) {
    OperatorSection s;
    QTableView* grid = s.grid();
    grid->setFocus();
    // Row 1 is the operator without a name, whose one filled cell is W10.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 1) << "coming in lands on the first filled cell";
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right); // Ana's W11, over no empty cell
    EXPECT_EQ(grid->currentIndex().column(), 2);
    QTest::keyClick(grid, Qt::Key_Down); // Ana (a2) has only W10: the nearest filled cell
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    // Down reaches Zed's W10 in row 4, and Return chooses it.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    // The key is the operator's id, not the name, as two operators called Ana would otherwise
    // share one.
    EXPECT_EQ(s.section->selectedRowKey(), QStringLiteral("b2"));
    EXPECT_EQ(s.section->selectedWeek(), 10);
    EXPECT_EQ(grid->currentIndex().row(), 4) << "the cell in focus stays after the grid is refilled";
    EXPECT_TRUE(grid->hasFocus());
    // Zed has nothing in W11, so Right goes from W10 straight to W12.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space); // moves to W12
    EXPECT_EQ(s.section->selectedWeek(), 12);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(s.section->selectedRowKey().has_value());
    EXPECT_TRUE(s.find("machinesDrillDown")->isHidden());

    // Escape from the machine list closes it too and gives the grid the focus back.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Enter);
    auto* list = s.find<MachineList>("machineList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(s.section->selectedRowKey().has_value());
    EXPECT_TRUE(grid->hasFocus());
}

TEST(OperatorPanel, NoOperatorsSaysSoAndANarrowPanelScrollsOnlyTheGrid) {
    {
        OperatorSection s("Salt");
        // With no visits the average is shown as 0 g instead of a division by zero.
        EXPECT_EQ(s.text("detailSummary"), QStringLiteral("0 visits · avg/vis 0 g · 0 op."));
        EXPECT_TRUE(s.find("detailNoData")->isVisible());
        EXPECT_EQ(s.text("detailNoData"), QStringLiteral("No data for this period"));
        EXPECT_FALSE(s.find("detailBody")->isVisible());
    }
    OperatorSection s;
    // Narrow enough that four weeks and two total columns overflow the panel.
    s.section->resize(480, 700);
    // Runs pending events so that the new layout is in place before the scroll range is read.
    QTest::qWait(0);
    auto* sideways = s.find<QWidget>("weekGrid")->findChild<QScrollArea*>()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "four weeks' figures do not fit";
    // The grid keeps its minimum width and scrolls instead of squeezing its columns.
    EXPECT_GE(s.grid()->width(), s.grid()->minimumWidth());
    auto* summary = s.find<QLabel>("detailSummary");
    // Positions are taken relative to the section, so scrolling the grid shows up in the grid's
    // own position and must leave the summary's unchanged.
    const QPoint before = summary->mapTo(s.section.get(), QPoint());
    sideways->setValue(sideways->maximum());
    EXPECT_EQ(summary->mapTo(s.section.get(), QPoint()), before);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_LT(s.grid()->mapTo(s.section.get(), QPoint()).x(), before.x()) << "the grid moved left";
}

} // namespace
