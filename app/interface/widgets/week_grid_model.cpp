/*
 * Serves a week grid's rows to a table view. setRows() compares a new list with the one held, then
 * announces either the cells that differ or a reset, so m_rows and m_columns have to change
 * together. Reads go through holds() and cell(), which let rows be shorter than the widest one: a
 * gap reads as an empty, unclickable cell. Status, choice and weight leave data() as custom roles,
 * without any colour.
 */
#include "app/interface/widgets/week_grid_model.h"

#include "app/domain/models/anomaly_status.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/errors.h"
#include "platform/widgets/plain_text.h"

#include <QPoint>

#include <algorithm>

namespace tessaro {

namespace {

bool isAnomaly(const QString& status) {
    return isCriticalStatus(status) || isElevatedStatus(status);
}

// What colour and weight say, in words: the cell's text, its status, whether it is chosen; a
// marked row's label adds its status.
QString spokenText(const GridRow& row, const GridCell& cell, int column) {
    const auto& l = AppLocalizations::of();
    QStringList spoken{platform::shortened(cell.text, platform::kShownNameChars)};
    // Column 0 speaks for its row through the marker; the columns after it speak for themselves,
    // and their status counts only on a clickable cell.
    if (column == 0 && isAnomaly(row.marker))
        spoken.append(l.statusWord(row.marker));
    if (column > 0 && cell.clickable && isAnomaly(cell.status))
        spoken.append(l.statusWord(cell.status));
    if (column > 0 && cell.chosen)
        spoken.append(l.selectedWord());
    return spoken.join(QStringLiteral(", "));
}

} // namespace

void WeekGridModel::setRows(QList<GridRow> rows) {
    int columns = 0;
    for (const GridRow& row : rows)
        columns = std::max(columns, int(row.cells.size()));
    bool sameShape = rows.size() == m_rows.size() && columns == m_columns;
    // The row counts are compared first, and sameShape also ends the loop, so m_rows[r] is never
    // read past its end.
    for (qsizetype r = 0; sameShape && r < rows.size(); ++r)
        sameShape = rows[r].cells.size() == m_rows[r].cells.size() && rows[r].kind == m_rows[r].kind;
    if (sameShape) {
        // Only the cells that differ are announced, each alone, so that a new choice repaints its
        // two rows rather than the grid; a grid that changed throughout is announced whole.
        QList<QPoint> changed;
        // The limit is tested once per row, so the list may overshoot: 60 cells noted and a row of
        // 7 more make 67, the loop stops and the whole grid is announced.
        for (qsizetype r = 0; r < rows.size() && changed.size() <= kCellsAnnouncedAlone; ++r) {
            // A row's choice and marker reach the view through its cells' roles, so a change of
            // either counts as a change of each cell in the row.
            const bool rowChanged = rows[r].chosen != m_rows[r].chosen || rows[r].marker != m_rows[r].marker;
            for (qsizetype c = 0; c < rows[r].cells.size(); ++c)
                if (rowChanged || rows[r].cells[c] != m_rows[r].cells[c])
                    changed.append(QPoint(int(c), int(r)));
        }
        // Stored before the signals go out, because a view may read data() as soon as it hears of
        // a change.
        m_rows = std::move(rows);
        if (changed.size() > kCellsAnnouncedAlone)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        else
            for (const QPoint& cell : changed)
                emit dataChanged(index(cell.y(), cell.x()), index(cell.y(), cell.x()));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_columns = columns;
    endResetModel();
}

// Guards the direct indexing of m_rows in cell() and data(): an index from another model, or one
// left from a larger grid, is refused.
bool WeekGridModel::holds(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && !index.parent().isValid() &&
           index.row() < m_rows.size() && index.column() < m_columns;
}

const GridCell* WeekGridModel::cell(const QModelIndex& index) const {
    if (!holds(index))
        return nullptr;
    const GridRow& row = m_rows[index.row()];
    return index.column() < row.cells.size() ? &row.cells[index.column()] : nullptr;
}

// False outside the grid too: index() gives an invalid index there, which cell() turns into null.
bool WeekGridModel::isClickable(int row, int column) const {
    const GridCell* c = cell(index(row, column));
    return c && c->clickable;
}

int WeekGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WeekGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant WeekGridModel::data(const QModelIndex& index, int role) const {
    if (!holds(index))
        return {};
    const GridRow& row = m_rows[index.row()];
    const GridCell* c = cell(index);
    // Stands in for the gap of a short row and has to outlive the reference bound to it below.
    const GridCell empty;
    const GridCell& shown = c ? *c : empty;
    switch (role) {
    case Qt::DisplayRole:
        // A row's name comes from the server: laid out whole, megabytes of it would hold the window.
        return platform::shortened(shown.text, platform::kShownNameChars);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::AccessibleTextRole:
        return spokenText(row, shown, index.column());
    case Qt::ToolTipRole:
        return shown.toolTip.isEmpty() ? QVariant() : QVariant(platform::plainToolTip(shown.toolTip));
    case StatusRole:
        return shown.status;
    case ChosenRole:
        return shown.chosen;
    case RowKindRole:
        return int(row.kind);
    case MarkerRole:
        return index.column() == 0 && isAnomaly(row.marker) ? row.marker : QString();
    case RowChosenRole:
        return row.chosen;
    case WeightRole:
        return int(shown.weight);
    default:
        return {};
    }
}

// Only clickable cells are selectable, which is what lets a selection made by assistive technology
// reach GridTable::chooseSelected(). A gap in a short row stays enabled but cannot be selected.
Qt::ItemFlags WeekGridModel::flags(const QModelIndex& index) const {
    const GridCell* c = cell(index);
    if (!c)
        return holds(index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    return c->clickable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

} // namespace tessaro
