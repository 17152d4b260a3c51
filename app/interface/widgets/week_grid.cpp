#include "app/interface/widgets/week_grid.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/widgets/status_dots.h"
#include "platform/widgets/painted_text.h"
#include "platform/widgets/plain_text.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <numeric>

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
        // With the style's own text margin (3 pixels a side), within the room fitFigures gives.
        QStyleOptionViewItem text = option;
        text.rect.adjust(1, 0, -1, 0);
        const QString marker = index.data(kMarkerRole).toString();
        if (!marker.isEmpty()) {
            const int width =
                paintStatusDots(painter, QPoint(text.rect.left(), option.rect.center().y()), marker);
            if (width > 0)
                text.rect.setLeft(text.rect.left() + width + 6);
        }
        text.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, text, index);
        if (platform::PaintedTextLog::isListening())
            noteText(text, index);
        QColor line = option.palette.color(QPalette::Mid);
        line.setAlpha(90);
        painter->setPen(line);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    // What the style drew in the cell, for the screen audit: a row name may be elided, a figure
    // must fit whole.
    static void noteText(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int room = option.rect.width() - 2 * margin;
        const QString full = index.data(Qt::DisplayRole).toString();
        QFont font = option.font;
        if (const QVariant own = index.data(Qt::FontRole); own.isValid())
            font = own.value<QFont>();
        const QFontMetrics metrics(font);
        const bool figure = index.column() > 0;
        const QString drawn = figure ? full : metrics.elidedText(full, Qt::ElideRight, std::max(0, room));
        platform::PaintedTextLog::note({full, drawn, room, metrics.horizontalAdvance(drawn), figure});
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
    std::function<void()> onCopy;
    QList<int> needs; // the width each column's widest text needs

    // The least the label column gives way to: a few letters and the ellipsis, or its whole need.
    int labelMinimum() const {
        return needs.isEmpty() ? 0 : std::min(needs[0], QFontMetrics(font()).averageCharWidth() * 6 + 26);
    }

    // The label column as wide as it needs when there is room, else giving way (its names elided)
    // down to labelMinimum(); the others share the rest equally, unless an equal share would cut a
    // figure: then each gets what it needs and the rest is shared.
    void layoutColumns() {
        const int n = columnCount();
        if (n == 0 || needs.size() != n)
            return;
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const int figuresNeed = std::accumulate(needs.begin() + 1, needs.end(), 0);
        const int label = std::clamp(viewport()->width() - figuresNeed, labelMinimum(), needs[0]);
        horizontalHeader()->resizeSection(0, label);
        if (n == 1)
            return;
        const int rest = std::max(0, viewport()->width() - label);
        const int figures = n - 1;
        const int widest = *std::max_element(needs.begin() + 1, needs.end());
        const int needed = std::accumulate(needs.begin() + 1, needs.end(), 0);
        const bool equal = rest / figures >= widest;
        const int extra = equal ? rest : std::max(0, rest - needed);
        for (int c = 1; c < n; ++c) {
            int width = (equal ? 0 : needs[c]) + extra / figures;
            if (c == n - 1)
                width += extra % figures; // the last takes what division leaves
            horizontalHeader()->resizeSection(c, width);
        }
    }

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
        if (event->matches(QKeySequence::Copy) && onCopy) {
            onCopy();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            event->ignore(); // for the panel around, which closes what the grid opened
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        layoutColumns();
    }

    // The mouse and the keyboard choose through onChoose and never select; a selection comes only
    // from assistive technology (a cell's default action), and chooses the cell as Enter does.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override {
        return QItemSelectionModel::NoUpdate;
    }

public:
    void chooseSelected() {
        const QModelIndexList chosen = selectionModel()->selectedIndexes();
        if (chosen.isEmpty())
            return;
        const QModelIndex cell = chosen.first();
        selectionModel()->clearSelection(); // nothing stays highlighted: the chosen cell paints itself
        if (isFilled(cell.row(), cell.column()) && onChoose)
            onChoose(cell.row(), cell.column());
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
        spoken += QStringLiteral(", ") + AppLocalizations::of().statusWord(row.marker); // what the dots say
    }
    item->setData(Qt::AccessibleTextRole, spoken);
    if (!cell.toolTip.isEmpty())
        item->setToolTip(platform::plainToolTip(cell.toolTip));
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
    // Chosen once the selection is over: choosing may rebuild the grid.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table, [table = m_table] {
        QMetaObject::invokeMethod(
            table, [table] { static_cast<GridTable*>(table)->chooseSelected(); }, Qt::QueuedConnection);
    });
    // Ctrl+C copies the whole grid, so that it pastes into a spreadsheet as a table.
    static_cast<GridTable*>(m_table)->onCopy = [this] {
        QGuiApplication::clipboard()->setText(tabSeparated());
    };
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
    m_table->resizeRowsToContents();
    int height = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    fitFigures(minimumWidth);
    m_table->setFixedHeight(height + 2);
    m_scroll->setFixedHeight(height + 2 + m_scroll->horizontalScrollBar()->sizeHint().height());
    setFixedHeight(m_scroll->height());
}

QString WeekGrid::tabSeparated() const {
    QStringList lines;
    for (const GridRow& row : m_rows) {
        QStringList cells;
        for (const GridCell& cell : row.cells)
            cells.append(cell.text);
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QList<platform::PrintRow> WeekGrid::printTable() const {
    QList<platform::PrintRow> table;
    for (const GridRow& row : m_rows) {
        platform::PrintRow cells;
        for (const GridCell& cell : row.cells) {
            std::optional<QColor> colour = cell.colour;
            if (colour && colour->lightness() > 170)
                colour.reset(); // a colour meant for a dark screen
            cells.append({cell.text, cell.weight >= QFont::DemiBold, colour});
        }
        if (!cells.isEmpty() && !row.marker.isEmpty())
            cells[0] = printedWithStatus(cells[0].text, row.marker);
        table.append(cells);
    }
    return table;
}

// A figure is never cut: each column is at least as wide as its widest text, and the grid at
// least as wide as all of them (it scrolls sideways below that).
void WeekGrid::fitFigures(int minimumWidth) {
    constexpr int kPadding = 10; // the delegate's and the style's margins, and a little air
    constexpr int kMarker = 26;
    auto* table = static_cast<GridTable*>(m_table);
    table->needs = QList<int>(table->columnCount(), 40);
    for (const GridRow& row : m_rows)
        for (int c = 0; c < row.cells.size() && c < table->needs.size(); ++c) {
            QFont font = m_table->font();
            font.setWeight(row.cells[c].weight);
            const int width = QFontMetrics(font).horizontalAdvance(row.cells[c].text) + kPadding +
                              (c == 0 && !row.marker.isEmpty() ? kMarker : 0);
            table->needs[c] = std::max(table->needs[c], width);
        }
    m_table->setMinimumWidth(
        std::max(minimumWidth, table->labelMinimum() +
                                   int(std::accumulate(table->needs.begin() + 1, table->needs.end(), 0))));
    table->layoutColumns();
}

} // namespace tessaro
