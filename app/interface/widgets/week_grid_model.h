#pragma once

#include <QAbstractTableModel>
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

// A week grid's rows as a table model: the texts and what they stand for (status, choice, kind of
// row); colours are the delegate's, looked up in the theme as it paints. What a cell says aloud is
// put together in the interface language when it is asked for.
class WeekGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        StatusRole = Qt::UserRole + 1, // QString
        ChosenRole,                    // bool: the chosen cell, or the chosen row's label
        RowKindRole,                   // GridRowKind as int
        MarkerRole,                    // QString, on the label cell
        RowChosenRole,                 // bool, on every cell of the chosen row
        WeightRole,                    // CellWeight as int
    };

    using QAbstractTableModel::QAbstractTableModel;
    // Rows of the same shape change their cells in place (the cell in focus stays); any other shape
    // resets the model.
    void setRows(QList<GridRow> rows);
    const QList<GridRow>& rows() const { return m_rows; }
    bool isClickable(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr qsizetype kCellsAnnouncedAlone = 64;
    bool holds(const QModelIndex& index) const;
    const GridCell* cell(const QModelIndex& index) const;
    QList<GridRow> m_rows;
    int m_columns = 0;
};

// The grid as lines of tab-separated cells, the header row first (what Ctrl+C copies).
QString tabSeparated(const QList<GridRow>& rows);

} // namespace tessaro
