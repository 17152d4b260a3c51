#include "app/interface/widgets/week_grid.h"

#include "app/interface/widgets/week_grid_delegate.h"
#include "app/interface/widgets/week_grid_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tessaro {

WeekGrid::WeekGrid(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_table(new GridTable),
      m_model(new WeekGridModel(this)) {
    setObjectName(QStringLiteral("weekGrid"));
    m_table->setObjectName(QStringLiteral("weekGridTable"));
    m_table->setModel(m_model);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selectable only for assistive technology, whose "select" chooses a cell (see GridTable).
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    // Tab leaves the grid instead of walking its cells; arrows move within it.
    m_table->setTabKeyNavigation(false);
    // Only a row name ever lacks room (the figure columns fit theirs): it gives way with an ellipsis.
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setItemDelegate(newWeekGridDelegate(m_table));
    m_scroll->setWidget(m_table);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    const auto choose = [this](int row, int column) {
        if (m_model->isClickable(row, column))
            emit cellClicked(row, column);
    };
    connect(m_table, &QTableView::clicked, this,
            [choose](const QModelIndex& index) { choose(index.row(), index.column()); });
    connect(m_table, &GridTable::chosen, this, choose);
    // Chosen once the selection is over: choosing may refill the grid.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table,
            [this] { QMetaObject::invokeMethod(m_table, &GridTable::chooseSelected, Qt::QueuedConnection); });
    // Ctrl+C copies the whole grid, so that it pastes into a spreadsheet as a table.
    connect(m_table, &GridTable::copyRequested, this,
            [this] { QGuiApplication::clipboard()->setText(tabSeparated(m_model->rows())); });
    // The cell in focus follows the view sideways when the grid is wider than its room.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                const QRect rect = m_table->visualRect(current);
                m_scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 4, 0);
            });
}

void WeekGrid::setRows(QList<GridRow> rows) {
    // A grid of the same shape (a choice made in it) only has its cells replaced: no new layout,
    // and the cell in focus stays.
    const int shapeRows = m_model->rowCount();
    const int shapeColumns = m_model->columnCount();
    m_model->setRows(std::move(rows));
    if (m_model->rowCount() == shapeRows && m_model->columnCount() == shapeColumns && shapeRows > 0) {
        fitFigures();
        return;
    }
    m_table->resizeRowsToContents();
    int height = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        height += m_table->rowHeight(r);
    fitFigures();
    m_table->setFixedHeight(height + 2);
    m_scroll->setFixedHeight(height + 2 + m_scroll->horizontalScrollBar()->sizeHint().height());
    setFixedHeight(m_scroll->height());
}

QTableView* WeekGrid::table() const {
    return m_table;
}

const QList<GridRow>& WeekGrid::rows() const {
    return m_model->rows();
}

// A figure is never cut: each column is at least as wide as its widest text, and the grid at
// least as wide as all of them (it scrolls sideways below that). Below a minimum share per week
// column it scrolls sideways too.
void WeekGrid::fitFigures() {
    constexpr int kPadding = 10; // the delegate's and the style's margins, and a little air
    constexpr int kMarker = 26;
    constexpr int kColumnWidth = 48; // the least a figure column takes (a figure widens its own)
    constexpr int kLabelWidth = 60;
    GridTable* table = m_table;
    table->needs = QList<int>(m_model->columnCount(), 40);
    if (table->needs.isEmpty())
        return;
    // Months and items bring new texts: the widths kept stay few.
    constexpr qsizetype kWidthsKept = 4096;
    if (m_table->font() != m_measuredIn || m_widths.size() > kWidthsKept) {
        m_widths.clear();
        m_measuredIn = m_table->font();
    }
    for (const GridRow& row : m_model->rows())
        for (int c = 0; c < row.cells.size() && c < table->needs.size(); ++c) {
            const GridCell& cell = row.cells[c];
            const QPair<QString, int> key(cell.text, int(cell.weight));
            auto measured = m_widths.constFind(key);
            if (measured == m_widths.cend()) {
                QFont font = m_measuredIn;
                font.setWeight(fontWeight(cell.weight));
                measured = m_widths.insert(key, QFontMetrics(font).horizontalAdvance(cell.text));
            }
            const int width = *measured + kPadding + (c == 0 && !row.marker.isEmpty() ? kMarker : 0);
            table->needs[c] = std::max(table->needs[c], width);
        }
    const int minimumWidth = std::max(0, m_model->columnCount() - 1) * kColumnWidth + kLabelWidth;
    m_table->setMinimumWidth(
        std::max(minimumWidth, table->labelMinimum() +
                                   int(std::accumulate(table->needs.begin() + 1, table->needs.end(), 0))));
    table->layoutColumns();
}

} // namespace tessaro
