#pragma once

#include "app/interface/widgets/week_grid_model.h"

#include <QColor>
#include <QFont>

#include <optional>

class QModelIndex;
class QObject;
class QStyledItemDelegate;

namespace tessaro {

// The colours a cell of a week grid is painted in, looked up in the theme in use as it is painted:
// its row's tint (header, totals, the chosen row) and its text (the chosen cell, an anomalous week).
// None where the view's own colours apply.
std::optional<QColor> gridRowTint(const QModelIndex& index);
std::optional<QColor> gridTextColour(const QModelIndex& index);

// The font weight of a cell's weight.
QFont::Weight fontWeight(CellWeight weight);

// Paints a week grid's cells: the row's tint, a marked row's status dots, the text in its weight
// and colour, and a thin line under every row; no lines between columns. What it draws is noted
// for the screen audit.
QStyledItemDelegate* newWeekGridDelegate(QObject* parent);

} // namespace tessaro
