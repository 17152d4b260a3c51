#include "app/interface/features/analyses/ingredient_list_view.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/ingredient_list_model.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/tile_card.h"
#include "app/presentation/l10n/app_localizations.h"
#include "app/presentation/month_change.h"
#include "platform/widgets/glyphs.h"
#include "platform/widgets/painted_text.h"
#include "platform/widgets/steady_list_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tessaro {

namespace {

constexpr int kHeaderHeight = 40;
constexpr int kTileHeight = 60;
constexpr int kQuantityWidth = 80;
constexpr int kTileIndent = 8;
// A header's room for its count badge, after the name.
constexpr int kBadgeRoom = 40;

// The narrowest row that still shows, beside the figures in their usual boxes, a tile's status
// dots and a header's icon and count badge, and the first letters of either's name.
int narrowestRow(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    const int nameRoom = QFontMetrics(bold).averageCharWidth() * 6;
    const int tile = kTileIndent + 12 + statusDotsWidth(QStringLiteral("critical")) + 6 + nameRoom + 8 +
                     kQuantityWidth + 12;
    const int icon = QFontMetrics(font).height() * 3 / 2;
    const int header = 10 + icon + 8 + nameRoom + kBadgeRoom + kQuantityWidth + 10;
    return std::max(tile, header);
}

// The mouse and the keyboard choose through clicked and activated (arrows only move the focus),
// and never select: a selection comes only from assistive technology (a tile's default action),
// and chooses the tile as Enter does.
class IngredientListView : public platform::SteadyListView {
public:
    explicit IngredientListView(QWidget* parent) : SteadyListView(parent) {
        // A tile keeps its size when it is chosen or its change figure comes.
        setSizeKeepingRoles(
            {IngredientListModel::SelectedRole, IngredientListModel::ChangeRole, Qt::AccessibleTextRole});
    }

    // Never so narrow that a tile's quantity would be drawn over its dots, or a name vanish.
    QSize minimumSizeHint() const override {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return {narrowestRow(font()) + scrollBar + 2 * frameWidth(), QListView::minimumSizeHint().height()};
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override {
        return QItemSelectionModel::NoUpdate;
    }
};

// Paints the header strips and the tiles; nothing but the visible rows is ever painted.
class IngredientDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool header = index.data(IngredientListModel::IsHeaderRole).toBool();
        // As wide as the list's viewport, whatever width the option carries when the list first
        // lays out (before its scroll bar shows), so it never scrolls sideways.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        return {width, header ? kHeaderHeight : kTileHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* model = static_cast<const IngredientListModel*>(index.model());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (const IngredientEntry* entry = model->entry(index.row()))
            paintTile(painter, option, *entry, model->isSelected(index.row()), model->change(index.row()));
        else
            paintHeader(painter, option, model->group(index.row()));
        painter->restore();
    }

private:
    static void paintHeader(QPainter* painter, const QStyleOptionViewItem& option,
                            const IngredientGroup& group) {
        const auto& colours = AppTheme::current().scheme;
        const QRect strip = option.rect.adjusted(0, 4, 0, -2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.primaryContainer);
        painter->drawRoundedRect(strip, 6, 6);
        QRect text = strip.adjusted(10, 0, -10, 0);
        painter->setPen(colours.onPrimaryContainer);
        QFont font = option.font;
        painter->setFont(font);
        // An icon no font of the system can draw would be an empty box: none then.
        if (!group.icon.isEmpty() && platform::hasGlyphs(group.icon, font)) {
            text.setLeft(text.left() + platform::drawIcon(painter, text, group.icon) + 8);
        }
        font.setBold(true);
        painter->setFont(font);
        const QString total = groupTotalText(group);
        QFont semiBold = option.font;
        semiBold.setWeight(QFont::DemiBold);
        // The total widens its box when it must; the name gives way.
        const int totalWidth = platform::figureWidth(QFontMetrics(semiBold), total, kQuantityWidth);
        const QRect totalRect(strip.right() - 10 - totalWidth, strip.top(), totalWidth, strip.height());
        const int nameRoom = totalRect.left() - text.left() - kBadgeRoom;
        const QString name =
            platform::drawName(painter, QRect(text.left(), text.top(), std::max(0, nameRoom), text.height()),
                               Qt::AlignVCenter | Qt::AlignLeft, group.displayName);
        // The count in a small badge right after the name.
        const int nameWidth = painter->fontMetrics().horizontalAdvance(name);
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        painter->setFont(small);
        const QString count = QString::number(group.entries.size());
        const int badgeWidth = std::max(20, painter->fontMetrics().horizontalAdvance(count) + 10);
        const QRect badge(text.left() + nameWidth + 6, strip.center().y() - 9, badgeWidth, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colours.primary);
        painter->drawRoundedRect(badge, 9, 9);
        painter->setPen(colours.onPrimary);
        platform::drawFigure(painter, badge, Qt::AlignCenter, count);
        painter->setFont(semiBold);
        painter->setPen(colours.onPrimaryContainer);
        platform::drawFigure(painter, totalRect, Qt::AlignVCenter | Qt::AlignRight, total);
    }

    static void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const IngredientEntry& entry,
                          bool selected, std::optional<double> change) {
        const QRect card = option.rect.adjusted(kTileIndent, 3, 0, -3);
        paintTileCard(painter, card, selected, option.state & QStyle::State_HasFocus);

        const QRect inner = card.adjusted(12, 8, -12, -8);
        const int half = inner.height() / 2;
        QRect first(inner.left(), inner.top(), inner.width(), half);
        const QRect second(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
        const QColor text = QGuiApplication::palette().color(QPalette::Text);

        const int dots = paintStatusDots(painter, QPoint(first.left(), first.center().y()), entry.status);
        if (dots > 0)
            first.setLeft(first.left() + dots + 6);

        QFont quantityFont = option.font;
        quantityFont.setWeight(QFont::DemiBold);
        painter->setFont(quantityFont);
        painter->setPen(text);
        // The quantity widens its box when it must; the name gives way.
        const QString quantity =
            entry.noFigures ? kNoFigure : formatQuantityString(entry.figures.unit, entry.figures.quantity);
        const int quantityWidth = platform::figureWidth(painter->fontMetrics(), quantity, kQuantityWidth);
        const QRect quantityRect(first.right() - quantityWidth, first.top(), quantityWidth, first.height());
        platform::drawFigure(painter, quantityRect, Qt::AlignVCenter | Qt::AlignRight, quantity);

        QFont nameFont = option.font;
        nameFont.setWeight(selected ? QFont::Bold : QFont::Medium);
        painter->setFont(nameFont);
        const QRect nameRect(first.left(), first.top(), quantityRect.left() - first.left() - 8,
                             first.height());
        platform::drawName(painter, nameRect, Qt::AlignVCenter | Qt::AlignLeft, entry.itemName);

        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        painter->setFont(small);
        painter->setPen(QGuiApplication::palette().color(QPalette::PlaceholderText));
        // The change against the month before, at the end of the line, in the same neutral grey.
        QRect rest = second;
        if (change) {
            const QString text = monthChangeText(*change);
            const int width = painter->fontMetrics().horizontalAdvance(text) + 1;
            platform::drawFigure(painter,
                                 QRect(second.right() - width + 1, second.top(), width, second.height()),
                                 Qt::AlignVCenter | Qt::AlignRight, text);
            rest.setRight(second.right() - width - 8);
        }
        platform::drawName(painter, rest, Qt::AlignVCenter | Qt::AlignLeft, ingredientSecondLine(entry));
    }
};

} // namespace

QListView* newIngredientList(QWidget* parent) {
    auto* list = new IngredientListView(parent);
    list->setItemDelegate(new IngredientDelegate(list));
    return list;
}

} // namespace tessaro
