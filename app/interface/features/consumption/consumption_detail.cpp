/*
 * Fills a panel of two pages: a prompt while no ingredient is selected, otherwise a card with the
 * ingredient's month figures above a grid of weekdays against weeks. The constructor builds the
 * widgets once; after that showMonth picks the page, and showDetail rewrites the texts and hands
 * the grid a new set of rows. Printing reads the same widgets back, so it gives what was last
 * filled in. Summed quantities are first brought to the unit of the month's entry.
 */
#include "app/interface/features/consumption/consumption_detail.h"

#include "app/interface/features/consumption/breakdown_view.h"

#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/week_grid.h"
#include "platform/core/iso8601.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/symbol_label.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QStackedLayout>
#include <QTableWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The least a week column takes before the grid scrolls sideways (a figure widens its own).
constexpr int kColumnWidth = 48;

// The first match wins if a name occurs twice, and null means it is absent. The pointer leads into
// the caller's list, so it holds only while that list lives unchanged.
const ItemTotal* firstNamed(const QList<ItemTotal>& totals, const QString& name) {
    for (const ItemTotal& total : totals)
        if (total.itemName == name)
            return &total;
    return nullptr;
}

QLabel* label(const QString& text, QWidget* parent, const char* name) {
    auto* l = new platform::PlainLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

QWidget* buildSelectionPrompt(QWidget* parent) {
    auto* prompt = new QFrame(parent);
    prompt->setObjectName(QStringLiteral("selectionPrompt"));
    prompt->setProperty("card", true);
    auto* layout = new QVBoxLayout(prompt);
    layout->addStretch();
    const QColor grey = QGuiApplication::palette().color(QPalette::PlaceholderText);
    layout->addWidget(new platform::SymbolLabel(platform::symbols::touchApp, 64, grey, prompt), 0,
                      Qt::AlignHCenter);
    auto* text = label(AppLocalizations::of().selectIngredient(), prompt, "selectionPromptText");
    text->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
    return prompt;
}

// The members are initialised in the order the class declares them, so m_detail must stay declared
// ahead of the labels and the grid that take it as their parent.
ConsumptionDetailPanel::ConsumptionDetailPanel(QWidget* parent)
    : DetailPanel(parent), m_pages(new QStackedLayout(this)), m_prompt(buildSelectionPrompt(this)),
      m_detail(new QFrame(this)), m_title(new platform::ElidedLabel(m_detail)),
      m_total(label(QString(), m_detail, "detailTotal")),
      m_visits(label(QString(), m_detail, "detailVisits")),
      m_noData(label(QString(), m_detail, "detailNoData")), m_grid(new WeekGrid(m_detail)) {
    m_detail->setObjectName(QStringLiteral("consumptionDetail"));
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_detail->setProperty("card", true);
    auto* layout = new QVBoxLayout(m_detail);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* headline = new QHBoxLayout;
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    headline->addWidget(m_title, 1);
    m_total->setFont(titleFont);
    headline->addWidget(m_total);
    layout->addLayout(headline);
    m_visits->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    layout->addWidget(m_visits);
    auto* divider = new QFrame(m_detail);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    m_noData->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    m_noData->setAlignment(Qt::AlignCenter);
    // This text and the scroll area below have the same stretch, but showDetail shows just one of
    // them at a time; that one fills the space under the divider.
    layout->addWidget(m_noData, 1);
    // The grid scrolls up and down when the panel is short; the headline stays.
    auto* scroll = new QScrollArea(m_detail);
    scroll->setObjectName(QStringLiteral("detailBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the grid scrolls sideways itself
    auto* column = new QWidget(scroll);
    auto* body = new QVBoxLayout(column);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_grid);
    // Takes up the spare height, so a short grid stays at the top instead of being spread over the
    // panel.
    body->addStretch(1);
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
    m_body = scroll;
    // The first page added to a stacked layout becomes the current one, so the prompt shows until
    // showMonth chooses otherwise.
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_detail);
}

// The month must hold a MonthlyBreakdown once an ingredient is selected, since std::get throws on
// anything else. The card is filled before it is brought to the front, so the previous
// ingredient's figures don't appear on it.
void ConsumptionDetailPanel::showMonth(const AnalysisSection& section, const MonthData& month) {
    const std::optional<QString>& selected = section.selectedItemName();
    if (!selected) {
        m_pages->setCurrentWidget(m_prompt);
        return;
    }
    showDetail(std::get<MonthlyBreakdown>(month), *selected);
    m_pages->setCurrentWidget(m_detail);
}

// An ingredient missing from the month's totals is no error: its headline is formatted from zero
// quantity, zero visits and no unit. Without weeks the method returns early, and the hidden grid
// keeps its former rows.
void ConsumptionDetailPanel::showDetail(const MonthlyBreakdown& month, const QString& name) {
    const auto& l = AppLocalizations::of();
    const ItemTotal* monthEntry = firstNamed(month.totals, name);
    const std::optional<QString> monthUnit = monthEntry ? monthEntry->unit : std::nullopt;
    const double monthQuantity = monthEntry ? monthEntry->quantity : 0.0;
    const qint64 monthVisits = monthEntry ? monthEntry->visitCount : 0;

    m_title->setFullText(name);
    m_total->setText(formatQuantityString(monthUnit, monthQuantity));
    const QuantityText average = formatAvgPerVisit(monthVisits, monthUnit, monthQuantity);
    // The count replaces %1 first; the four texts then go in with a single call, so a percent sign
    // inside one of them is not taken for a place marker.
    m_visits->setText(QStringLiteral("%1 %2 · %3 %4 %5")
                          .arg(monthVisits)
                          .arg(l.visits().toLower(), l.avgPerVisit(), average.first, average.second));
    const bool noWeeks = month.weeks.isEmpty();
    m_noData->setVisible(noWeeks);
    m_grid->setVisible(!noWeeks);
    m_body->setVisible(!noWeeks);
    if (noWeeks) {
        m_noData->setText(l.noDataForPeriod());
        return;
    }
    // (week position, day of the week) → the day's entry; a later day of the same week and
    // weekday replaces an earlier one.
    QMap<std::pair<int, int>, const ItemTotal*> days;
    for (int p = 0; p < month.weeks.size(); ++p) {
        for (const DayBreakdown& day : month.weeks[p].days) {
            const ItemTotal* entry = firstNamed(day.totals, name);
            // Written as a negation so that a NaN quantity is skipped along with zero and negative
            // ones. A skipped day leaves its cell empty and adds no visits to its row.
            if (!entry || !(entry->quantity > 0))
                continue;
            const auto date = platform::parseIso8601(day.date);
            if (!date)
                continue;
            // The key uses the week's position in the list, not its number, to match the column
            // loop below. Qt counts weekdays from Monday as 1 to Sunday as 7, so a Wednesday in
            // the second week is stored under {1, 3}.
            days.insert({p, date->date().dayOfWeek()}, entry);
        }
    }

    const int weeks = int(month.weeks.size());
    const QColor footer = AppTheme::current().scheme.surfaceContainerHighest;
    QList<qint64> weekNumbers;
    for (const WeekBreakdown& week : month.weeks)
        weekNumbers.append(week.week);
    QList<GridRow> rows{weekHeaderRow(weekNumbers)};
    const QString dayNames[] = {l.dayMon(), l.dayTue(), l.dayWed(), l.dayThu(),
                                l.dayFri(), l.daySat(), l.daySun()};
    for (int d = 1; d <= 7; ++d) {
        GridRow row{{GridCell{dayNames[d - 1], QFont::DemiBold}}, std::nullopt, {}};
        qint64 rowVisits = 0;
        double rowQuantity = 0.0;
        for (int p = 0; p < weeks; ++p) {
            // A day without an entry still gets an empty cell: each weekday row needs one name,
            // one cell per week and two totals, or its totals would slide under the wrong header.
            const ItemTotal* entry = days.value({p, d}, nullptr);
            row.cells.append(
                GridCell(entry ? formatQuantityString(entry->unit, entry->quantity) : QString()));
            // Summed in the month's unit: a day in kilograms among days in grams is converted.
            if (entry) {
                rowVisits += entry->visitCount;
                // With grams as the month's unit, a day of 1.5 kg and one of 250 g add up to 1750
                // g.
                rowQuantity += quantityInUnit(entry->quantity, entry->unit, monthUnit);
            }
        }
        // A row whose days have no visits leaves both of its totals blank instead of showing
        // zeros.
        const bool counted = rowVisits >= 1;
        row.cells.append(
            {counted ? formatQuantityString(monthUnit, rowQuantity) : QString(), QFont::DemiBold});
        row.cells.append({counted ? QString::number(rowVisits) : QString(), QFont::DemiBold});
        rows.append(row);
    }
    // The bottom row comes from each week's own totals, not from the cells above it. A day skipped
    // earlier can therefore still count here.
    GridRow bottom{{GridCell{l.total(), QFont::Bold}}, footer, {}};
    double weeksQuantity = 0.0;
    qint64 weeksVisits = 0;
    for (const WeekBreakdown& week : month.weeks) {
        const ItemTotal* entry = firstNamed(week.totals, name);
        bottom.cells.append(
            {entry ? formatQuantityString(entry->unit, entry->quantity) : QString(), QFont::Bold});
        if (entry) {
            weeksQuantity += quantityInUnit(entry->quantity, entry->unit, monthUnit);
            weeksVisits += entry->visitCount;
        }
    }
    bottom.cells.append({formatQuantityString(monthUnit, weeksQuantity), QFont::Bold});
    bottom.cells.append({QString::number(weeksVisits), QFont::Bold});
    rows.append(bottom);

    m_grid->table()->setAccessibleName(name);
    // The width covers the week columns and the two total columns: five weeks give (5 + 2) × 48 +
    // 60 = 396.
    m_grid->setRows(rows, (weeks + 2) * kColumnWidth + 60);
}

// Prints nothing while the prompt is showing. isHidden asks whether the grid itself was hidden by
// showDetail; isVisible would also be false when just a parent is out of sight, and the table
// would then be lost from the print.
QList<platform::PrintBlock> ConsumptionDetailPanel::printBlocks() const {
    if (m_pages->currentWidget() != m_detail)
        return {};
    platform::PrintBlock item{
        m_title->fullText() + QStringLiteral("  ") + m_total->text(), {m_visits->text()}, {}};
    if (m_grid->isHidden())
        item.lines.append(m_noData->text());
    else
        item.table = m_grid->printTable();
    return {item};
}

} // namespace tessaro
