/*
 * Turns grid rows into print rows cell by cell, settling each colour here from the light scheme
 * instead of leaving it to the painting.
 */
#include "app/interface/widgets/week_grid_print.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"

namespace tessaro {

QList<platform::PrintRow> printTable(const QList<GridRow>& rows) {
    const platform::ColorScheme& paper = AppTheme::lightTheme().scheme;
    QList<platform::PrintRow> table;
    for (const GridRow& row : rows) {
        platform::PrintRow cells;
        for (const GridCell& cell : row.cells) {
            std::optional<QColor> colour;
            // Choice outranks status: a chosen critical cell prints in the primary colour.
            if (cell.chosen)
                colour = paper.primary;
            else if (isCriticalStatus(cell.status))
                colour = criticalTextColour(false);
            else if (isElevatedStatus(cell.status))
                colour = elevatedTextColour(false);
            cells.append({cell.text, cell.weight != CellWeight::Normal, colour});
        }
        // The label is rebuilt from its text and the marker, replacing the cell made in the loop;
        // a row without cells has no label to mark.
        if (!cells.isEmpty() && (isCriticalStatus(row.marker) || isElevatedStatus(row.marker)))
            cells[0] = printedWithStatus(cells[0].text, row.marker);
        table.append(cells);
    }
    return table;
}

} // namespace tessaro
