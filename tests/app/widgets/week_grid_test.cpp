#include "app/interface/widgets/week_grid.h"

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

TEST(WeekGrid, AWideFigureIsNeverCutTheGridScrollsInstead) {
    WeekGrid grid;
    const QString wide = QStringLiteral("13370.0 ml");
    QList<GridRow> rows{
        {{GridCell(QStringLiteral("Total"), QFont::Bold), GridCell(QStringLiteral("1 ml")),
          GridCell(QStringLiteral("2 ml")), GridCell(QStringLiteral("3 ml")), GridCell(wide, QFont::Bold)},
         std::nullopt,
         {}}};
    grid.setRows(rows, 200); // a minimum that would leave each figure 40 pixels
    grid.resize(300, 100);
    grid.show();
    QTest::qWait(20);
    QFont bold = grid.table()->font();
    bold.setBold(true);
    for (int c = 1; c < 5; ++c)
        EXPECT_GT(grid.table()->columnWidth(c), QFontMetrics(bold).horizontalAdvance(wide)) << c;
    EXPECT_GT(grid.findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
}

} // namespace
