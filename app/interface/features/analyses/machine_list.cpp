/*
 * Shows machines as painted cards in a list as tall as all its rows together, so scrolling is left
 * to whatever holds it. setMachines() hands over a count and a function; a card is made when
 * painting or data() first asks for its row, then kept until the next setMachines(). The function
 * is therefore called later, and what it captures must live as long. A click or Enter emits
 * machineOpened() with the row; nothing is ever selected.
 */
#include "app/interface/features/analyses/machine_list.h"

#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/status_dots.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/painted_text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tessaro {

namespace {

constexpr int kCardHeight = 56;
constexpr int kCardGap = 6;
constexpr int kQuantityWidth = 80;
constexpr int kVisitsWidth = 40;
constexpr int kIconSize = 20;

// The card in words for a screen reader. The status is named only when critical or elevated, right
// after the machine's name.
QString spokenCard(const MachineCard& card) {
    QStringList parts{card.name};
    if (isCriticalStatus(card.status) || isElevatedStatus(card.status))
        parts.append(AppLocalizations::of().statusWord(card.status));
    parts.append(card.place);
    parts.append(card.quantity);
    parts.append(QStringLiteral("%1 vis").arg(card.visitCount));
    return parts.join(QStringLiteral(", "));
}

// One card: dots for an anomaly, the machine symbol, two lines of names, the quantity in 80
// pixels and the visits in 40, right-aligned (wider when a figure needs it; the names give way).
class MachineCardDelegate : public QStyledItemDelegate {
public:
    explicit MachineCardDelegate(MachineListModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const MachineCard& card = m_model->card(index.row());
        const auto& colours = AppTheme::current().scheme;
        const QPalette palette = QGuiApplication::palette();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The gap belongs to the row but not to the card: of the row's 62 pixels the lowest 6 stay
        // unpainted.
        const QRect box = option.rect.adjusted(0, 0, 0, -kCardGap);
        painter->setPen(QPen(palette.color(QPalette::Mid), 0.5));
        painter->setBrush(colours.surfaceContainerLow);
        // Half a pixel inwards, so the outline lies inside the box and is not cut at the row's
        // edge.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(colours.primary, 2, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 8, 8);
        }

        QRect inner = box.adjusted(12, 6, -12, -6);
        const int dots = paintStatusDots(painter, QPoint(inner.left(), inner.center().y()), card.status);
        // Without dots nothing is set aside, and the symbol starts at the card's inner edge.
        if (dots > 0)
            inner.setLeft(inner.left() + dots + 8);
        const QColor text = palette.color(QPalette::Text);
        const QColor grey = palette.color(QPalette::PlaceholderText);
        painter->setPen(text);
        painter->setFont(AppTheme::iconFont(kIconSize));
        const QRect icon(inner.left(), inner.center().y() - kIconSize / 2, kIconSize, kIconSize);
        painter->drawText(icon, Qt::AlignCenter, QString(QChar(platform::symbols::coffeeMaker)));
        inner.setLeft(icon.right() + 10);

        QFont small = option.font;
        // QFontInfo gives the pixel size in use, where QFont::pixelSize() is -1 for a font set in
        // points. A size of 14 becomes 13; 10 stays 10.
        small.setPixelSize(std::max(10, QFontInfo(option.font).pixelSize() - 1));
        QFont semiBold = option.font;
        semiBold.setWeight(QFont::DemiBold);
        const QString visitText = QStringLiteral("%1 vis").arg(card.visitCount);
        // Each figure is measured in the font it is drawn in below; another font would make the
        // box too narrow or too wide.
        const int visitsWidth = platform::figureWidth(QFontMetrics(small), visitText, kVisitsWidth);
        const int quantityWidth =
            platform::figureWidth(QFontMetrics(semiBold), card.quantity, kQuantityWidth);
        // QRect::right() is the last pixel inside, hence the + 1: with a right edge of 287 and a
        // width of 40, the box runs from 248 to 287. The quantity's box ends just before it.
        const QRect visits(inner.right() - visitsWidth + 1, inner.top(), visitsWidth, inner.height());
        const QRect quantity(visits.left() - quantityWidth, inner.top(), quantityWidth, inner.height());
        painter->setFont(small);
        painter->setPen(grey);
        platform::drawFigure(painter, visits, Qt::AlignRight | Qt::AlignVCenter, visitText);
        painter->setFont(semiBold);
        painter->setPen(text);
        platform::drawFigure(painter, quantity, Qt::AlignRight | Qt::AlignVCenter, card.quantity);

        // The names get what symbol and figures leave, less 8 pixels of space, so a wider figure
        // shortens them.
        const int nameWidth = quantity.left() - 8 - inner.left();
        const int half = inner.height() / 2;
        const QRect name(inner.left(), inner.top(), nameWidth, half);
        const QRect place(inner.left(), inner.top() + half, nameWidth, inner.height() - half);
        // Drawn with the semi-bold font and text colour still set from the quantity, so it has to
        // come before the change to small and grey.
        platform::drawName(painter, name, Qt::AlignLeft | Qt::AlignVCenter, card.name);
        painter->setFont(small);
        painter->setPen(grey);
        platform::drawName(painter, place, Qt::AlignLeft | Qt::AlignVCenter, card.place);
        painter->restore();
    }

    // One size for all rows, as setUniformItemSizes(true) demands. The height must stay equal to
    // cardHeight(), from which the list's own height is reckoned.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, kCardHeight + kCardGap};
    }

private:
    // Not owned: the list is the parent of both the model and this delegate.
    MachineListModel* m_model;
};

} // namespace

// Makes no card yet: it only lays out empty slots, one for each row, and the cards of the former
// function go with their slots.
void MachineListModel::setMachines(qsizetype count, std::function<MachineCard(qsizetype)> machine) {
    beginResetModel();
    m_count = count;
    m_machine = std::move(machine);
    m_cards = QList<std::optional<MachineCard>>(count);
    endResetModel();
}

int MachineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_count);
}

// Fills the slot at the first request and returns the kept card afterwards. The row must lie below
// the count. Filling a slot does not resize the list, so the reference holds until the next
// setMachines().
const MachineCard& MachineListModel::card(int row) const {
    std::optional<MachineCard>& slot = m_cards[row];
    if (!slot)
        slot = m_machine(row);
    return *slot;
}

// Counts the cards made so far without making one.
qsizetype MachineListModel::madeCount() const {
    return std::count_if(m_cards.begin(), m_cards.end(), [](const auto& c) { return c.has_value(); });
}

// Either text makes the card if it is not there yet; other roles return without touching it, so a
// view asking for them costs nothing.
QVariant MachineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count)
        return {};
    if (role == Qt::DisplayRole)
        return card(index.row()).name;
    if (role == Qt::AccessibleTextRole)
        return spokenCard(card(index.row()));
    return {};
}

MachineList::MachineList(QWidget* parent) : QListView(parent), m_model(new MachineListModel(this)) {
    setObjectName(QStringLiteral("machineList"));
    setModel(m_model);
    setItemDelegate(new MachineCardDelegate(m_model, this));
    // The view measures one row and takes it for all, which keeps a long list cheap to lay out.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // The current index still moves with the arrow keys, and it is what Enter opens.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit machineOpened(index.row()); });
}

// Enter is consumed when a card is current; otherwise it goes on to the view like other keys.
void MachineList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit machineOpened(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

int MachineList::cardHeight() {
    return kCardHeight + kCardGap;
}

// The fixed height makes room for all rows: 5 machines take 5 × 62 = 310 pixels, and none leaves a
// height of 0.
void MachineList::setMachines(qsizetype count, std::function<MachineCard(qsizetype)> machine) {
    m_model->setMachines(count, std::move(machine));
    setFixedHeight(int(count) * cardHeight());
}

} // namespace tessaro
