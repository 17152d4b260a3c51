/*
 * Turns the loaded months into one trend per ingredient and shows them in two panes: the grouped
 * ingredients and the detail of the chosen one. takeMonths() replaces m_trends, and the panes, the
 * CSV and the print are worked out from that list. The choice is kept as a name, so it is looked
 * up again in each new set of trends. The pane pointers are null before makeOwnPanesPart() and
 * after panesForgotten().
 */
#include "app/interface/features/analyses/trends_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/trend_panel.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/service_registry.h"

#include <QDate>
#include <QLineEdit>

namespace tessaro {

TrendsSection::TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                             bool isSidebarVisible, QWidget* parent)
    : MonthRangeSection(kind, year, month, isSidebarVisible,
                        new TrendsLoader(platform::ServiceRegistry::instance().get<ApiService>()), parent),
      m_loader(static_cast<TrendsLoader&>(ownedLoader())) {
    setObjectName(QStringLiteral("trendsSection"));
    setWarmsPanesFonts(true);
    // Called from this body, where m_loader is bound and virtual calls reach this class's
    // overrides; during the base constructor they would not.
    _loadData();
}

TrendsSection::~TrendsSection() = default;

void TrendsSection::takeMonths() {
    m_trends = ingredientTrends(m_loader.months());
}

// Parts go in order, as part 2 needs the panel that part 1 made. The result is true for parts 0 to
// 2 and false from 3 on.
bool TrendsSection::makeOwnPanesPart(QWidget* panes, int part) {
    switch (part) {
    case 0:
        m_ingredients = new IngredientPanel(panes);
        connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &TrendsSection::chooseIngredient);
        panesRow()->addWidget(m_ingredients, 2);
        break;
    case 1:
        m_detail = new TrendPanel(panes);
        panesRow()->addWidget(m_detail, 5);
        break;
    case 2:
        m_detail->makeBody();
        break;
    default:
        panes->ensurePolished();
    }
    return part < 3;
}

void TrendsSection::panesShown() {
    m_ingredients->filter()->clear(); // as new panes would be
}

void TrendsSection::fillPanes() {
    m_ingredients->setGroups(groups(), m_selected);
    showDetail();
}

void TrendsSection::panesForgotten() {
    m_ingredients = nullptr;
    m_detail = nullptr;
}

QList<IngredientGroup> TrendsSection::groups() const {
    const ReferenceLists& reference = m_loader.reference();
    return groupIngredients(trendEntries(m_trends), reference.itemsByName, reference.categories);
}

// The name is stored even without panes, so the next fillPanes() shows it.
void TrendsSection::chooseIngredient(const QString& itemName) {
    m_selected = itemName;
    if (m_ingredients)
        m_ingredients->setSelected(m_selected);
    showDetail();
}

// With nothing chosen, or a name that has no trend in these months, the panel gets none and shows
// its prompt. m_selected stays, so the ingredient is shown again once later months have it.
void TrendsSection::showDetail() {
    if (!m_detail)
        return;
    std::optional<IngredientTrend> chosen;
    for (const IngredientTrend& trend : m_trends)
        if (m_selected && trend.itemName == *m_selected)
            chosen = trend;
    m_detail->showTrend(chosen);
}

QList<PurchaseLine> TrendsSection::purchaseLines() const {
    return purchaseList(m_trends, m_loader.reference());
}

void TrendsSection::_exportCsv() {
    if (!showsPanes())
        return;
    // The file is named for the month the need is for, and QDate carries the year over: December
    // 2024 gives January 2025.
    const QDate next = QDate(_selectedYear(), _selectedMonth(), 1).addMonths(1);
    exportCsv(
        this, [lines = purchaseLines()](CsvWriter& csv) { writePurchaseList(lines, csv); },
        CsvExportService::suggestedName(QStringLiteral("purchase_list_"), next.year(), next.month(),
                                        m_loader.offlineSince()));
}

platform::PrintedDocument TrendsSection::printedDocument() const {
    const auto& l = AppLocalizations::of();
    platform::PrintBlock purchases{l.purchaseList(), {}, {}};
    purchases.table.append(platform::PrintRow{
        {l.ingredient()}, {l.nextMonthNeed()}, {monthYearText(_selectedYear(), _selectedMonth())}});
    for (const PurchaseLine& line : purchaseLines()) {
        // The typical error is a fraction: 0.153 prints as ±15 %. A line that holds something
        // other than a Forecast prints a dash.
        const auto* forecast = std::get_if<Forecast>(&line.forecast);
        purchases.table.append(platform::PrintRow{
            {line.item},
            {forecast
                 ? QStringLiteral("≈ ") + formatQuantityString(line.unit, forecast->value) +
                       QStringLiteral(" ±") + QString::number(qRound(100.0 * forecast->error.typicalError)) +
                       QStringLiteral(" %")
                 : QStringLiteral("–")},
            {line.lastMonth ? formatQuantityString(line.unit, *line.lastMonth) : QStringLiteral("–")}});
    }
    QList<platform::PrintBlock> blocks{purchases};
    if (m_detail)
        blocks.append(m_detail->printBlocks());
    return printedSection(printTitle(), groups(), m_loader.offlineSince(), blocks);
}

} // namespace tessaro
