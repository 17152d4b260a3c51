/*
 * Shows one ingredient's trend, or a prompt when none is chosen, as two pages of a stacked layout.
 * showTrend turns the trend into a view, keeps it in m_view and fills the headline, chart and
 * table from it; printBlocks later reads the same view, so paper and screen agree. The scrolling
 * body is built when the first trend arrives.
 */
#include "app/interface/features/analyses/trend_panel.h"

#include "app/interface/features/analyses/detail_panel.h"
#include "app/interface/features/analyses/detail_parts.h"
#include "app/interface/features/analyses/trend_chart.h"
#include "app/interface/widgets/week_grid.h"
#include "app/interface/widgets/week_grid_print.h"
#include "platform/widgets/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

TrendPanel::TrendPanel(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedLayout(this)), m_prompt(buildSelectionPrompt(this)),
      m_detail(new QFrame(this)), m_title(new platform::ElidedLabel(m_detail)),
      m_total(wrapped(namedLabel(m_detail, "detailTotal"))),
      m_changes(wrapped(greyed(namedLabel(m_detail, "trendChanges")))) {
    m_detail->setObjectName(QStringLiteral("trendDetail"));
    m_detail->setProperty("card", true);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    auto* layout = new QVBoxLayout(m_detail);
    layout->setContentsMargins(16, 16, 16, 16);
    setHeadlineFont(m_title, m_total);
    // Set after wrapped() above, so the total stays on one line while the title beside it takes
    // the remaining width and shortens.
    m_total->setWordWrap(false);
    auto* headline = new QHBoxLayout;
    headline->addWidget(m_title, 1);
    headline->addWidget(m_total);
    layout->addLayout(headline);
    layout->addWidget(m_changes);
    layout->addWidget(divider(m_detail));
    // The first page added becomes the current one, so the panel starts on the prompt.
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_detail);
}

// m_table doubles as the sign that the body exists, so repeated calls build it once.
void TrendPanel::makeBody() {
    if (m_table)
        return;
    m_forecast = wrapped(namedLabel(m_detail, "trendForecast"));
    m_method = wrapped(greyed(namedLabel(m_detail, "trendMethod")));
    QFont bold = m_forecast->font();
    bold.setBold(true);
    m_forecast->setFont(bold);
    // The chart and the table have no parent yet; adding them to the body's layout gives them one.
    m_chart = new TrendChart;
    m_table = new WeekGrid;
    m_table->setObjectName(QStringLiteral("trendTable"));

    // The body scrolls; the headline stays.
    QVBoxLayout* body = addScrollingBody(m_detail);
    body->addWidget(m_forecast);
    body->addWidget(m_method);
    body->addWidget(m_chart);
    body->addWidget(m_table);
    body->addStretch(1);
}

void TrendPanel::showTrend(const std::optional<IngredientTrend>& trend) {
    if (!trend) {
        // Without a view, printBlocks has nothing to print, in step with the prompt on screen.
        m_view.reset();
        m_pages->setCurrentWidget(m_prompt);
        return;
    }
    m_view = trendView(*trend);
    // Must come before the lines that use the forecast, method, chart and table, which do not
    // exist until then.
    makeBody();
    m_title->setFullText(m_view->name);
    m_total->setText(m_view->total);
    m_changes->setText(m_view->changes);
    // Hidden when empty, so the layout leaves no blank row; the method line does the same.
    m_changes->setVisible(!m_view->changes.isEmpty());
    m_forecast->setText(m_view->forecast);
    m_method->setText(m_view->method);
    m_method->setVisible(!m_view->method.isEmpty());
    m_chart->setBars(m_view->bars);
    m_table->table()->setAccessibleName(m_view->name);
    m_table->setRows(m_view->table);
    // Switched last, once the page holds the new trend.
    m_pages->setCurrentWidget(m_detail);
}

QList<platform::PrintBlock> TrendPanel::printBlocks() const {
    if (!m_view)
        return {};
    platform::PrintBlock block{
        m_view->name + QStringLiteral("  ") + m_view->total, {}, printTable(m_view->table)};
    // Follows the order on screen and leaves out empty texts, so no blank lines are printed.
    for (const QString& line : {m_view->changes, m_view->forecast, m_view->method})
        if (!line.isEmpty())
            block.lines.append(line);
    return {block};
}

} // namespace tessaro
