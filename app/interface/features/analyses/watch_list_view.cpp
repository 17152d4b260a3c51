/*
 * Feeds the watched machines to a list view and paints each as a tile of four lines. The model
 * holds the entries and the chosen row; data() builds a row's texts from its entry, and the
 * delegate fetches them through the roles as it paints. newWatchList() joins a model to the
 * delegate and to a view set up for long lists. The chosen row is the model's own and not the
 * view's current row, so the tint moves through setChosen() or setEntries().
 */
#include "app/interface/features/analyses/watch_list_view.h"

#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/tile_card.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/release_aside.h"
#include "platform/widgets/painted_text.h"
#include "platform/widgets/steady_list_view.h"

#include <QGuiApplication>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tessaro {

// The reset makes the view forget its current row, so the caller sets that again afterwards. A
// chosen row of -1 means none.
void WatchListModel::setEntries(QList<WatchEntry> entries, int chosen) {
    beginResetModel();
    // The list it held may be the last hold on tens of thousands of entries: freed aside.
    platform::releaseAside(std::exchange(m_entries, std::move(entries)));
    m_chosen = chosen;
    endResetModel();
}

// Reports just the row left and the row entered, so the rest of the list is not painted again:
// going from 3 to 7 signals those two. A row of -1, or one past the end, is stored but not
// signalled.
void WatchListModel::setChosen(int row) {
    const int before = std::exchange(m_chosen, row);
    for (int changed : {before, row})
        if (changed >= 0 && changed < m_entries.size())
            emit dataChanged(index(changed), index(changed), {ChosenRole, Qt::AccessibleTextRole});
}

// A valid parent is a row of this flat list, and rows have no children.
int WatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == ChosenRole)
        return index.row() == m_chosen;
    // Qt's other roles, such as fonts and icons, sort below StatusRole and leave here, before
    // watchRow() does the work of making the texts.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role < StatusRole)
        return {};
    const WatchRow row = watchRow(m_entries[index.row()]);
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole: {
        const auto& l = AppLocalizations::of();
        QStringList spoken{row.title, l.statusWord(row.status), row.place, row.reason};
        if (index.row() == m_chosen)
            spoken.append(l.selectedWord());
        // Empty parts go before the join, so a row without a place is not read with two commas in
        // a row.
        spoken.removeAll(QString());
        return spoken.join(QStringLiteral(", "));
    }
    case StatusRole:
        return row.status;
    case PlaceRole:
        return row.place;
    case FlagsRole:
        return row.flags;
    case AboveRole:
        return row.above;
    default:
        return {};
    }
}

namespace {

// sizeHint() and paint() both divide a tile by this, so a line added to one needs room in the
// other.
constexpr int kLines = 4;

// A tile: status dots and the title on the first line, then where the machine stands, its flagged
// weeks and the quantity above the thresholds; the chosen one tinted.
class WatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        // The 22 is what paint() takes off again: 3 + 3 around the card and 8 + 8 inside it. With
        // a font height of 16 a tile is 4 * 18 + 22 = 94 high, which leaves 72, or 18 a line.
        return {view ? view->viewport()->width() : option.rect.width(),
                kLines * (option.fontMetrics.height() + 2) + 22};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool chosen = index.data(WatchListModel::ChosenRole).toBool();
        const QRect card = option.rect.adjusted(2, 3, -2, -3);
        paintTileCard(painter, card, chosen, option.state & QStyle::State_HasFocus);

        const QRect inner = card.adjusted(12, 8, -12, -8);
        const int line = inner.height() / kLines;
        const auto lineRect = [&](int at) {
            return QRect(inner.left(), inner.top() + at * line, inner.width(), line);
        };
        QRect first = lineRect(0);
        const int dots = paintStatusDots(painter, QPoint(first.left(), first.center().y()),
                                         index.data(WatchListModel::StatusRole).toString());
        // The title moves right by the dots' width and a gap of 6; without dots it starts at the
        // edge, in line with the lines below.
        if (dots > 0)
            first.setLeft(first.left() + dots + 6);
        QFont title = option.font;
        title.setWeight(chosen ? QFont::Bold : QFont::DemiBold);
        painter->setFont(title);
        const QColor text = QGuiApplication::palette().color(QPalette::Text);
        painter->setPen(text);
        const int left = Qt::AlignVCenter | Qt::AlignLeft;
        platform::drawName(painter, first, left, index.data().toString());
        painter->setFont(option.font);
        painter->setPen(AppTheme::colour(ColourRole::MutedText));
        platform::drawName(painter, lineRect(1), left, index.data(WatchListModel::PlaceRole).toString());
        painter->setPen(text);
        platform::drawName(painter, lineRect(2), left, index.data(WatchListModel::FlagsRole).toString());
        QFont figure = option.font;
        figure.setWeight(QFont::DemiBold);
        painter->setFont(figure);
        platform::drawName(painter, lineRect(3), left, index.data(WatchListModel::AboveRole).toString());
        painter->restore();
    }
};

} // namespace

// The view does not take the model over, which stays with its own parent; the delegate belongs to
// the view.
QListView* newWatchList(WatchListModel* model, QWidget* parent) {
    auto* list = new platform::SteadyListView(parent);
    // These are the roles setChosen() signals, and sizeHint() depends on neither: choosing a
    // machine leaves each tile's size as it was.
    list->setSizeKeepingRoles({WatchListModel::ChosenRole, Qt::AccessibleTextRole});
    list->setObjectName(QStringLiteral("watchList"));
    list->setModel(model);
    list->setItemDelegate(new WatchDelegate(list));
    // Holds because sizeHint() ignores the index. A tile whose height depended on its row would
    // break it.
    list->setUniformItemSizes(true);
    // Laid out a batch per turn of the event loop: a resize of a list of tens of thousands of
    // machines held one event for tens of milliseconds (section_bench watch, choosing a machine).
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(2000);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

} // namespace tessaro
