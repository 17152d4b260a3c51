/*
 * Shows one of three pages (a prompt, a notice of no data, or the chosen item) from a view that
 * the section's function makes of the month. showMonth stores that view, and choosing a cell, the
 * Escape key and printing all work from the stored copy rather than from the widgets. The panel
 * does not change its own selection on a click or key: it emits drillDownChosen and waits for
 * showMonth to bring the new selection back. The machines' part is built late and kept, so code
 * that touches it must allow for its absence.
 */
#include "app/interface/features/analyses/detail_panel.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/day_chart.h"
#include "app/interface/features/analyses/detail_parts.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/features/analyses/machines_drill_down.h"
#include "app/interface/widgets/status_dots.h"
#include "app/interface/widgets/week_grid.h"
#include "app/interface/widgets/week_grid_print.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/made_ahead.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace tessaro {

// Members are initialised in the order they are declared, so m_detail must stay ahead of the
// labels and the scroll area that take it as parent. A grid made here or handed in gets its final
// parent when it is added to the body's layout below, and the panel owns it from then on.
DetailPanel::DetailPanel(Describe describe, QWidget* parent, WeekGrid* grid)
    : QWidget(parent), m_describe(std::move(describe)), m_pages(new QStackedLayout(this)),
      m_prompt(buildSelectionPrompt(this)), m_noItem(greyed(namedLabel(this, "detailNoItem"))),
      m_detail(new QFrame(this)), m_title(new platform::ElidedLabel(m_detail)), m_headline(new QHBoxLayout),
      m_total(namedLabel(m_detail, "detailTotal")), m_summary(greyed(namedLabel(m_detail, "detailSummary"))),
      m_noData(greyed(namedLabel(m_detail, "detailNoData"))), m_scroll(new QScrollArea(m_detail)),
      m_grid(grid ? grid : new WeekGrid) {
    m_noItem->setAlignment(Qt::AlignCenter);
    // Beside the sidebar in the smallest window, the summary goes on a second line rather than
    // widen the panel past the window.
    m_summary->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("itemDetail"));
    m_detail->setProperty("card", true);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    auto* layout = new QVBoxLayout(m_detail);
    layout->setContentsMargins(16, 16, 16, 16);
    setHeadlineFont(m_title, m_total);
    m_headline->addWidget(m_title);
    // Holds the place beside the title with an empty status, so that showItem has a widget to
    // replace.
    m_titleDots = new StatusDots(QString(), m_detail);
    m_headline->addWidget(m_titleDots);
    m_headline->addStretch(1);
    m_headline->addWidget(m_total);
    layout->addLayout(m_headline);
    layout->addWidget(m_summary);
    layout->addWidget(divider(m_detail));
    m_noData->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noData, 1);

    // The body scrolls; the headline and summary stay.
    m_scroll->setObjectName(QStringLiteral("detailBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget(m_scroll);
    auto* body = new QVBoxLayout(column);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_grid);
    body->addStretch(1);
    // Kept so that the machines' part can be inserted later.
    m_body = body;
    m_scroll->setWidget(column);
    layout->addWidget(m_scroll, 1);
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_noItem);
    m_pages->addWidget(m_detail);

    connect(m_grid, &WeekGrid::cellClicked, this, &DetailPanel::chooseCell);
}

// The machines' part is made when a cell is first chosen (or the panel warms it up): a section
// whose grid has nothing to choose never pays for it.
void DetailPanel::ensureDrillDown() {
    if (m_drillDown)
        return;
    m_drillDown = new MachinesDrillDown;
    // Index 1 lies between the grid and the stretch, so the machines come right under the grid.
    m_body->insertWidget(1, m_drillDown);
    m_drillDown->hide();
    MachineList* machines = m_drillDown->machines();
    // A machine's days, as bars, over the panel until Escape.
    connect(machines, &MachineList::machineOpened, this, [this, machines](int row) {
        const MachineCard& card = machines->machines()->card(row);
        auto* chart = new DayChart(card.name + QStringLiteral(" · ") + m_drillDown->title(), card.days, this);
        // Returns at once. The chart deletes itself on closing, so no pointer to it is kept.
        chart->open();
    });
    // A card reached by keyboard is scrolled into sight within the panel.
    connect(machines->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, machines](const QModelIndex& current) {
                // There is no current card after the list is emptied, hence nothing to scroll to.
                if (!current.isValid())
                    return;
                const QRect card = machines->visualRect(current);
                // ensureVisible expects positions within the scrolled widget, while visualRect
                // gives them within the list's own viewport.
                const QPoint top = machines->viewport()->mapTo(m_scroll->widget(), card.topLeft());
                // Aims at the middle of the card with a margin of half its height plus 8. For a
                // card 80 high at 200 it asks for 240 with a margin of 48, which brings 192 to 288
                // into sight.
                m_scroll->ensureVisible(top.x(), top.y() + card.height() / 2, 0, card.height() / 2 + 8);
            });
}

// Both the selection and the view are stored before a page is shown, since the handlers and
// printBlocks read them later.
void DetailPanel::showMonth(const MonthData& month, const DetailSelection& selection) {
    m_selection = selection;
    m_view = m_describe(month, m_selection);
    const DetailView& view = m_view;
    if (std::holds_alternative<detail::NoIngredient>(view)) {
        m_pages->setCurrentWidget(m_prompt);
    } else if (std::holds_alternative<detail::NoItem>(view)) {
        m_noItem->setText(AppLocalizations::of().noDataForPeriod());
        m_pages->setCurrentWidget(m_noItem);
    } else {
        showItem(std::get<ItemDetailView>(view));
        m_pages->setCurrentWidget(m_detail);
    }
}

// Resetting the view also turns chooseCell and printBlocks idle, as both look for an item in it
// first.
void DetailPanel::clear() {
    m_selection = {};
    m_view = detail::NoIngredient{};
    m_grid->setRows({});
    showDrillDown(std::nullopt);
    m_pages->setCurrentWidget(m_prompt);
}

void DetailPanel::showItem(const ItemDetailView& view) {
    m_title->setFullText(view.name);
    // A choice in the grid shows the same item again: its dots stay.
    if (view.status != m_titleDots->status()) {
        auto* dots = new StatusDots(view.status, m_detail);
        delete m_headline->replaceWidget(m_titleDots, dots); // the old layout item is ours to delete
        delete m_titleDots;
        m_titleDots = dots;
    }
    m_total->setText(view.total);
    m_summary->setText(view.summary);
    m_noData->setText(AppLocalizations::of().noDataForPeriod());
    // Either this notice or the scrolling body is visible, never both, and the title and total
    // stay in both cases.
    m_noData->setVisible(!view.grid);
    m_scroll->setVisible(view.grid.has_value());
    if (!view.grid) {
        showDrillDown(std::nullopt);
        return;
    }
    m_grid->table()->setAccessibleName(view.name);
    m_grid->setRows(view.grid->rows);
    // Looks for a clickable cell only until the warm-up has been planned once. The flag is set
    // before the timer fires, so that further refreshes in the meantime do not plan it again.
    if (!m_warmedUp && std::any_of(view.grid->rows.begin(), view.grid->rows.end(), [](const GridRow& row) {
            return std::any_of(row.cells.begin(), row.cells.end(),
                               [](const GridCell& c) { return c.clickable; });
        })) {
        m_warmedUp = true;
        // Waits for the event loop to come round. With the panel as context, the call is dropped
        // if the panel is destroyed first.
        QTimer::singleShot(0, this, &DetailPanel::warmUpMachines);
    }
    showDrillDown(view.drillDown);
}

// The first choice of a cell would otherwise pay for styling the machines and loading their fonts:
// done once, when a grid with cells to choose is on screen and the interface is idle.
void DetailPanel::warmUpMachines() {
    ensureDrillDown();
    m_drillDown->warmUp();
}

// Without a view, an existing machines' part is emptied but a missing one is not created just for
// that.
void DetailPanel::showDrillDown(const std::optional<DrillDownView>& view) {
    if (!view) {
        if (m_drillDown)
            m_drillDown->clear();
        return;
    }
    ensureDrillDown();
    m_drillDown->showView(*view);
}

// Row 0 and column 0 of the grid are its headings, so a click on row 3, column 2 means rowKeys[2]
// and weeks[1]. Clicks on headings or beyond the keys are ignored.
void DetailPanel::chooseCell(int row, int column) {
    const auto* item = std::get_if<ItemDetailView>(&m_view);
    if (!item || !item->grid)
        return;
    const GridView& grid = *item->grid;
    const qsizetype key = row - 1;
    const qsizetype week = column - 1;
    if (key < 0 || key >= grid.rowKeys.size() || week < 0 || week >= grid.weeks.size())
        return;
    const QString rowKey = grid.rowKeys[key];
    const qint64 weekNumber = grid.weeks[week];
    if (m_selection.isChosen(rowKey, weekNumber))
        emit drillDownChosen(std::nullopt, std::nullopt); // the chosen cell again closes the machines
    else
        emit drillDownChosen(rowKey, weekNumber);
}

void DetailPanel::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only while a cell is chosen; otherwise it goes on to the base class, so that
    // a parent can act on it.
    if (event->key() == Qt::Key_Escape && m_selection.rowKey) {
        // Asked before the signal, because the section's answer may hide the machines and take the
        // focus from them.
        const bool fromMachines = m_drillDown && m_drillDown->machines()->hasFocus();
        emit drillDownChosen(std::nullopt, std::nullopt);
        if (fromMachines)
            m_grid->table()->setFocus(Qt::OtherFocusReason); // back to where the machines were chosen
        return;
    }
    QWidget::keyPressEvent(event);
}

// Follows the same cases as the screen: nothing for the prompt or a missing item, one block for an
// item, and a second block when machines are shown.
QList<platform::PrintBlock> DetailPanel::printBlocks() const {
    const auto* view = std::get_if<ItemDetailView>(&m_view);
    if (!view)
        return {};
    platform::PrintBlock item{view->name + QStringLiteral("  ") + view->total, {view->summary}, {}};
    if (!view->grid) {
        item.lines.append(AppLocalizations::of().noDataForPeriod());
        return {item};
    }
    item.table = printTable(view->grid->rows);
    if (!view->drillDown)
        return {item};
    const DrillDownView& drill = *view->drillDown;
    const auto& l = AppLocalizations::of();
    platform::PrintBlock machines{drill.title, {drill.subtitle}, {}, 2};
    if (!drill.explanation.isEmpty())
        machines.lines.append(drill.explanation);
    machines.table.append(platform::PrintRow{{l.machine()}, {l.place()}, {l.quantity()}, {l.visits()}});
    // Cards come from the view by index and not from the list on screen, so machines scrolled out
    // of sight are printed too.
    for (qsizetype i = 0; i < drill.machineCount; ++i) {
        const MachineCard card = drill.machine(i);
        machines.table.append(platform::PrintRow{printedWithStatus(card.name, card.status),
                                                 {card.place},
                                                 {card.quantity},
                                                 {QString::number(card.visitCount)}});
    }
    return {item, machines};
}

} // namespace tessaro
