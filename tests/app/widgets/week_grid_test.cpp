#include "app/interface/widgets/week_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tessaro::GridCell;
using tessaro::GridRow;
using tessaro::WeekGrid;

TEST(WeekGrid, LabelColumnFitsItsTextOthersShareTheRestAndScrollsBelowItsMinimum) {
    WeekGrid grid;
    GridCell clickable(QStringLiteral("12 kg"), QFont::Bold);
    clickable.clickable = true;
    clickable.colour = QColor(Qt::red);
    QList<GridRow> rows{
        {{GridCell(QString()), GridCell(QStringLiteral("W1")), GridCell(QStringLiteral("W2"))},
         QColor(Qt::yellow),
         {}},
        {{GridCell(QStringLiteral("Espresso Pro")), clickable, GridCell()},
         std::nullopt,
         QStringLiteral("critical")},
        {{GridCell(QStringLiteral("Capsule")), GridCell(QStringLiteral("3 kg")), GridCell()},
         std::nullopt,
         QStringLiteral("normal")},
    };
    grid.setRows(rows, 500);
    grid.resize(900, 300);
    grid.show();
    QTest::qWait(20);
    QTableWidget* table = grid.table();
    const int label = table->columnWidth(0);
    EXPECT_GE(label, QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("Espresso Pro")));
    EXPECT_NEAR(table->columnWidth(1), table->columnWidth(2), 1);
    EXPECT_EQ(table->item(1, 0)->data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Espresso Pro, critical"));
    EXPECT_EQ(table->item(2, 0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Capsule"));

    // Only a clickable cell answers a click.
    QSignalSpy clicks(&grid, &WeekGrid::cellClicked);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(1, 1)).center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(2, 1)).center());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toInt(), 1);

    // Narrower than its minimum: it keeps the minimum and scrolls sideways.
    auto* scroll = grid.findChild<QScrollArea*>();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    grid.resize(300, 300);
    QTest::qWait(20);
    EXPECT_EQ(table->width(), 500);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST(WeekGrid, ControlCCopiesTheWholeGridAsTabSeparatedLines) {
    WeekGrid grid;
    GridCell filled(QStringLiteral("1.2 kg"));
    filled.clickable = true;
    grid.setRows(
        {{{GridCell(), GridCell(QStringLiteral("W9")), GridCell(QStringLiteral("Total"))}, std::nullopt, {}},
         {{GridCell(QStringLiteral("Amélie")), filled, GridCell(QStringLiteral("1.2 kg"))},
          std::nullopt,
          QStringLiteral("critical")},
         {{GridCell(QStringLiteral("Total")), GridCell(), GridCell(QStringLiteral("1.2 kg"))},
          std::nullopt,
          {}}},
        300);
    grid.show();
    QGuiApplication::clipboard()->clear();
    grid.table()->setFocus();
    QTest::keyClick(grid.table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("\tW9\tTotal\nAmélie\t1.2 kg\t1.2 kg\nTotal\t\t1.2 kg\n"));
}

TEST(WeekGrid, AWideFigureIsNeverCutOthersGiveWayThenTheGridScrolls) {
    WeekGrid grid;
    const QString wide = QStringLiteral("13370.0 ml");
    QList<GridRow> rows{
        {{GridCell(QStringLiteral("Total"), QFont::Bold), GridCell(QStringLiteral("1 ml")),
          GridCell(QStringLiteral("2 ml")), GridCell(QStringLiteral("3 ml")), GridCell(wide, QFont::Bold)},
         std::nullopt,
         {}}};
    grid.setRows(rows, 200); // a minimum that would leave each figure 40 pixels
    QFont bold = grid.table()->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(wide);
    auto* sideways = grid.findChild<QScrollArea*>()->horizontalScrollBar();
    grid.show();
    // Wide enough for an equal share: the figures share the width equally.
    grid.resize(1000, 100);
    QTest::qWait(20);
    EXPECT_NEAR(grid.table()->columnWidth(1), grid.table()->columnWidth(4), 3);
    EXPECT_GT(grid.table()->columnWidth(4), needed);
    // An equal share would cut the wide figure but all fit: the others give way, nothing scrolls.
    const int fits = grid.table()->columnWidth(0) + 3 * 48 + needed + 40;
    grid.resize(fits, 100);
    QTest::qWait(20);
    EXPECT_GT(grid.table()->columnWidth(4), needed);
    EXPECT_LT(grid.table()->columnWidth(1), grid.table()->columnWidth(4));
    EXPECT_EQ(sideways->maximum(), 0);
    // Narrower than what all need: the grid keeps that width and scrolls.
    grid.resize(200, 100);
    QTest::qWait(20);
    EXPECT_GT(grid.table()->columnWidth(4), needed);
    EXPECT_GT(sideways->maximum(), 0);
}

} // namespace
