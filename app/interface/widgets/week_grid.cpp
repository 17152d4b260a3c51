#include "app/interface/widgets/week_grid.h"

#include "app/domain/models/anomaly_status.h"
#include "app/interface/widgets/status_dots.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr int kTintRole = Qt::UserRole + 1;
constexpr int kMarkerRole = Qt::UserRole + 2;

// The row's tint, the text, and a thin line under every row; no lines between columns.
class RowLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant tint = index.data(kTintRole);
        if (tint.isValid())
            painter->fillRect(option.rect, tint.value<QColor>());
        QStyleOptionViewItem text = option;
        text.rect.adjust(4, 0, -4, 0);
        const QString marker = index.data(kMarkerRole).toString();
        if (!marker.isEmpty()) {
            const int width =
                paintStatusDots(painter, QPoint(text.rect.left(), option.rect.center().y()), marker);
            if (width > 0)
                text.rect.setLeft(text.rect.left() + width + 6);
        }
        text.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, text, index);
        QColor line = option.palette.color(QPalette::Mid);
        line.setAlpha(90);
        painter->setPen(line);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int dots = index.data(kMarkerRole).toString().isEmpty() ? 0 : 26;
        return QStyledItemDelegate::sizeHint(option, index) + QSize(8 + dots, 10);
    }
};

} // namespace

WeekGrid::WeekGrid(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_table(new QTableWidget) {
    setObjectName(QStringLiteral("weekGrid"));
    m_table->setObjectName(QStringLiteral("weekGridTable"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    // Tab leaves the grid instead of walking its cells; arrows move within it.
    m_table->setTabKeyNavigation(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setItemDelegate(new RowLineDelegate(m_table));
    m_scroll->setWidget(m_table);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < m_rows.size() && column < m_rows[row].cells.size() && m_rows[row].cells[column].clickable)
            emit cellClicked(row, column);
    });
}

void WeekGrid::setRows(const QList<GridRow>& rows, int minimumWidth) {
    m_rows = rows;
    int columns = 0;
    for (const GridRow& row : rows)
        columns = std::max(columns, int(row.cells.size()));
    m_table->clear();
    m_table->setRowCount(int(rows.size()));
    m_table->setColumnCount(columns);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].cells.size(); ++c) {
            const GridCell& cell = rows[r].cells[c];
            auto* item = new QTableWidgetItem(cell.text);
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            QFont font = m_table->font();
            font.setWeight(cell.weight);
            item->setFont(font);
            if (cell.colour)
                item->setForeground(*cell.colour);
            if (rows[r].tint)
                item->setData(kTintRole, *rows[r].tint);
            QString spoken = cell.accessibleText.isEmpty() ? cell.text : cell.accessibleText;
            if (c == 0 && (isCriticalStatus(rows[r].marker) || isElevatedStatus(rows[r].marker))) {
                item->setData(kMarkerRole, rows[r].marker);
                spoken += QStringLiteral(", ") + rows[r].marker; // what the dots say
            }
            item->setData(Qt::AccessibleTextRole, spoken);
            item->setFlags(cell.clickable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
            m_table->setItem(r, c, item);
        }
    }
    QHeaderView* header = m_table->horizontalHeader();
    header->setMinimumSectionSize(40);
    if (columns > 0) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    m_table->resizeRowsToContents();
    int height = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    m_table->setMinimumWidth(minimumWidth);
    m_table->setFixedHeight(height + 2);
    m_scroll->setFixedHeight(height + 2 + m_scroll->horizontalScrollBar()->sizeHint().height());
    setFixedHeight(m_scroll->height());
}

} // namespace tessaro
