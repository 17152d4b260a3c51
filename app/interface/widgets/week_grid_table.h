#pragma once

#include "app/interface/widgets/week_grid_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace tessaro {

// Arrows go from filled cell to filled cell (left and right in reading order, up and down to
// the nearest filled cell of the next row that has one); Enter or Space chooses the cell.
class GridTable : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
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
            emit chosen(current.row(), current.column());
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            emit copyRequested();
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

    // The mouse and the keyboard choose through chosen() and never select; a selection comes only
    // from assistive technology (a cell's default action), and chooses the cell as Enter does.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override {
        return QItemSelectionModel::NoUpdate;
    }

public:
    // What assistive technology selected, chosen and the selection cleared.
    void chooseSelected() {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (selected.isEmpty())
            return;
        const QModelIndex cell = selected.first();
        selectionModel()->clearSelection(); // nothing stays highlighted: the chosen cell paints itself
        if (isFilled(cell.row(), cell.column()))
            emit chosen(cell.row(), cell.column());
    }

signals:
    // A filled cell, by Enter, Space or a selection; the mouse goes through clicked().
    void chosen(int row, int column);
    // Ctrl+C.
    void copyRequested();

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

} // namespace tessaro
