#pragma once

#include "app/domain/models/operator_breakdown.h"
#include "app/presentation/detail_view.h"

namespace tessaro {

// The operator section's detail: the chosen ingredient's operators by week, ordered by name
// (plain character codes; operators of the same name keep the order in which they first appear),
// each named as its last record names it and marked by its strongest anomaly; the totals row
// shows the server's week and month figures; for a chosen cell, the machines of the first
// matching week and operator.
DetailView operatorView(const MonthlyOperatorBreakdown& month, const DetailSelection& selection);

} // namespace tessaro
