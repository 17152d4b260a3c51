#pragma once

#include "platform/widgets/printed_document.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QTableWidget;

namespace tessaro {

struct GridCell {
    GridCell(QString cellText = {}, QFont::Weight cellWeight = QFont::Normal)
        : text(std::move(cellText)), weight(cellWeight) {}
    QString text;
    QFont::Weight weight = QFont::Normal;
    std::optional<QColor> colour;
    bool clickable = false;
    QString accessibleText; // what colour or weight alone says; the text when empty
    QString toolTip;
};

struct GridRow {
    QList<GridCell> cells; // the label cell first
    std::optional<QColor> tint;
    QString marker; // an anomaly status: its dots stand before the label ("critical", "elevated")
};

// A table of weeks: the label column as wide as its widest cell, the other columns sharing the
// rest equally, never narrower than a minimum width (it scrolls sideways below it), thin lines
// between rows and none between columns, one line per cell, clipped. Labels align left, figures
// right. Cells may be clickable, with their own weight and colour.
class WeekGrid : public QWidget {
    Q_OBJECT
public:
    explicit WeekGrid(QWidget* parent = nullptr);
    void setRows(const QList<GridRow>& rows, int minimumWidth);
    QTableWidget* table() const { return m_table; }
    // The grid as lines of tab-separated cells, the header row first (what Ctrl+C copies).
    QString tabSeparated() const;
    // The grid as printed: the header row first, figures in their weight, a marked row's dots before
    // its label, colours that read on paper.
    QList<platform::PrintRow> printTable() const;

signals:
    void cellClicked(int row, int column);

private:
    void fitFigures(int minimumWidth);

    QScrollArea* m_scroll;
    QTableWidget* m_table;
    QList<GridRow> m_rows;
};

} // namespace tessaro
