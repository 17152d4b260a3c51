#pragma once

#include "app/domain/analyses/month_analyses.h"
#include "app/presentation/ingredient_groups.h"

namespace tessaro {

// "1 type", "0 type", "3 types": the same words in both languages.
QString typeCountText(qsizetype count);

// The month's ingredients of a breakdown as the panel lists them, with each section's ending.
QList<IngredientEntry> consumptionEntries(const MonthData& month);
QList<IngredientEntry> machineTypeEntries(const MonthData& month);
QList<IngredientEntry> operatorEntries(const MonthData& month);

} // namespace tessaro
