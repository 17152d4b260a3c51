/*
 * Drives the ingredient filter through an open section: a scripted month fills the model, key
 * events go into the filter field, and the shown names, the category's spoken text and the
 * selection are read back from the model. One ingredient is chosen before the first key, so the
 * test can tell narrowing the list from changing the choice.
 */
#include "app/interface/features/analyses/ingredient_panel.h"
#include "tests/support/analysis_section_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The names the list shows now, in order.
QStringList shownNames(const IngredientListModel* model) {
    QStringList names;
    // A row without an entry, such as the category header at row 0, gives null and is skipped, so
    // callers compare ingredient names alone.
    for (int row = 0; row < model->rowCount(); ++row)
        if (const IngredientEntry* entry = model->entry(row))
            names.append(entry->itemName);
    return names;
}

// Types a text into a field one key at a time, accented letters too.
void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts; é therefore needs no key of its own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

TEST(IngredientFilter, NarrowsIgnoringCaseAndAccentsKeepsTotalsAndSelectionEscapeClears) {
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, R"({"year":2025,"month":3,"items":[
        {"item_name":"Crème","quantity":1000,"unit":"g","visit_count":2,"machine_types":[]},
        {"item_name":"Café moulu","quantity":2000,"unit":"g","visit_count":3,"machine_types":[]},
        {"item_name":"Chocolat","quantity":500,"unit":"g","visit_count":1,"machine_types":[]}]})");
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    // Qt gives keyboard focus within the active window, so the hasFocus check after Ctrl+F depends
    // on this.
    QApplication::setActiveWindow(s.section.get());
    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    const IngredientListModel* model = panel->model();
    // Filtering, choosing and regrouping keep the model's contract.
    QAbstractItemModelTester tester(const_cast<IngredientListModel*>(model),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    emit panel->ingredientChosen(QStringLiteral("Café moulu"));
    const QString header = model->data(model->index(0), Qt::AccessibleTextRole).toString();
    EXPECT_EQ(shownNames(model), QStringList({"Café moulu", "Chocolat", "Crème"}));

    // Ctrl+F from the list finds; typing narrows.
    panel->list()->setFocus();
    QTest::keyClick(panel->list(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(panel->filter()->hasFocus());
    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"creme", {"Crème"}},
        {"CAFÉ", {"Café moulu"}},
        {"c", {"Café moulu", "Chocolat", "Crème"}},
        {"  cho ", {"Chocolat"}},
        {"tea", {}},
    };
    for (const auto& c : cases) {
        // Without clearing, the texts would run together: CAFÉ typed after creme would match
        // nothing.
        panel->filter()->clear();
        type(panel->filter(), QString::fromUtf8(c.typed));
        EXPECT_EQ(shownNames(model), c.shown) << c.typed;
        // For "tea" no row is left, so there is no header at row 0 to compare.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(model->data(model->index(0), Qt::AccessibleTextRole).toString(), header)
                << "the category keeps the month's count and total";
        }
    }
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Café moulu")) << "filtering chooses nothing";

    panel->filter()->clear();
    type(panel->filter(), QStringLiteral("café"));
    // The row is looked up by name again after each change, since filtering can move rows.
    EXPECT_TRUE(model->isSelected(model->rowOf(QStringLiteral("Café moulu"))));
    QTest::keyClick(panel->filter(), Qt::Key_Escape);
    EXPECT_TRUE(panel->filter()->text().isEmpty());
    EXPECT_EQ(shownNames(model).size(), 3);
    EXPECT_TRUE(model->isSelected(model->rowOf(QStringLiteral("Café moulu"))));
}

} // namespace
