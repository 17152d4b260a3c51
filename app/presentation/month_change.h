#pragma once

#include "app/presentation/ingredient_groups.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tessaro {

// Each ingredient's month quantity against the month before, in percent (grams and kilograms
// converted); none for an ingredient the month before has no entry of, or had nothing of.
QHash<QString, double> monthChanges(const QList<IngredientEntry>& current,
                                    const QList<IngredientEntry>& previous);

// The largest change said in figures; beyond it "▲ > 999 %".
inline constexpr int kLargestChange = 999;

// "▲ 12 %", "▼ 8 %", "0 %": whole percents, "▲ > 999 %" beyond kLargestChange either way.
QString monthChangeText(double percent);

} // namespace tessaro
