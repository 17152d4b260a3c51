#pragma once

#include "app/presentation/grid_rows.h"
#include "platform/widgets/printed_document.h"

namespace tessaro {

// The grid as printed: figures in their weight, a marked row's dots before its label, the light
// theme's colours (they read on paper).
QList<platform::PrintRow> printTable(const QList<GridRow>& rows);

} // namespace tessaro
