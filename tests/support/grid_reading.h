#pragma once

#include "app/interface/widgets/week_grid.h"
#include "app/interface/widgets/week_grid_delegate.h"

#include <QPalette>
#include <QTableView>
#include <QTest>

// A week grid read as it is shown: the cell's text, what it says aloud, whether it can be chosen,
// the colours it is painted in, and a tap on it.
struct GridReader {
    QTableView* table = nullptr;

    QModelIndex at(int row, int column) const { return table->model()->index(row, column); }
    int rows() const { return table->model()->rowCount(); }
    int columns() const { return table->model()->columnCount(); }
    QString text(int row, int column) const { return at(row, column).data().toString(); }
    QString spoken(int row, int column) const {
        return at(row, column).data(Qt::AccessibleTextRole).toString();
    }
    bool filled(int row, int column) const {
        return table->model()->flags(at(row, column)) & Qt::ItemIsSelectable;
    }
    QColor colour(int row, int column) const {
        return tessaro::gridTextColour(at(row, column)).value_or(table->palette().color(QPalette::Text));
    }
    bool tinted(int row) const { return tessaro::gridRowTint(at(row, 0)).has_value(); }
    QRect rect(int row, int column) const { return table->visualRect(at(row, column)); }
    void tap(int row, int column) const {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect(row, column).center());
    }
    // The body cell of a row (by its label) and a week (by its number), as (row, column); (-1, -1)
    // when there is none.
    QPoint find(const QString& label, qint64 week) const {
        for (int r = 1; r < rows(); ++r)
            for (int c = 1; c < columns(); ++c)
                if (text(r, 0) == label && text(0, c).mid(1) == QString::number(week))
                    return {c, r};
        return {-1, -1};
    }
};
