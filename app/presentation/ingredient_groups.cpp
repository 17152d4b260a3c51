/*
 * Gathers a month's ingredients by category and adds up each group's weight in grams. One pass
 * over the entries creates a group when its key first appears; the entries and then the groups are
 * sorted once all are in place.
 */
#include "app/presentation/ingredient_groups.h"

#include "app/domain/utils/quantity_formatter.h"

#include <algorithm>

namespace tessaro {

namespace {

// The pointer leads into the caller's list and is null when no category has this id.
const Category* categoryOf(const QString& key, const QList<Category>& categories) {
    for (const Category& category : categories)
        if (category.categoryId == key)
            return &category;
    return nullptr;
}

// Reads the unit in any case: 2.5 with "KG" gives 2500, while a missing unit leaves the figure as
// it is.
double asGrams(const Figures& figures) {
    const bool kilograms = figures.unit && figures.unit->toLower() == u"kg";
    return kilograms ? figures.quantity * 1000.0 : figures.quantity;
}

} // namespace

QString groupTotalText(const IngredientGroup& group) {
    // all_of() is true on an empty range, so the emptiness test below makes a group without
    // entries show its zero total instead of the dash.
    const bool none = std::all_of(group.entries.begin(), group.entries.end(),
                                  [](const IngredientEntry& entry) { return entry.noFigures; });
    return none && !group.entries.isEmpty() ? kNoFigure
                                            : formatQuantityString(QStringLiteral("g"), group.totalGrams);
}

QList<IngredientGroup> groupIngredients(const QList<IngredientEntry>& entries,
                                        const QHash<QString, ItemWithCategory>& itemsByName,
                                        const QList<Category>& categories) {
    QList<IngredientGroup> groups;
    // Positions, not pointers, since appending to groups may move its elements.
    QHash<QString, qsizetype> indexOfKey;
    for (const IngredientEntry& entry : entries) {
        const auto item = itemsByName.constFind(entry.itemName);
        const QString key = item == itemsByName.cend() ? kUncategorized : item->categoryId;
        auto at = indexOfKey.constFind(key);
        if (at == indexOfKey.cend()) {
            IngredientGroup group;
            group.key = key;
            // An id missing from categories keeps a group of its own, under the fallback name and
            // icon.
            const Category* category = key == kUncategorized ? nullptr : categoryOf(key, categories);
            group.displayName = category ? category->categoryName : QStringLiteral("Autres");
            group.icon = category ? category->categoryIcon : QStringLiteral("📦");
            at = indexOfKey.insert(key, groups.size());
            groups.append(group);
        }
        IngredientGroup& group = groups[*at];
        group.entries.append(entry);
        group.totalGrams += asGrams(entry.figures);
    }
    for (IngredientGroup& group : groups)
        std::stable_sort(
            group.entries.begin(), group.entries.end(),
            [](const IngredientEntry& a, const IngredientEntry& b) { return a.itemName < b.itemName; });
    // The uncategorized group last; the others by their category's name, else their key.
    const auto sortName = [&categories](const IngredientGroup& group) {
        const Category* category = categoryOf(group.key, categories);
        return category ? category->categoryName : group.key;
    };
    std::stable_sort(groups.begin(), groups.end(), [&](const IngredientGroup& a, const IngredientGroup& b) {
        // Two uncategorized keys compare as equal, as a strict ordering requires.
        const bool aLast = a.key == kUncategorized;
        const bool bLast = b.key == kUncategorized;
        if (aLast || bLast)
            return !aLast && bLast;
        return sortName(a) < sortName(b);
    });
    return groups;
}

} // namespace tessaro
