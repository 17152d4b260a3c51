/*
 * Checks that moving the choice from one ingredient to another repaints two tiles and nothing
 * else. An event filter on the list's viewport collects the painted regions, which are then
 * compared with the tiles' rectangles. The first choice has to be painted before the watch starts,
 * or its region would be counted as well.
 */
#include "app/interface/features/analyses/ingredient_panel.h"
#include "tests/support/analysis_section_fixture.h"

#include <QApplication>
#include <QListView>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The region of every paint a widget gets while it watches.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

TEST(IngredientList, ChoosingRepaintsTheTilesChosenBeforeAndNowAlone) {
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, R"({"year":2025,"month":3,"items":[
        {"item_name":"Café moulu","quantity":2000,"unit":"g","visit_count":3,"machine_types":[]},
        {"item_name":"Chocolat","quantity":500,"unit":"g","visit_count":1,"machine_types":[]},
        {"item_name":"Crème","quantity":1000,"unit":"g","visit_count":2,"machine_types":[]},
        {"item_name":"Lait","quantity":800,"unit":"g","visit_count":2,"machine_types":[]},
        {"item_name":"Sucre","quantity":300,"unit":"g","visit_count":1,"machine_types":[]}]})");
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    QListView* list = panel->list();
    const IngredientListModel* model = panel->model();
    // visualRect answers in viewport coordinates, the same ones the watched paint regions use, so
    // the two can be compared directly.
    const auto tile = [&](const char* name) {
        return list->visualRect(model->index(model->rowOf(QString::fromUtf8(name))));
    };
    emit panel->ingredientChosen(QStringLiteral("Chocolat"));
    QApplication::processEvents();

    PaintWatch watch(list->viewport());
    emit panel->ingredientChosen(QString::fromUtf8("Crème"));
    ASSERT_TRUE(waitUntil([&] { return !watch.painted.isEmpty(); }));
    // Takes in paints still queued after the first one, so a late extra repaint would also fail
    // the comparison.
    QApplication::processEvents();
    EXPECT_EQ(watch.painted, QRegion(tile("Chocolat")) + tile("Crème"));
    EXPECT_FALSE(watch.painted.intersects(tile("Sucre"))) << "a tile that did not change is not painted";
    EXPECT_TRUE(model->isSelected(model->rowOf(QString::fromUtf8("Crème"))));
}

} // namespace
