#pragma once

#include "app/domain/models/category.h"
#include "app/domain/models/figures.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tessaro {

// One ingredient of the month as the ingredient panel lists it, whichever breakdown it came from.
struct IngredientEntry {
    QString itemName;
    Figures figures;
    QString status = kStatusNormal; // "normal" where the breakdown keeps none
    QString ending;                 // the section's end of the second line (" · 3 types"), or empty
    // The month shown did not come (or came in another unit): its figures are said as "–", not 0.
    bool noFigures = false;
};

// The ingredients of one category, with the category as it is shown.
struct IngredientGroup {
    QString key;         // the category id, or kUncategorized
    QString displayName; // the category's name, or "Autres"
    QString icon;        // the category's icon (may be empty), or "📦"
    QList<IngredientEntry> entries;
    double totalGrams = 0.0; // kilograms counted × 1000, every other unit as grams
};

inline const QString kUncategorized = QStringLiteral("__uncategorized__");
// A figure of a month that did not come.
inline const QString kNoFigure = QStringLiteral("–");

// A group's total as the panel, its accessible text and the print say it: "–" when no entry of it
// has figures (the month shown did not come).
QString groupTotalText(const IngredientGroup& group);

// Groups the month's ingredients by their category: each group's entries sorted by name (UTF-16
// code units, stable), the groups by their category's name, the uncategorized group last.
QList<IngredientGroup> groupIngredients(const QList<IngredientEntry>& entries,
                                        const QHash<QString, ItemWithCategory>& itemsByName,
                                        const QList<Category>& categories);

} // namespace tessaro
