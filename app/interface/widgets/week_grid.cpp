#include "app/interface/widgets/week_grid.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/theme/app_theme.h"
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
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <numeric>

namespace tessaro {

std::optional<QColor> gridRowTint(const QModelIndex& index) {
    const auto& scheme = AppTheme::current().scheme;
    switch (GridRowKind(index.data(WeekGridModel::RowKindRole).toInt())) {
    case GridRowKind::Header:
        return scheme.primaryContainer;
    case GridRowKind::Totals:
        return scheme.surfaceContainerHighest;
    case GridRowKind::Body:
        break;
    }
    if (!index.data(WeekGridModel::RowChosenRole).toBool())
        return std::nullopt;
    QColor tint = scheme.primary;
    tint.setAlpha(20);
    return tint;
}

// A chosen cell in the primary colour, an anomalous week in red or orange.
std::optional<QColor> gridTextColour(const QModelIndex& index) {
    if (index.column() == 0)
        return std::nullopt;
    if (index.data(WeekGridModel::ChosenRole).toBool())
        return AppTheme::current().scheme.primary;
    const QString status = index.data(WeekGridModel::StatusRole).toString();
    if (isCriticalStatus(status))
        return criticalTextColour();
    if (isElevatedStatus(status))
        return elevatedTextColour();
    return std::nullopt;
}

namespace {

// The row's tint, the text in its weight and colour, and a thin line under every row; no lines
// between columns. Colours come from the theme in use when a cell is painted, so an open grid
// follows a switch to the dark theme or back.
class RowLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (const std::optional<QColor> tint = gridRowTint(index))
            painter->fillRect(option.rect, *tint);
        // With the style's own text margin (3 pixels a side), within the room fitFigures gives.
        QStyleOptionViewItem text = option;
        text.rect.adjust(1, 0, -1, 0);
        const QString marker = index.data(WeekGridModel::MarkerRole).toString();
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
        // A one-pixel fill, not a line: a translucent line is blended pixel by pixel, which the
        // raster engine hands out to its thread pool at every cell.
        const QRect& cell = option.rect;
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), line);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setWeight(QFont::Weight(index.data(WeekGridModel::WeightRole).toInt()));
        option->fontMetrics = QFontMetrics(option->font);
        if (const std::optional<QColor> colour = gridTextColour(index)) {
            option->palette.setColor(QPalette::Text, *colour);
            option->palette.setColor(QPalette::HighlightedText, *colour);
        }
    }

public:
    // What the style drew in the cell, for the screen audit: a row name may be elided, a figure
    // must fit whole.
    static void noteText(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int room = option.rect.width() - 2 * margin;
        const QString full = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(option.font);
        const bool figure = index.column() > 0;
        const QString drawn = figure ? full : metrics.elidedText(full, Qt::ElideRight, std::max(0, room));
        platform::PaintedTextLog::note({full, drawn, room, metrics.horizontalAdvance(drawn), figure, {}});
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int dots = index.data(WeekGridModel::MarkerRole).toString().isEmpty() ? 0 : 26;
        return QStyledItemDelegate::sizeHint(option, index) + QSize(8 + dots, 10);
    }
};

// Arrows go from filled cell to filled cell (left and right in reading order, up and down to
// the nearest filled cell of the next row that has one); Enter or Space chooses the cell.
class GridTable : public QTableView {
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
            return QTableView::moveCursor(action, modifiers);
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
        QTableView::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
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
    int rowCount() const { return model()->rowCount(); }
    int columnCount() const { return model()->columnCount(); }
    bool isFilled(int row, int column) const {
        return static_cast<const WeekGridModel*>(model())->isClickable(row, column);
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

} // namespace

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
    auto* table = static_cast<GridTable*>(m_table);
    const auto choose = [this](int row, int column) {
        if (m_model->isClickable(row, column))
            emit cellClicked(row, column);
    };
    connect(m_table, &QTableView::clicked, this,
            [choose](const QModelIndex& index) { choose(index.row(), index.column()); });
    table->onChoose = choose;
    // Chosen once the selection is over: choosing may refill the grid.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table, [table] {
        QMetaObject::invokeMethod(
            table, [table] { table->chooseSelected(); }, Qt::QueuedConnection);
    });
    // Ctrl+C copies the whole grid, so that it pastes into a spreadsheet as a table.
    table->onCopy = [this] { QGuiApplication::clipboard()->setText(tabSeparated(m_model->rows())); };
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
    auto* table = static_cast<GridTable*>(m_table);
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
                font.setWeight(cell.weight);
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
