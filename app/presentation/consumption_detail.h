#pragma once

#include "app/domain/models/monthly_breakdown.h"
#include "app/presentation/detail_view.h"

namespace tessaro {

// The consumption overview's detail: the chosen ingredient's month figures and its days by week (a
// row per weekday, a column per week; the later entry of a week and weekday shown), each row's and
// column's totals in the month's unit. A name the month does not list shows zero figures.
DetailView consumptionView(const MonthlyBreakdown& month, const DetailSelection& selection);

} // namespace tessaro
