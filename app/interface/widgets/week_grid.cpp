#include "app/interface/widgets/week_grid.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/widgets/status_dots.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace tessaro {

namespace {

constexpr int kTintRole = Qt::UserRole + 1;
constexpr int kMarkerRole = Qt::UserRole + 2;

// The row's tint, the text, and a thin line under every row; no lines between columns.
class RowLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant tint = index.data(kTintRole);
        if (tint.isValid())
            painter->fillRect(option.rect, tint.value<QColor>());
        QStyleOptionViewItem text = option;
        text.rect.adjust(4, 0, -4, 0);
        const QString marker = index.data(kMarkerRole).toString();
        if (!marker.isEmpty()) {
            const int width =
                paintStatusDots(painter, QPoint(text.rect.left(), option.rect.center().y()), marker);
            if (width > 0)
                text.rect.setLeft(text.rect.left() + width + 6);
        }
        text.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, text, index);
        QColor line = option.palette.color(QPalette::Mid);
        line.setAlpha(90);
        painter->setPen(line);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int dots = index.data(kMarkerRole).toString().isEmpty() ? 0 : 26;
        return QStyledItemDelegate::sizeHint(option, index) + QSize(8 + dots, 10);
    }
};

// Arrows go from filled cell to filled cell (left and right in reading order, up and down to
// the nearest filled cell of the next row that has one); Enter or Space chooses the cell.
class GridTable : public QTableWidget {
public:
    std::function<void(int, int)> onChoose;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        switch (action) {
        case MoveRight:
        case MoveNext:
            return current.isValid() ? step(current, +1) : first(+1);
        case MoveLeft:
        case MovePrevious:
            return current.isValid() ? step(current, -1) : first(-1);
        case MoveHome:
            return first(+1);
        case MoveEnd:
            return first(-1);
        case MoveDown:
            return current.isValid() ? nearestInRow(current, +1) : first(+1);
        case MoveUp:
            return current.isValid() ? nearestInRow(current, -1) : first(-1);
        default:
            return QTableWidget::moveCursor(action, modifiers);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QModelIndex current = currentIndex();
        const bool choose =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
        if (choose && current.isValid() && isFilled(current.row(), current.column())) {
            if (onChoose)
                onChoose(current.row(), current.column());
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->ignore(); // for the panel around, which closes what the grid opened
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

private:
    bool isFilled(int row, int column) const {
        const QTableWidgetItem* cell = item(row, column);
        return cell && (cell->flags() & Qt::ItemIsSelectable);
    }
    // The first filled cell from the start (+1) or the end (-1); none when there is none.
    QModelIndex first(int direction) const {
        const int cells = rowCount() * columnCount();
        for (int i = 0; i < cells; ++i) {
            const int at = direction > 0 ? i : cells - 1 - i;
            if (isFilled(at / columnCount(), at % columnCount()))
                return model()->index(at / columnCount(), at % columnCount());
        }
        return {};
    }
    QModelIndex step(const QModelIndex& from, int direction) const {
        for (int at = from.row() * columnCount() + from.column() + direction;
             at >= 0 && at < rowCount() * columnCount(); at += direction)
            if (isFilled(at / columnCount(), at % columnCount()))
                return model()->index(at / columnCount(), at % columnCount());
        return from;
    }
    QModelIndex nearestInRow(const QModelIndex& from, int direction) const {
        for (int row = from.row() + direction; row >= 0 && row < rowCount(); row += direction) {
            int best = -1;
            for (int column = 0; column < columnCount(); ++column)
                if (isFilled(row, column) &&
                    (best < 0 || std::abs(column - from.column()) < std::abs(best - from.column())))
                    best = column;
            if (best >= 0)
                return model()->index(row, best);
        }
        return from;
    }
};

// One cell as an item: its text, weight, colour, the row's tint and marker, what it says aloud.
QTableWidgetItem* makeItem(const GridRow& row, int column, const QFont& base) {
    const GridCell& cell = row.cells[column];
    auto* item = new QTableWidgetItem(cell.text);
    item->setTextAlignment(Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
    QFont font = base;
    font.setWeight(cell.weight);
    item->setFont(font);
    if (cell.colour)
        item->setForeground(*cell.colour);
    if (row.tint)
        item->setData(kTintRole, *row.tint);
    QString spoken = cell.accessibleText.isEmpty() ? cell.text : cell.accessibleText;
    if (column == 0 && (isCriticalStatus(row.marker) || isElevatedStatus(row.marker))) {
        item->setData(kMarkerRole, row.marker);
        spoken += QStringLiteral(", ") + row.marker; // what the dots say
    }
    item->setData(Qt::AccessibleTextRole, spoken);
    if (!cell.toolTip.isEmpty())
        item->setToolTip(cell.toolTip);
    item->setFlags(cell.clickable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    return item;
}

} // namespace

WeekGrid::WeekGrid(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_table(new GridTable) {
    setObjectName(QStringLiteral("weekGrid"));
    m_table->setObjectName(QStringLiteral("weekGridTable"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    // Tab leaves the grid instead of walking its cells; arrows move within it.
    m_table->setTabKeyNavigation(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setItemDelegate(new RowLineDelegate(m_table));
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
        if (row < m_rows.size() && column < m_rows[row].cells.size() && m_rows[row].cells[column].clickable)
            emit cellClicked(row, column);
    };
    connect(m_table, &QTableWidget::cellClicked, this, choose);
    static_cast<GridTable*>(m_table)->onChoose = choose;
    // The cell in focus follows the view sideways when the grid is wider than its room.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (const QTableWidgetItem* cell = m_table->item(row, column)) {
            const QRect rect = m_table->visualItemRect(cell);
            m_scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 4, 0);
        }
    });
}

void WeekGrid::setRows(const QList<GridRow>& rows, int minimumWidth) {
    // A grid of the same shape (a choice made in it) only has its cells replaced: no new layout,
    // and the cell in focus stays.
    bool sameShape = rows.size() == m_rows.size();
    for (qsizetype r = 0; sameShape && r < rows.size(); ++r)
        sameShape = rows[r].cells.size() == m_rows[r].cells.size();
    m_rows = rows;
    if (sameShape) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].cells.size(); ++c)
                m_table->setItem(r, c, makeItem(rows[r], c, m_table->font()));
        fitFigures(minimumWidth);
        return;
    }
    int columns = 0;
    for (const GridRow& row : rows)
        columns = std::max(columns, int(row.cells.size()));
    m_table->clear();
    m_table->setRowCount(int(rows.size()));
    m_table->setColumnCount(columns);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size(); ++c)
            m_table->setItem(r, c, makeItem(rows[r], c, m_table->font()));
    QHeaderView* header = m_table->horizontalHeader();
    if (columns > 0) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    m_table->resizeRowsToContents();
    int height = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    fitFigures(minimumWidth);
    m_table->setFixedHeight(height + 2);
    m_scroll->setFixedHeight(height + 2 + m_scroll->horizontalScrollBar()->sizeHint().height());
    setFixedHeight(m_scroll->height());
}

// A figure is never cut: the figure columns are at least as wide as the widest figure, and the
// grid at least as wide as its label column and those (it scrolls sideways below that).
void WeekGrid::fitFigures(int minimumWidth) {
    constexpr int kPadding = 16;
    int label = 0;
    int figure = 40;
    int columns = 0;
    for (const GridRow& row : m_rows) {
        columns = std::max(columns, int(row.cells.size()));
        for (int c = 0; c < row.cells.size(); ++c) {
            QFont font = m_table->font();
            font.setWeight(row.cells[c].weight);
            const int width = QFontMetrics(font).horizontalAdvance(row.cells[c].text) + kPadding;
            if (c == 0)
                label = std::max(label, width + (row.marker.isEmpty() ? 0 : 26));
            else
                figure = std::max(figure, width);
        }
    }
    m_table->horizontalHeader()->setMinimumSectionSize(figure);
    m_table->setMinimumWidth(std::max(minimumWidth, label + std::max(0, columns - 1) * figure));
}

} // namespace tessaro
