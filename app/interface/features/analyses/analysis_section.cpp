#include "app/interface/features/analyses/analysis_section.h"

#include "app/domain/services/api_service.h"
#include "app/interface/features/analyses/detail_panel.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_view.h"
#include "app/interface/features/analyses/month_change.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/features/analyses/section_views.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/offline_banner.h"
#include "app/interface/widgets/week_grid.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/first_frame.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The ingredients take two sevenths of the width, the detail the rest: at the default window size
// beside the sidebar, a grid of six weeks fits, even in millilitres.
constexpr int kLeftShare = 2;
constexpr int kRightShare = 5;

} // namespace

AnalysisSection::AnalysisSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                 QWidget* parent)
    : MonthSection(year, month, isSidebarVisible, std::move(onToggleSidebar), parent), m_kind(kind),
      m_loader(kind.analysis, platform::ServiceRegistry::instance().get<ApiService>()) {
    setObjectName(QStringLiteral("analysisSection"));
    body()->setSpacing(12); // between the offline banner and the month

    connect(toolbar(), &SectionToolbar::compareChanged, this, &AnalysisSection::setCompare);
    m_compare = toolbar()->isComparing(); // the remembered choice may have been read already
    connect(&m_loader, &SectionLoader::stateChanged, this, &AnalysisSection::showState);
    connect(&m_loader, &SectionLoader::referenceChanged, this, &AnalysisSection::regroup);
    connect(&m_loader, &SectionLoader::comparisonChanged, this, &AnalysisSection::showComparison);
    connect(&m_loader, &SectionLoader::progressed, this, [this](const LoadProgress& progress) {
        if (m_loading)
            m_loading->setProgress(progress);
    });
    toolbar()->setTitle(m_kind.title(AppLocalizations::of()));
    _loadData();
}

AnalysisSection::AnalysisSection(DashboardSection section, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                 QWidget* parent)
    : AnalysisSection(*sectionKind(section), year, month, isSidebarVisible, std::move(onToggleSidebar),
                      parent) {}

AnalysisSection::~AnalysisSection() = default;

void AnalysisSection::_loadData() {
    m_selection = {};
    m_loader.load(_selectedYear(), _selectedMonth());
}

std::function<void()> AnalysisSection::reload() {
    return [self = QPointer<AnalysisSection>(this)] {
        if (self)
            self->_loadData();
    };
}

void AnalysisSection::setCompare(bool on) {
    m_compare = on;
    if (on) {
        m_loader.loadPreviousMonth();
        return;
    }
    m_loader.forgetPreviousMonth();
    if (m_ingredients)
        m_ingredients->setChanges({});
}

void AnalysisSection::showComparison() {
    if (!m_compare)
        return;
    const auto* content = std::get_if<section::Content>(&state());
    const std::shared_ptr<const MonthData>& previous = m_loader.previousMonth();
    if (m_ingredients)
        m_ingredients->setChanges(
            content && previous ? monthChanges(m_kind.entries(*content->month), m_kind.entries(*previous))
                                : QHash<QString, double>());
    emit comparisonShown();
}

void AnalysisSection::showState() {
    m_calledOff = false;
    const SectionState& shown = state();
    const auto* content = std::get_if<section::Content>(&shown);
    const auto* empty = std::get_if<section::NoData>(&shown);
    toolbar()->setActions(content != nullptr, content || (empty && empty->month));
    // Panes set aside let go of the month they showed, so that it is freed while the next loads.
    if (m_ingredients) {
        m_ingredients->setGroups({}, std::nullopt);
        m_detail->clear();
    }
    m_ingredients = nullptr;
    m_detail = nullptr;
    m_loading = nullptr;
    QWidget* next = nullptr;
    if (std::holds_alternative<section::Loading>(shown)) {
        m_loading = buildLoadingView(this);
        m_loading->allowCancel();
        connect(m_loading, &LoadingView::cancelRequested, this, &AnalysisSection::cancelLoad);
        next = m_loading;
        preparePanes();
    } else if (const auto* failed = std::get_if<section::Failed>(&shown))
        next = buildErrorView(failed->error, m_kind.errorCardForOtherErrors, reload(), this);
    else
        next = empty ? buildNoDataView(m_kind.noDataInCard, this) : showPanes();
    replaceContent(next, offlineSince());
    // The month before is asked for once this one is on screen, so the two never compete.
    if (m_compare && content)
        platform::afterNextPaint(m_content, [this, month = content->month] {
            const auto* now = std::get_if<section::Content>(&state());
            if (m_compare && now && now->month == month)
                m_loader.loadPreviousMonth();
        });
    emit stateShown();
}

// Escape or Cancel while the month loads: its connection closes and its bytes go at once, nothing
// of it is decoded or applied; Retry loads it again.
void AnalysisSection::cancelLoad() {
    m_loader.cancel();
    m_calledOff = true;
    showCalledOff();
}

// The loader still says the month is loading: what is shown says it was called off, also after a
// theme or language switch.
void AnalysisSection::showCalledOff() {
    m_loading = nullptr;
    replaceContent(buildCancelledView(reload(), this), std::nullopt);
    toolbar()->setActions(false, false);
    emit stateShown();
}

// The section's body shows `next` in place of what it showed, under the offline banner for a month
// kept on this computer, so nobody takes it for today's figures. The panes are set aside, hidden,
// for the next month: made anew or moved to another parent they would hold up the event loop for
// milliseconds (every widget in them is polished again).
void AnalysisSection::replaceContent(QWidget* next, const std::optional<QDateTime>& savedAt) {
    if (m_banner) {
        body()->removeWidget(m_banner);
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (m_content) {
        body()->removeWidget(m_content);
        m_content->hide();
        if (m_content != m_panes.row)
            m_content->deleteLater();
    }
    if (savedAt) {
        m_banner = new OfflineBanner(*savedAt, reload(), this);
        body()->addWidget(m_banner);
        m_banner->show();
    }
    m_content = next;
    body()->addWidget(m_content, 1);
    m_content->show();
}

// The panes with the month in them.
QWidget* AnalysisSection::showPanes() {
    while (makeNextPane()) {
    }
    m_ingredients = m_panes.ingredients;
    m_detail = m_panes.detail;
    // As new panes would be: no filter, no changes against a month before.
    m_ingredients->filter()->clear();
    m_ingredients->setChanges({});
    m_ingredients->setGroups(groups(), m_selection.itemName);
    showDetail();
    return m_panes.row;
}

// Made whole when the month arrives, the panes would hold up the frame that shows it; made while
// the month is on its way, a part at each idle turn of the event loop, they do not. The week grid
// has a turn of its own: the first of a session takes 15-20 ms.
void AnalysisSection::preparePanes() {
    if (m_preparing)
        return;
    m_preparing = true;
    QTimer::singleShot(0, this, [this] {
        m_preparing = false;
        if (std::holds_alternative<section::Loading>(state()) && makeNextPane())
            preparePanes();
    });
}

// Makes the next part of the panes not made yet, out of sight; false when none is left.
bool AnalysisSection::makeNextPane() {
    if (!m_panes.row) {
        // A child never shown stays hidden until it is.
        m_panes.row = new QWidget(this);
        m_panes.row->setObjectName(QStringLiteral("sectionContent"));
        auto* layout = new QHBoxLayout(m_panes.row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        m_panes.grid = new WeekGrid(m_panes.row);
        return true;
    }
    auto* layout = static_cast<QHBoxLayout*>(m_panes.row->layout());
    if (!m_panes.detail) {
        m_panes.detail = newDetailPanel(std::exchange(m_panes.grid, nullptr));
        layout->addWidget(m_panes.detail, kRightShare);
        return true;
    }
    if (!m_panes.ingredients) {
        m_panes.ingredients = new IngredientPanel(m_panes.row);
        connect(m_panes.ingredients, &IngredientPanel::ingredientChosen, this,
                &AnalysisSection::chooseIngredient);
        layout->insertWidget(0, m_panes.ingredients, kLeftShare);
    }
    return false;
}

DetailPanel* AnalysisSection::newDetailPanel(WeekGrid* grid) {
    auto* panel = new DetailPanel(m_kind.describe, m_panes.row, grid);
    panel->onDrillDown = [this](std::optional<QString> rowKey, std::optional<qint64> week) {
        setDrillDown(std::move(rowKey), week);
    };
    return panel;
}

void AnalysisSection::chooseIngredient(const QString& itemName) {
    m_selection = {itemName, std::nullopt, std::nullopt};
    if (m_ingredients)
        m_ingredients->setSelected(m_selection.itemName);
    showDetail();
    emit stateShown();
}

void AnalysisSection::setDrillDown(std::optional<QString> rowKey, std::optional<qint64> week) {
    m_selection.rowKey = std::move(rowKey);
    m_selection.week = week;
    showDetail();
}

void AnalysisSection::showDetail() {
    const auto* content = std::get_if<section::Content>(&state());
    if (m_detail && content)
        m_detail->showMonth(*content->month, m_selection);
}

QList<IngredientGroup> AnalysisSection::groups() const {
    const auto* content = std::get_if<section::Content>(&state());
    if (!content)
        return {};
    const ReferenceLists& reference = m_loader.reference();
    return groupIngredients(m_kind.entries(*content->month), reference.itemsByName, reference.categories);
}

void AnalysisSection::regroup() {
    if (m_ingredients)
        m_ingredients->setGroups(groups(), m_selection.itemName);
}

void AnalysisSection::redraw() {
    toolbar()->setTitle(m_kind.title(AppLocalizations::of()));
    if (!m_ingredients) {
        // Panes set aside were made in the words and colours of before.
        delete std::exchange(m_panes, {}).row;
        // The notices and cards, in the new colours and words.
        if (m_calledOff)
            showCalledOff();
        else
            showState();
        return;
    }
    regroup();
    // The detail panel is made again in the new colours and words.
    DetailPanel* panel = newDetailPanel();
    delete m_panes.row->layout()->replaceWidget(m_panes.detail, panel);
    delete m_panes.detail;
    m_panes.detail = m_detail = panel;
    showDetail();
    if (isCompared())
        showComparison();
}

void AnalysisSection::_exportCsv() {
    const SectionState& shown = state();
    std::shared_ptr<const MonthData> month;
    if (const auto* content = std::get_if<section::Content>(&shown))
        month = content->month;
    else if (const auto* empty = std::get_if<section::NoData>(&shown))
        month = empty->month;
    if (month)
        exportMonthCsv(this, m_kind.analysis, std::move(month), _selectedYear(), _selectedMonth(),
                       offlineSince());
}

QString AnalysisSection::printTitle() const {
    return monthTitle(m_kind.title(AppLocalizations::of()));
}

platform::PrintedDocument AnalysisSection::printedDocument() const {
    const auto* content = std::get_if<section::Content>(&state());
    if (!content) {
        platform::PrintedDocument document;
        document.title = printTitle();
        return document;
    }
    return printedSection(printTitle(), groups(), content->savedAt,
                          m_detail ? m_detail->printBlocks() : QList<platform::PrintBlock>());
}

void AnalysisSection::_print() {
    if (std::holds_alternative<section::Content>(state()))
        openPrintPreview(this, printTitle(), [this] { return printedDocument(); });
}

} // namespace tessaro
