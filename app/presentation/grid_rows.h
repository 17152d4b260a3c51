#pragma once

#include <QList>
#include <QString>

namespace tessaro {

// What a row of a week grid stands for: its look comes from the theme when it is painted.
enum class GridRowKind { Header, Body, Totals };
// How heavy a cell's text is; the font is the view's.
enum class CellWeight { Normal, DemiBold, Bold };

struct GridCell {
    GridCell(QString cellText = {}, CellWeight cellWeight = CellWeight::Normal)
        : text(std::move(cellText)), weight(cellWeight) {}
    QString text;
    CellWeight weight = CellWeight::Normal;
    QString status;      // a filled week's anomaly status ("critical", "elevated"), or empty
    bool chosen = false; // the week whose machines are open
    bool clickable = false;
    QString toolTip; // why the week is flagged
    bool operator==(const GridCell&) const = default;
};

struct GridRow {
    GridRowKind kind = GridRowKind::Body;
    QList<GridCell> cells; // the label cell first
    bool chosen = false;   // the row whose machines are open: tinted
    QString marker;        // an anomaly status: its dots stand before the label
};

// The grid as lines of tab-separated cells, the header row first (what Ctrl+C copies).
QString tabSeparated(const QList<GridRow>& rows);

} // namespace tessaro
