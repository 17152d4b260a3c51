/*
 * Exercises the week grid through its public surface: rows go in with setRows, and the results are
 * read back from the table's column widths, the model's signals, the spoken text of cells and the
 * clipboard. Two helpers build the sample rows, and the tests alter copies of them to provoke a
 * particular update. Layout settles only once events are processed, so the width checks show or
 * resize the grid and then wait for the new size before measuring.
 */
#include "app/interface/widgets/week_grid.h"
#include "tests/support/grid_reading.h"
#include "tests/support/wait.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tessaro::GridCell;
using tessaro::GridRow;
using tessaro::GridRowKind;
using tessaro::WeekGrid;

// Builds a cell that answers clicks. A GridCell made from text alone does not, which the click
// test relies on.
GridCell filled(const QString& text, const QString& status = {}) {
    GridCell cell(text);
    cell.clickable = true;
    cell.status = status;
    return cell;
}

// A 3 by 3 shape whose only clickable cell is row 1, column 1. The tests count signals and address
// cells by these positions, so a change here shifts their expected numbers.
QList<GridRow> threeRows() {
    return {
        {GridRowKind::Header,
         {GridCell(), GridCell(QStringLiteral("W1")), GridCell(QStringLiteral("W2"))},
         false,
         {}},
        {GridRowKind::Body,
         {GridCell(QStringLiteral("Espresso Pro")),
          filled(QStringLiteral("12 kg"), QStringLiteral("critical")), GridCell()},
         false,
         QStringLiteral("critical")},
        {GridRowKind::Body,
         {GridCell(QStringLiteral("Capsule")), GridCell(QStringLiteral("3 kg")), GridCell()},
         false,
         QStringLiteral("normal")},
    };
}

TEST(WeekGrid, LabelColumnFitsItsTextOthersShareTheRestAndScrollsBelowItsMinimum) {
    WeekGrid grid;
    grid.setRows(threeRows());
    grid.resize(900, 300);
    grid.show();
    const GridReader cells{grid.table()};
    QTableView* table = grid.table();
    // The widths below mean nothing until the table has been laid out at its shown size.
    ASSERT_TRUE(waitUntil([&] { return table->width() > 800; }));
    EXPECT_GE(table->columnWidth(0),
              QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("Espresso Pro")));
    EXPECT_NEAR(table->columnWidth(1), table->columnWidth(2), 1);
    // A label speaks its row's status and a figure its own. The "normal" row adds no word, so
    // Capsule is read alone.
    EXPECT_EQ(cells.spoken(1, 0), QStringLiteral("Espresso Pro, critical"));
    EXPECT_EQ(cells.spoken(1, 1), QStringLiteral("12 kg, critical"));
    EXPECT_EQ(cells.spoken(2, 0), QStringLiteral("Capsule"));

    // Only a clickable cell answers a click.
    QSignalSpy clicks(&grid, &WeekGrid::cellClicked);
    cells.tap(1, 1);
    cells.tap(2, 1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toInt(), 1);

    // Narrower than its minimum: it keeps the minimum and scrolls sideways.
    auto* scroll = grid.findChild<QScrollArea*>();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    grid.resize(100, 300);
    ASSERT_TRUE(waitUntil([&] { return scroll->horizontalScrollBar()->maximum() > 0; }));
    EXPECT_EQ(table->width(), table->minimumWidth());
}

TEST(WeekGrid, TheModelKeepsItsContractAcrossRefillsAndReshapes) {
    WeekGrid grid;
    // Attached before the first fill so that it watches every later reset and change; in Fatal
    // mode a broken model rule aborts the run.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setRows(threeRows());
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->columnCount(), 3);
    // Created after the first fill, so both counts start at zero for the updates under test.
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
    QList<GridRow> chosen = threeRows();
    chosen[1].chosen = true;
    chosen[1].cells[1].chosen = true;
    grid.setRows(chosen); // the same shape: cells change in place
    EXPECT_EQ(resets.size(), 0);
    // Only the chosen row's cells are announced (each alone, so only they are painted again).
    ASSERT_EQ(changes.size(), 3);
    for (const QList<QVariant>& change : changes) {
        // Equal first and last indexes mean a range of one cell; three columns in row 1 give the
        // three signals.
        EXPECT_EQ(change[0].toModelIndex().row(), 1);
        EXPECT_EQ(change[0].toModelIndex(), change[1].toModelIndex());
    }
    grid.setRows(chosen); // nothing differs: nothing is announced
    // The spy accumulates, so an unchanged 3 proves the second call emitted nothing.
    EXPECT_EQ(changes.size(), 3);
    const GridReader cells{grid.table()};
    EXPECT_EQ(cells.spoken(1, 1), QStringLiteral("12 kg, critical, selected"));
    EXPECT_TRUE(cells.tinted(1));
    EXPECT_FALSE(cells.tinted(2));
    // Dropping the last row, and the last cell of each remaining row, turns 3 by 3 into an even 2
    // by 2.
    QList<GridRow> shorter = threeRows();
    shorter.removeLast();
    for (GridRow& row : shorter)
        row.cells.removeLast();
    grid.setRows(shorter); // another shape: a reset
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    grid.setRows({});
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST(WeekGrid, ControlCCopiesTheWholeGridAsTabSeparatedLines) {
    WeekGrid grid;
    grid.setRows({{GridRowKind::Header,
                   {GridCell(), GridCell(QStringLiteral("W9")), GridCell(QStringLiteral("Total"))},
                   false,
                   {}},
                  {GridRowKind::Body,
                   {GridCell(QStringLiteral("Amélie")), filled(QStringLiteral("1.2 kg")),
                    GridCell(QStringLiteral("1.2 kg"))},
                   false,
                   QStringLiteral("critical")},
                  {GridRowKind::Totals,
                   {GridCell(QStringLiteral("Total")), GridCell(), GridCell(QStringLiteral("1.2 kg"))},
                   false,
                   {}}});
    grid.show();
    // Cleared so that text left by something else cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    grid.table()->setFocus();
    QTest::keyClick(grid.table(), Qt::Key_C, Qt::ControlModifier);
    // Empty cells keep their tab, so the header starts with one and the totals line has two in a
    // row. The last line ends with a newline too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("\tW9\tTotal\nAmélie\t1.2 kg\t1.2 kg\nTotal\t\t1.2 kg\n"));
}

TEST(WeekGrid, AWideFigureIsNeverCutOthersGiveWayThenTheGridScrolls) {
    WeekGrid grid;
    const QString wide = QStringLiteral("13370.0 ml");
    grid.setRows({{GridRowKind::Totals,
                   {GridCell(QStringLiteral("Total"), tessaro::CellWeight::Bold),
                    GridCell(QStringLiteral("1 ml")), GridCell(QStringLiteral("2 ml")),
                    GridCell(QStringLiteral("3 ml")), GridCell(wide, tessaro::CellWeight::Bold)},
                   false,
                   {}}});
    // The wide figure is drawn bold, so its width has to be measured in bold.
    QFont bold = grid.table()->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(wide);
    auto* sideways = grid.findChild<QScrollArea*>()->horizontalScrollBar();
    QTableView* table = grid.table();
    grid.show();
    // Wide enough for an equal share: the figures share the width equally.
    grid.resize(1000, 100);
    ASSERT_TRUE(waitUntil([&] { return table->width() == 1000; }));
    EXPECT_NEAR(table->columnWidth(1), table->columnWidth(4), 3);
    EXPECT_GT(table->columnWidth(4), needed);
    // An equal share would cut the wide figure but all fit: the others give way, nothing scrolls.
    const int fits = table->columnWidth(0) + 3 * 48 + needed + 40;
    // If the wide text needs 80 px, the four figure columns get 144 + 80 + 40 = 264 px. An equal
    // share would be 66 px, too narrow for it, so the short ones must shrink.
    grid.resize(fits, 100);
    ASSERT_TRUE(waitUntil([&] { return table->width() == fits; }));
    EXPECT_GT(table->columnWidth(4), needed);
    EXPECT_LT(table->columnWidth(1), table->columnWidth(4));
    EXPECT_EQ(sideways->maximum(), 0);
    // Narrower than what all need: the grid keeps that width and scrolls.
    grid.resize(200, 100);
    ASSERT_TRUE(waitUntil([&] { return sideways->maximum() > 0; }));
    // Scrolling must not cost the wide figure its width.
    EXPECT_GT(table->columnWidth(4), needed);
}

} // namespace
