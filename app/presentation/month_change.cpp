#include "app/presentation/month_change.h"

#include "app/domain/utils/quantity_formatter.h"

#include <cmath>

namespace tessaro {

QHash<QString, double> monthChanges(const QList<IngredientEntry>& current,
                                    const QList<IngredientEntry>& previous) {
    // The first entry of a name counts, as it does in the list.
    QHash<QString, const Figures*> before;
    for (const IngredientEntry& entry : previous)
        if (!before.contains(entry.itemName))
            before.insert(entry.itemName, &entry.figures);
    QHash<QString, double> changes;
    for (const IngredientEntry& entry : current) {
        const Figures* old = before.value(entry.itemName, nullptr);
        if (!old || changes.contains(entry.itemName))
            continue;
        const double was = quantityInUnit(old->quantity, old->unit, entry.figures.unit);
        if (was > 0)
            changes.insert(entry.itemName, (entry.figures.quantity - was) / was * 100.0);
    }
    return changes;
}

QString monthChangeText(double percent) {
    // Against a month of almost nothing the change has no meaningful size, and past 64 bits none at all.
    if (!(std::abs(percent) < kLargestChange + 0.5))
        return percent < 0 ? QStringLiteral("▼ > %1 %").arg(kLargestChange)
                           : QStringLiteral("▲ > %1 %").arg(kLargestChange);
    const qint64 whole = std::llround(percent);
    if (whole > 0)
        return QStringLiteral("▲ %1 %").arg(whole);
    if (whole < 0)
        return QStringLiteral("▼ %1 %").arg(-whole);
    return QStringLiteral("0 %");
}

} // namespace tessaro
