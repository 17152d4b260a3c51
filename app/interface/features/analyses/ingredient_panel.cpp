#include "app/interface/features/analyses/ingredient_panel.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/month_change.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "platform/core/language.h"
#include "platform/widgets/glyphs.h"
#include "platform/widgets/painted_text.h"
#include "platform/widgets/plain_text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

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

QString joined(const QuantityText& text) {
    return text.first + QLatin1Char(' ') + text.second;
}

// The mouse and the keyboard choose through clicked and activated (arrows only move the focus),
// and never select: a selection comes only from assistive technology (a tile's default action),
// and chooses the tile as Enter does.
class IngredientListView : public QListView {
public:
    using QListView::QListView;

    // Never so narrow that a tile's quantity would be drawn over its dots, or a name vanish.
    QSize minimumSizeHint() const override {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return {narrowestRow(font()) + scrollBar + 2 * frameWidth(), QListView::minimumSizeHint().height()};
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override {
        return QItemSelectionModel::NoUpdate;
    }

    // A tile keeps its size when it is chosen or its change figure comes, so such a change
    // repaints that tile alone: the list view would lay every row out again and repaint them all.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
        const bool sizeKept = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
            return role == IngredientListModel::SelectedRole || role == IngredientListModel::ChangeRole ||
                   role == Qt::AccessibleTextRole;
        });
        if (sizeKept)
            QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        else
            QListView::dataChanged(topLeft, bottomRight, roles);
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
        const auto& colours = AppTheme::current().scheme;
        const QRect card = option.rect.adjusted(kTileIndent, 3, 0, -3);
        QColor fill = QGuiApplication::palette().color(QPalette::Base);
        QPen outline(QGuiApplication::palette().color(QPalette::Mid), 0.5);
        if (selected) {
            QColor tint = colours.primary;
            tint.setAlpha(26);
            fill = tint;
            outline = QPen(colours.primary, 1.5);
        }
        painter->setPen(outline);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(colours.primary, 2, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(card).adjusted(2, 2, -2, -2), 6, 6);
        }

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
            entry.noFigures ? kNoFigure
                            : joined(formatQuantityWithUnit(entry.figures.unit, entry.figures.quantity));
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

QString ingredientSecondLine(const IngredientEntry& entry) {
    if (entry.noFigures)
        return kNoFigure + entry.ending;
    const auto& l = AppLocalizations::of();
    const QuantityText average =
        formatAvgPerVisit(entry.figures.visitCount, entry.figures.unit, entry.figures.quantity);
    return QStringLiteral("%1 %2 · %3 %4")
               .arg(entry.figures.visitCount)
               .arg(l.visits().toLower(), l.avgPerVisit(), joined(average)) +
           entry.ending;
}

QString foldedForSearch(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    return folded.toCaseFolded();
}

void IngredientListModel::setGroups(QList<IngredientGroup> groups, std::optional<QString> selected) {
    beginResetModel();
    m_groups = std::move(groups);
    m_selected = std::move(selected);
    m_rows.clear();
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const qsizetype header = m_rows.size();
        for (qsizetype e = 0; e < m_groups[g].entries.size(); ++e)
            if (m_filter.isEmpty() || foldedForSearch(m_groups[g].entries[e].itemName).contains(m_filter)) {
                if (m_rows.size() == header)
                    m_rows.append({g, -1});
                m_rows.append({g, e});
            }
        if (m_filter.isEmpty() && m_rows.size() == header)
            m_rows.append({g, -1}); // a category without ingredients still shows, unfiltered
    }
    endResetModel();
}

void IngredientListModel::setFilter(const QString& text) {
    m_filter = foldedForSearch(text.trimmed());
    setGroups(std::move(m_groups), m_selected);
}

void IngredientListModel::setSelected(std::optional<QString> selected) {
    // Only the tiles chosen before and now change, so only they are painted again.
    const std::optional<QString> before = std::exchange(m_selected, std::move(selected));
    for (const std::optional<QString>& name : {before, m_selected})
        if (const int row = name ? rowOf(*name) : -1; row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole, Qt::AccessibleTextRole});
}

void IngredientListModel::setChanges(QHash<QString, double> changes) {
    m_changes = std::move(changes);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {ChangeRole, Qt::AccessibleTextRole});
}

std::optional<double> IngredientListModel::change(int row) const {
    const IngredientEntry* e = entry(row);
    if (!e || !m_changes.contains(e->itemName))
        return std::nullopt;
    return m_changes.value(e->itemName);
}

int IngredientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

const IngredientGroup& IngredientListModel::group(int row) const {
    return m_groups[m_rows[row].group];
}

const IngredientEntry* IngredientListModel::entry(int row) const {
    const Row& at = m_rows[row];
    return at.entry < 0 ? nullptr : &m_groups[at.group].entries[at.entry];
}

bool IngredientListModel::isSelected(int row) const {
    const IngredientEntry* e = entry(row);
    return e && m_selected && e->itemName == *m_selected;
}

int IngredientListModel::rowOf(const QString& itemName) const {
    for (int row = 0; row < m_rows.size(); ++row)
        if (const IngredientEntry* e = entry(row); e && e->itemName == itemName)
            return row;
    return -1;
}

QVariant IngredientListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const IngredientEntry* e = entry(index.row());
    switch (role) {
    case IsHeaderRole:
        return e == nullptr;
    case SelectedRole:
        return isSelected(index.row());
    case ChangeRole: {
        const std::optional<double> c = change(index.row());
        return c ? QVariant(*c) : QVariant();
    }
    case Qt::DisplayRole:
        return e ? e->itemName : group(index.row()).displayName;
    case Qt::AccessibleTextRole: {
        // What the colours and the layout say, in words.
        if (!e) {
            const IngredientGroup& g = group(index.row());
            // One arg() call: a name holding "%1" must not take the figures.
            return QStringLiteral("%1, %2, %3")
                .arg(g.displayName, QString::number(g.entries.size()), groupTotalText(g));
        }
        QString text =
            QStringLiteral("%1, %2, %3")
                .arg(e->itemName,
                     e->noFigures ? kNoFigure : formatQuantityString(e->figures.unit, e->figures.quantity),
                     ingredientSecondLine(*e));
        if (isCriticalStatus(e->status) || isElevatedStatus(e->status))
            text += QStringLiteral(", ") + AppLocalizations::of().statusWord(e->status);
        if (const std::optional<double> c = change(index.row()))
            text += QStringLiteral(", %1 %2").arg(monthChangeText(*c),
                                                  AppLocalizations::of().againstPreviousMonth());
        return text;
    }
    default:
        return {};
    }
}

Qt::ItemFlags IngredientListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || entry(index.row()) == nullptr)
        return Qt::NoItemFlags; // header strips take no focus and no click
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

IngredientPanel::IngredientPanel(QWidget* parent)
    : QFrame(parent), m_title(new platform::PlainLabel(this)), m_filter(new QLineEdit(this)),
      m_list(new IngredientListView(this)), m_model(new IngredientListModel(this)) {
    setObjectName(QStringLiteral("ingredientPanel"));
    setProperty("card", true);
    m_title->setObjectName(QStringLiteral("ingredientPanelTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    m_list->setObjectName(QStringLiteral("ingredientList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new IngredientDelegate(m_list));
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tiles fit the width they are given (names give way), and follow it when it changes.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    connect(m_list, &QListView::clicked, this, &IngredientPanel::choose);
    connect(m_list, &QListView::activated, this, &IngredientPanel::choose);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (selected.indexes().isEmpty())
                    return;
                const QModelIndex tile = selected.indexes().first();
                m_list->selectionModel()->clearSelection();
                choose(tile);
            });
    m_list->installEventFilter(this);
    m_filter->setObjectName(QStringLiteral("ingredientFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::optional<QString> selected = m_model->selected();
        m_model->setFilter(text);
        if (selected && m_model->rowOf(*selected) >= 0)
            m_list->setCurrentIndex(m_model->index(m_model->rowOf(*selected)));
    });
    // Ctrl+F anywhere in the window finds an ingredient.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_filter->setFocus(Qt::ShortcutFocusReason);
        m_filter->selectAll();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(divider);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &IngredientPanel::retranslate);
}

void IngredientPanel::setGroups(QList<IngredientGroup> groups, std::optional<QString> selected) {
    m_model->setGroups(std::move(groups), selected);
    if (selected) {
        const int row = m_model->rowOf(*selected);
        if (row >= 0)
            m_list->setCurrentIndex(m_model->index(row));
    }
}

void IngredientPanel::setChanges(QHash<QString, double> changes) {
    m_model->setChanges(std::move(changes));
    m_list->viewport()->update();
}

void IngredientPanel::setSelected(std::optional<QString> selected) {
    m_model->setSelected(std::move(selected));
}

void IngredientPanel::choose(const QModelIndex& index) {
    if (const IngredientEntry* entry = index.isValid() ? m_model->entry(index.row()) : nullptr)
        emit ingredientChosen(entry->itemName);
}

bool IngredientPanel::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the filter clears it.
    if (watched == m_filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_filter->text().isEmpty()) {
        m_filter->clear();
        return true;
    }
    // Space chooses as Enter does.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        choose(m_list->currentIndex());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void IngredientPanel::retranslate() {
    m_title->setText(AppLocalizations::of().ingredients());
    m_list->setAccessibleName(AppLocalizations::of().ingredients());
    m_filter->setPlaceholderText(AppLocalizations::of().findIngredient());
    m_filter->setAccessibleName(AppLocalizations::of().findIngredient());
    m_list->viewport()->update();
}

} // namespace tessaro
