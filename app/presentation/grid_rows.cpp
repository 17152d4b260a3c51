/*
 * Turns grid rows into plain clipboard text: only each cell's text is kept, and an empty list
 * still gives one newline.
 */
#include "app/presentation/grid_rows.h"

#include <QStringList>

namespace tessaro {

QString tabSeparated(const QList<GridRow>& rows) {
    QStringList lines;
    for (const GridRow& row : rows) {
        QStringList cells;
        for (const GridCell& cell : row.cells)
            cells.append(cell.text);
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace tessaro
