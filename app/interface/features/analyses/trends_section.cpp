#include "app/interface/features/analyses/trends_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_view.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/features/analyses/section_views.h"
#include "app/interface/features/analyses/trend_panel.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/interface/widgets/offline_banner.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/glyphs.h"
#include "platform/widgets/plain_text.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

TrendsSection::TrendsSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                             bool isSidebarVisible, std::function<void()> onToggleSidebar, QWidget* parent)
    : MonthSection(year, month, isSidebarVisible, std::move(onToggleSidebar), parent), m_kind(kind),
      m_loader(platform::ServiceRegistry::instance().get<ApiService>()), m_preparing(new QTimer(this)) {
    setObjectName(QStringLiteral("trendsSection"));
    toolbar()->hideComparison();
    toolbar()->setTitle(m_kind.title(AppLocalizations::of()));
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
    m_preparing->setInterval(0);
    connect(m_preparing, &QTimer::timeout, this, [this] {
        if (m_panesMade < kPanesParts) {
            makePanesPart();
            if (m_panesMade == kPanesParts)
                m_unwarmed = platform::unwarmedFonts(m_panes);
        } else if (!m_unwarmed.isEmpty()) {
            // Then the fonts the panes paint with, one a turn, so that their first paint is quick.
            platform::warmFont(m_unwarmed.takeFirst());
        }
        if (m_panesMade == kPanesParts && m_unwarmed.isEmpty())
            m_preparing->stop();
    });
    _loadData();
}

TrendsSection::~TrendsSection() = default;

void TrendsSection::_loadData() {
    m_loader.load(_selectedYear(), _selectedMonth());
    m_trends.clear();
    buildBody(Body::Loading);
    preparePanes();
}

// Made whole in one go, the panes would hold up the frame in which the first month arrives; made a
// part per turn of the event loop while the months are on their way (a zero timer fires once per
// turn, after what is waiting, paints included), no part does.
void TrendsSection::preparePanes() {
    if (m_panesMade < kPanesParts)
        m_preparing->start();
}

void TrendsSection::makePanesPart() {
    if (m_panesMade == 0) {
        // Never shown until a layout takes it (not hidden explicitly, which a layout would keep).
        m_panes = new QWidget(this);
        auto* column = new QVBoxLayout(m_panes);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* notice = new QHBoxLayout;
        m_missing = new platform::PlainLabel(m_panes);
        m_missing->setObjectName(QStringLiteral("trendMissing"));
        m_retry = newRetryButton(
            QStringLiteral("trendRetryButton"), [this] { m_loader.retryFailed(); }, m_panes);
        m_retry->setText(morvel::AppSharedLocalizations::of().retry());
        notice->addWidget(m_missing, 1);
        notice->addWidget(m_retry);
        column->addLayout(notice);
        m_panesRow = new QHBoxLayout;
        m_panesRow->setSpacing(16);
        m_ingredients = new IngredientPanel(m_panes);
        connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &TrendsSection::chooseIngredient);
        m_panesRow->addWidget(m_ingredients, 2);
        column->addLayout(m_panesRow, 1);
    } else if (m_panesMade == 1) {
        m_detail = new TrendPanel(m_panes);
        m_panesRow->addWidget(m_detail, 5);
    } else if (m_panesMade == 2) {
        m_detail->makeBody();
    } else {
        m_panes->ensurePolished();
    }
    ++m_panesMade;
}

// The panes go: with what held them, or made ahead in words and colours no longer in use.
void TrendsSection::forgetPanes() {
    if (m_panes)
        m_panes->deleteLater();
    m_panes = nullptr;
    m_panesRow = nullptr;
    m_panesMade = 0;
    m_unwarmed.clear();
    m_ingredients = nullptr;
    m_detail = nullptr;
    m_missing = nullptr;
    m_retry = nullptr;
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
    m_trends = ingredientTrends(m_loader.months());
    const Body body = wantedBody();
    // A month from a kept copy that came after the panes were made: the banner says so now.
    if (body == Body::Panes && m_loader.offlineSince() != m_shownSince)
        m_shown = Body::None;
    if (body != m_shown || body == Body::Panes)
        buildBody(body);
    emit monthsShown();
}

void TrendsSection::buildBody(Body body) {
    const bool panes = body == Body::Panes && m_shown == Body::Panes && m_ingredients;
    const int missing = m_loader.missing();
    toolbar()->setActions(body == Body::Panes, body == Body::Panes);
    if (!panes) {
        if (m_content) {
            MonthSection::body()->removeWidget(m_content);
            m_content->hide();
            m_content->deleteLater();
            if (m_panes && (m_content == m_panes || m_content->isAncestorOf(m_panes)))
                forgetPanes();
        }
        m_shown = body;
        const auto retry = [self = QPointer<TrendsSection>(this)] {
            if (self)
                self->_loadData();
        };
        if (body == Body::Loading) {
            m_content = buildLoadingView(this);
        } else if (body == Body::NoData) {
            m_content = buildNoDataView(true, this);
        } else if (body == Body::Failed) {
            const auto& last = m_loader.months().last().state;
            const LoadError error = std::holds_alternative<section::Failed>(last)
                                        ? std::get<section::Failed>(last).error
                                        : LoadError{};
            m_content = buildErrorView(error, false, retry, this);
        } else {
            while (m_panesMade < kPanesParts)
                makePanesPart();
            m_content = m_panes;
            m_shownSince = m_loader.offlineSince();
            if (m_shownSince)
                m_content = withOfflineBanner(m_content, *m_shownSince, retry, this);
        }
        MonthSection::body()->addWidget(m_content, 1);
        m_content->show();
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
    toolbar()->setTitle(m_kind.title(AppLocalizations::of()));
    const Body body = m_shown;
    m_shown = Body::None;
    forgetPanes(); // shown or made ahead, in the words and colours of before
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

QString TrendsSection::printTitle() const {
    return monthTitle(m_kind.title(AppLocalizations::of()));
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

void TrendsSection::_print() {
    if (m_shown == Body::Panes)
        openPrintPreview(this, printTitle(), [this] { return printedDocument(); });
}

} // namespace tessaro
