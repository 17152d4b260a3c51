#pragma once

#include "app/interface/widgets/week_grid_model.h"

#include <QFont>
#include <QHash>
#include <QWidget>

class QScrollArea;
class QTableView;

namespace tessaro {

class GridTable;

// A table of weeks: the label column as wide as its widest cell, the other columns sharing the
// rest equally, never narrower than a minimum width (it scrolls sideways below it), thin lines
// between rows and none between columns, one line per cell, clipped. Labels align left, figures
// right. Filled week cells are chosen by a click, Enter or Space.
class WeekGrid : public QWidget {
    Q_OBJECT
public:
    explicit WeekGrid(QWidget* parent = nullptr);
    void setRows(QList<GridRow> rows);
    const QList<GridRow>& rows() const;
    QTableView* table() const;
    WeekGridModel* model() const { return m_model; }

signals:
    void cellClicked(int row, int column);

private:
    void fitFigures();

    QScrollArea* m_scroll;
    GridTable* m_table;
    WeekGridModel* m_model;
    // Each text's width at each weight, in the font they were measured in: a choice in the grid
    // sets its rows again, and measuring every figure anew took a few milliseconds of each tap.
    QHash<QPair<QString, int>, int> m_widths;
    QFont m_measuredIn;
};

} // namespace tessaro
