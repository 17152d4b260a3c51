/*
 * Checks how a flat list of ingredients becomes ordered category groups, using hand-built entries
 * and no section or server. Each test passes entries, a map from item name to category id, and the
 * categories to groupIngredients, then reads back keys, names, icons, entry order and gram totals.
 * Totals are compared as formatted text, which pins the unit conversion and the formatter
 * together.
 */
#include "app/domain/utils/quantity_formatter.h"
#include "app/presentation/ingredient_groups.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// Leaving out the unit gives grams; std::nullopt stands for an ingredient that has no unit at all,
// as for Cups below.
IngredientEntry entry(const char* name, double quantity = 0,
                      std::optional<QString> unit = QStringLiteral("g")) {
    IngredientEntry e;
    e.itemName = QString::fromUtf8(name);
    e.figures.quantity = quantity;
    e.figures.unit = std::move(unit);
    return e;
}

QStringList names(const IngredientGroup& group) {
    QStringList list;
    for (const IngredientEntry& e : group.entries)
        list.append(e.itemName);
    return list;
}

TEST(IngredientGrouping, WithoutReferenceDataEverythingIsAutresSortedByCodeUnits) {
    const auto groups =
        groupIngredients({entry("apple"), entry("Äpfel"), entry("Zucker"), entry("zeste")}, {}, {});
    // Stops the test here if the count is wrong, since the lines below index groups[0].
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].key, kUncategorized);
    EXPECT_EQ(groups[0].displayName, QStringLiteral("Autres"));
    EXPECT_EQ(groups[0].icon, QStringLiteral("📦"));
    // Capitals before lower case, an accented capital after the lower-case z.
    EXPECT_EQ(names(groups[0]), (QStringList{"Zucker", "apple", "zeste", "Äpfel"}));
}

TEST(IngredientGrouping, GroupOrderNamesIconsAndTotals) {
    // Covers three ways to end up under "Autres": an item without a category id, an id that no
    // category has, and an item missing from this map, which is Sugar.
    const QHash<QString, ItemWithCategory> items{
        {QStringLiteral("Milk"), {QStringLiteral("Milk"), QStringLiteral("c-dairy")}},
        {QStringLiteral("Cream"), {QStringLiteral("Cream"), QStringLiteral("c-dairy")}},
        {QStringLiteral("Beans"), {QStringLiteral("Beans"), QStringLiteral("c-coffee")}},
        {QStringLiteral("Cups"), {QStringLiteral("Cups"), QString()}},                // no category id
        {QStringLiteral("Lids"), {QStringLiteral("Lids"), QStringLiteral("b-gone")}}, // matches no category
    };
    // Dairy is listed before Coffee on purpose: the expected order shows that groups follow the
    // display name, not this list.
    const QList<Category> categories{
        {QStringLiteral("c-dairy"), QStringLiteral("Dairy"), QString()},
        {QStringLiteral("c-coffee"), QStringLiteral("Coffee"), QStringLiteral("☕")}};
    const auto groups = groupIngredients({entry("Milk", 1200, QStringLiteral("KG")), entry("Cream", 400),
                                          entry("Beans", 300, QStringLiteral("ml")), entry("Sugar", 800),
                                          entry("Cups", 5, std::nullopt), entry("Lids", 7)},
                                         items, categories);
    QStringList order;
    for (const IngredientGroup& g : groups)
        order.append(g.displayName + QLatin1Char('/') + g.key);
    // The empty key sorts first, an unmatched id by itself among the names (code units: lower case
    // after capitals), the unknown item last.
    EXPECT_EQ(order, (QStringList{"Autres/", "Coffee/c-coffee", "Dairy/c-dairy", "Autres/b-gone",
                                  "Autres/__uncategorized__"}));
    EXPECT_EQ(groups[0].icon, QStringLiteral("📦"));
    EXPECT_EQ(groups[1].icon, QStringLiteral("☕"));
    EXPECT_EQ(groups[2].icon, QString()); // a category without icon shows none, not 📦
    // Milk was passed in before Cream, so the entries inside a group are sorted too.
    EXPECT_EQ(names(groups[2]), (QStringList{"Cream", "Milk"}));
    EXPECT_EQ(names(groups[4]), QStringList{"Sugar"});
    // 1200 kg counted in grams beside 400 g.
    EXPECT_EQ(formatQuantityString(QStringLiteral("g"), groups[2].totalGrams), QStringLiteral("1200.4 kg"));
    // Millilitres count one to one as grams: 300 ml + 800 g = 1100 g, shown as 1.1 kg.
    const auto mixed = groupIngredients({entry("a", 300, QStringLiteral("ml")), entry("b", 800)}, {}, {});
    EXPECT_EQ(formatQuantityString(QStringLiteral("g"), mixed[0].totalGrams), QStringLiteral("1.1 kg"));
    // 1.2 kg becomes 1200 g before it is added to 400 g, giving 1600 g.
    const auto small = groupIngredients({entry("a", 400), entry("b", 1.2, QStringLiteral("kg"))}, {}, {});
    EXPECT_EQ(formatQuantityString(QStringLiteral("g"), small[0].totalGrams), QStringLiteral("1.6 kg"));
}

TEST(IngredientGrouping, SameNamesStayTogetherInServerOrder) {
    IngredientEntry first = entry("Milk", 1);
    IngredientEntry second = entry("Milk", 2);
    // The entry with quantity 2 goes in ahead of the one with 1. Beans sorts to index 0, and the
    // two Milk entries must keep their input order at 1 and 2, so the sort has to be stable.
    const auto groups = groupIngredients({second, entry("Beans"), first}, {}, {});
    ASSERT_EQ(groups[0].entries.size(), 3);
    EXPECT_EQ(groups[0].entries[1].figures.quantity, 2.0);
    EXPECT_EQ(groups[0].entries[2].figures.quantity, 1.0);
}

} // namespace
