#pragma once

#include "app/domain/models/monthly_breakdown.h"

#include <QString>

#include <optional>

class QWidget;

namespace tessaro {

// The prompt of a detail panel without a chosen ingredient.
QWidget* buildSelectionPrompt(QWidget* parent);

// The consumption overview's detail panel: the ingredient's month figures and its week-by-day grid.
QWidget* buildConsumptionDetail(const MonthlyBreakdown& month, const std::optional<QString>& selectedItemName,
                                QWidget* parent);

} // namespace tessaro
