#pragma once

#include "app/presentation/grid_rows.h"

#include <QAbstractTableModel>

namespace tessaro {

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

} // namespace tessaro
