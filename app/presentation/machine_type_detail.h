#pragma once

#include "app/domain/models/machine_breakdown.h"
#include "app/presentation/detail_view.h"

namespace tessaro {

// The machine-type section's detail: the chosen ingredient's machine types by week (columns
// merged by number, the last entry of a type and week shown), each type marked by its strongest
// anomaly; for a chosen cell, the machines of the first matching type and week.
DetailView machineTypeView(const MonthlyMachineBreakdown& month, const DetailSelection& selection);

} // namespace tessaro
