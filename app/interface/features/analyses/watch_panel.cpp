/*
 * Shows one watched machine on a stack of two pages, a prompt and a detail card. The constructor
 * makes the prompt and headline, makeBody() adds the charts and table once, and showEntry() turns
 * an entry into m_view, fills the widgets from it and picks the page. printBlocks() reads the same
 * m_view, so the print follows what is on screen.
 */
#include "app/interface/features/analyses/watch_panel.h"

#include "app/interface/features/analyses/detail_parts.h"
#include "app/interface/features/analyses/trend_chart.h"
#include "app/interface/widgets/week_grid.h"
#include "app/interface/widgets/week_grid_print.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/widgets/elided_label.h"

#include <QFrame>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

// The title, place and reason are children of m_detail, so the header must declare m_detail before
// them: members are initialised in the order of their declaration.
WatchPanel::WatchPanel(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedLayout(this)),
      m_prompt(buildSelectionPrompt(this, AppLocalizations::of().chooseMachine())),
      m_detail(new QFrame(this)), m_title(new platform::ElidedLabel(m_detail)),
      m_place(wrapped(greyed(namedLabel(m_detail, "watchPlace")))),
      m_reason(wrapped(namedLabel(m_detail, "watchReason"))) {
    m_detail->setObjectName(QStringLiteral("watchDetail"));
    m_detail->setProperty("card", true);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    setHeadlineFont(m_title, m_title);
    auto* layout = new QVBoxLayout(m_detail);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_title);
    layout->addWidget(m_place);
    layout->addWidget(m_reason);
    layout->addWidget(divider(m_detail));
    // The first page added to an empty stack becomes the current one, so the prompt shows until an
    // entry comes.
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_detail);
}

void WatchPanel::makeBody() {
    // The table stands for the whole body. Both the section's part-by-part making and showEntry()
    // come here, and the second call must not add a second body.
    if (m_table)
        return;
    const auto& l = AppLocalizations::of();
    m_weeksTitle = wrapped(bold(namedLabel(m_detail, "watchWeeksTitle")));
    m_weeksTitle->setText(l.flaggedWeeks());
    m_weeks = new TrendChart;
    m_weeks->setObjectName(QStringLiteral("watchWeeksChart"));
    m_weeks->setMinimumHeight(120);
    m_table = new WeekGrid;
    m_table->setObjectName(QStringLiteral("watchTable"));
    m_daysTitle = wrapped(bold(namedLabel(m_detail, "watchDaysTitle")));
    m_days = new TrendChart;
    m_days->setObjectName(QStringLiteral("watchDaysChart"));
    m_days->setMinimumHeight(140);

    // The body scrolls; the headline stays.
    QVBoxLayout* body = addScrollingBody(m_detail);
    body->addWidget(m_weeksTitle);
    body->addWidget(m_weeks);
    body->addWidget(m_table);
    body->addWidget(m_daysTitle);
    body->addWidget(m_days);
    body->addStretch(1);
}

void WatchPanel::showEntry(const std::optional<WatchEntry>& entry) {
    if (!entry) {
        // Without this, printBlocks() would still print the machine shown before.
        m_view.reset();
        m_pages->setCurrentWidget(m_prompt);
        return;
    }
    m_view = watchDetail(*entry);
    // An entry can arrive before the body was made, and the lines below use its widgets.
    makeBody();
    m_title->setFullText(m_view->row.title);
    m_place->setText(m_view->row.place);
    m_place->setVisible(!m_view->row.place.isEmpty());
    m_reason->setText(m_view->row.reason);
    m_weeks->setBars(m_view->bars);
    // The heading goes in front of the name the chart has once its bars are set, so this comes
    // after setBars().
    m_weeks->setAccessibleName(AppLocalizations::of().flaggedWeeks() + QStringLiteral(": ") +
                               m_weeks->accessibleName());
    m_table->table()->setAccessibleName(m_view->row.title);
    m_table->setRows(m_view->table);
    m_daysTitle->setText(m_view->daysTitle);
    m_days->setBars(m_view->days);
    m_days->setAccessibleName(m_view->daysTitle + QStringLiteral(": ") + m_days->accessibleName());
    // Without days the heading goes with the chart, so no title stands over nothing.
    m_daysTitle->setVisible(!m_view->days.isEmpty());
    m_days->setVisible(!m_view->days.isEmpty());
    m_pages->setCurrentWidget(m_detail);
}

// Prints the place, the reason and the weeks' table; the two charts stay on screen only. Empty
// lines are left out.
QList<platform::PrintBlock> WatchPanel::printBlocks() const {
    if (!m_view)
        return {};
    platform::PrintBlock block{m_view->row.title, {}, printTable(m_view->table)};
    for (const QString& line : {m_view->row.place, m_view->row.reason})
        if (!line.isEmpty())
            block.lines.append(line);
    return {block};
}

} // namespace tessaro
