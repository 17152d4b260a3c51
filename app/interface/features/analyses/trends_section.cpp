#include "app/interface/features/analyses/trends_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/features/analyses/state_notices.h"
#include "app/interface/features/analyses/trend_panel.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/presentation/l10n/app_localizations.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/plain_text.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

TrendsSection::TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                             bool isSidebarVisible, QWidget* parent)
    : MonthSection(kind, year, month, isSidebarVisible, parent),
      m_loader(platform::ServiceRegistry::instance().get<ApiService>()) {
    setObjectName(QStringLiteral("trendsSection"));
    toolbar()->hideComparison();
    setWarmsPanesFonts(true);
    // Months arriving together are shown once, at the next turn of the event loop.
    const auto later = [this] {
        if (std::exchange(m_showPending, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_showPending = false;
            showMonths();
        });
    };
    connect(&m_loader, &TrendsLoader::monthArrived, this, later);
    connect(&m_loader, &TrendsLoader::referenceChanged, this, later);
    _loadData();
}

TrendsSection::~TrendsSection() = default;

void TrendsSection::_loadData() {
    m_loader.load(_selectedYear(), _selectedMonth());
    m_trends.clear();
    buildBody(Body::Loading);
    preparePanes();
}

// A part per turn: the first opening of a session makes each kind of widget for the first time.
bool TrendsSection::makePanesPart(QWidget* panes, int part) {
    switch (part) {
    case 0: {
        auto* column = new QVBoxLayout(panes);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* notice = new QHBoxLayout;
        m_missing = new platform::PlainLabel(panes);
        m_missing->setObjectName(QStringLiteral("trendMissing"));
        m_retry = newRetryButton(
            QStringLiteral("trendRetryButton"), [this] { m_loader.retryFailed(); }, panes);
        m_retry->setText(morvel::AppSharedLocalizations::of().retry());
        notice->addWidget(m_missing, 1);
        notice->addWidget(m_retry);
        column->addLayout(notice);
        m_panesRow = new QHBoxLayout;
        m_panesRow->setSpacing(16);
        column->addLayout(m_panesRow, 1);
        break;
    }
    case 1:
        m_ingredients = new IngredientPanel(panes);
        connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &TrendsSection::chooseIngredient);
        m_panesRow->addWidget(m_ingredients, 2);
        break;
    case 2:
        m_detail = new TrendPanel(panes);
        m_panesRow->addWidget(m_detail, 5);
        break;
    case 3:
        m_detail->makeBody();
        break;
    default:
        panes->ensurePolished();
    }
    return part < 4;
}

TrendsSection::Body TrendsSection::wantedBody() const {
    bool anyContent = false;
    for (const TrendsLoader::Month& month : m_loader.months())
        anyContent = anyContent || month.breakdown() != nullptr;
    if (anyContent)
        return Body::Panes;
    if (!m_loader.isDone())
        return Body::Loading;
    return m_loader.failed() > 0 ? Body::Failed : Body::NoData;
}

void TrendsSection::showMonths() {
    const Body body = wantedBody();
    if (body == Body::Panes && m_shown != Body::Panes && !panesWhole()) {
        whenPanesWhole([this] { showMonths(); });
        return;
    }
    m_trends = ingredientTrends(m_loader.months());
    // A month from a kept copy that came after the panes were made: the banner says so now.
    if (body == Body::Panes && m_loader.offlineSince() != m_shownSince)
        m_shown = Body::None;
    if (body != m_shown || body == Body::Panes)
        buildBody(body);
    emit monthsShown();
}

void TrendsSection::buildBody(Body body) {
    const bool update = body == Body::Panes && m_shown == Body::Panes;
    const int missing = m_loader.missing();
    toolbar()->setActions(body == Body::Panes, body == Body::Panes);
    if (!update) {
        m_shown = body;
        if (body == Body::Loading) {
            showLoading();
        } else if (body == Body::NoData) {
            showNoData();
        } else if (body == Body::Failed) {
            const auto& last = m_loader.months().last().state;
            showFailed(std::holds_alternative<monthState::Failed>(last)
                           ? std::get<monthState::Failed>(last).error
                           : LoadError{});
        } else {
            m_shownSince = m_loader.offlineSince();
            showContent(panes(), m_shownSince);
            m_ingredients->filter()->clear(); // as new panes would be
        }
    }
    if (body != Body::Panes)
        return;
    m_missing->setText(missing > 0 ? AppLocalizations::of().monthsMissing(missing) : QString());
    m_missing->setVisible(missing > 0);
    m_retry->setVisible(m_loader.failed() > 0 && m_loader.isDone());
    m_ingredients->setGroups(groups(), m_selected);
    showDetail();
}

QList<IngredientGroup> TrendsSection::groups() const {
    const ReferenceLists& reference = m_loader.reference();
    return groupIngredients(trendEntries(m_trends), reference.itemsByName, reference.categories);
}

void TrendsSection::chooseIngredient(const QString& itemName) {
    m_selected = itemName;
    if (m_ingredients)
        m_ingredients->setSelected(m_selected);
    showDetail();
}

void TrendsSection::showDetail() {
    if (!m_detail)
        return;
    std::optional<IngredientTrend> chosen;
    for (const IngredientTrend& trend : m_trends)
        if (m_selected && trend.itemName == *m_selected)
            chosen = trend;
    m_detail->showTrend(chosen);
}

void TrendsSection::redraw() {
    const Body body = m_shown;
    m_shown = Body::None;
    forgetPanes(); // shown or made ahead, in the words and colours of before
    m_ingredients = nullptr;
    m_detail = nullptr;
    buildBody(body);
    if (body == Body::Loading)
        preparePanes();
}

QList<PurchaseLine> TrendsSection::purchaseLines() const {
    return purchaseList(m_trends, m_loader.reference());
}

void TrendsSection::_exportCsv() {
    if (m_shown != Body::Panes)
        return;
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
