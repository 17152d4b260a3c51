#include "app/interface/widgets/week_grid_delegate.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/week_grid_model.h"
#include "platform/widgets/painted_text.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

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

QFont::Weight fontWeight(CellWeight weight) {
    switch (weight) {
    case CellWeight::DemiBold:
        return QFont::DemiBold;
    case CellWeight::Bold:
        return QFont::Bold;
    case CellWeight::Normal:
        break;
    }
    return QFont::Normal;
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
        option->font.setWeight(fontWeight(CellWeight(index.data(WeekGridModel::WeightRole).toInt())));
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

} // namespace

QStyledItemDelegate* newWeekGridDelegate(QObject* parent) {
    return new RowLineDelegate(parent);
}

} // namespace tessaro
