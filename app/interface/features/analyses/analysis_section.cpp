#include "app/interface/features/analyses/analysis_section.h"

#include "app/domain/services/api_service.h"
#include "app/interface/features/analyses/detail_panel.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_notice.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_toolbar.h"
#include "app/interface/widgets/week_grid.h"
#include "app/presentation/l10n/app_localizations.h"
#include "app/presentation/month_change.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/first_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace tessaro {

namespace {

// The ingredients take two sevenths of the width, the detail the rest: at the default window size
// beside the sidebar, a grid of six weeks fits, even in millilitres.
constexpr int kLeftShare = 2;
constexpr int kRightShare = 5;

} // namespace

AnalysisSection::AnalysisSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, QWidget* parent)
    : MonthSection(kind, year, month, isSidebarVisible, parent),
      m_loader(kind.analysis, platform::ServiceRegistry::instance().get<ApiService>()) {
    setObjectName(QStringLiteral("analysisSection"));
    connect(toolbar(), &SectionToolbar::compareChanged, this, &AnalysisSection::setCompare);
    m_compare = toolbar()->isComparing();
    connect(&m_loader, &SectionLoader::stateChanged, this, &AnalysisSection::showState);
    connect(&m_loader, &SectionLoader::referenceChanged, this, &AnalysisSection::regroup);
    connect(&m_loader, &SectionLoader::comparisonChanged, this, &AnalysisSection::showComparison);
    connect(&m_loader, &SectionLoader::progressed, this, [this](const LoadProgress& progress) {
        if (m_loading)
            m_loading->setProgress(progress);
    });
    _loadData();
}

AnalysisSection::AnalysisSection(DashboardSection section, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, QWidget* parent)
    : AnalysisSection(*sectionKind(section), year, month, isSidebarVisible, parent) {}

AnalysisSection::~AnalysisSection() = default;

void AnalysisSection::_loadData() {
    m_selection = {};
    m_loader.load(_selectedYear(), _selectedMonth());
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
    const auto* content = std::get_if<monthState::Content>(&state());
    const std::shared_ptr<const MonthData>& previous = m_loader.previousMonth();
    if (m_ingredients)
        m_ingredients->setChanges(
            content && previous ? monthChanges(kind().entries(*content->month), kind().entries(*previous))
                                : QHash<QString, double>());
    emit comparisonShown();
}

void AnalysisSection::showState() {
    const MonthState& shown = state();
    const auto* month = std::get_if<monthState::Content>(&shown);
    const auto* empty = std::get_if<monthState::NoData>(&shown);
    toolbar()->setActions(month != nullptr, month || (empty && empty->month));
    // Panes kept hidden let go of the month they showed, so that it is freed while the next loads.
    if (m_ingredients) {
        m_ingredients->setGroups({}, std::nullopt);
        m_detail->clear();
    }
    m_ingredients = nullptr;
    m_detail = nullptr;
    if (std::holds_alternative<monthState::Loading>(shown)) {
        m_loading = showLoading();
        m_loading->allowCancel();
        connect(m_loading, &LoadingNotice::cancelRequested, this, &AnalysisSection::cancelLoad);
        preparePanes();
    } else if (const auto* failed = std::get_if<monthState::Failed>(&shown)) {
        showFailed(failed->error);
    } else if (empty) {
        showNoData(empty->savedAt);
    } else {
        showContent(showPanes(), month->savedAt);
    }
    // The month before is asked for once this one is on screen, so the two never compete.
    if (m_compare && month)
        platform::afterNextPaint(content(), [this, shownMonth = month->month] {
            const auto* now = std::get_if<monthState::Content>(&state());
            if (m_compare && now && now->month == shownMonth)
                m_loader.loadPreviousMonth();
        });
    emit stateShown();
}

// Escape or Cancel while the month loads: its connection closes and its bytes go at once, nothing
// of it is decoded or applied; Retry loads it again.
void AnalysisSection::cancelLoad() {
    m_loader.cancel();
    showCalledOff();
    emit stateShown();
}

// The panes with the month in them.
QWidget* AnalysisSection::showPanes() {
    QWidget* whole = panes();
    m_ingredients = m_madeIngredients;
    m_detail = m_madeDetail;
    // As new panes would be: no filter, no changes against a month before.
    m_ingredients->filter()->clear();
    m_ingredients->setChanges({});
    m_ingredients->setGroups(groups(), m_selection.itemName);
    showDetail();
    return whole;
}

// The week grid has a turn of its own: the first of a session is the slowest part.
bool AnalysisSection::makePanesPart(QWidget* panes, int part) {
    if (part == 0) {
        auto* layout = new QHBoxLayout(panes);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        m_grid = new WeekGrid(panes);
        return true;
    }
    auto* layout = static_cast<QHBoxLayout*>(panes->layout());
    if (part == 1) {
        m_madeDetail = newDetailPanel(panes, std::exchange(m_grid, nullptr));
        layout->addWidget(m_madeDetail, kRightShare);
        return true;
    }
    m_madeIngredients = new IngredientPanel(panes);
    connect(m_madeIngredients, &IngredientPanel::ingredientChosen, this, &AnalysisSection::chooseIngredient);
    layout->insertWidget(0, m_madeIngredients, kLeftShare);
    return false;
}

DetailPanel* AnalysisSection::newDetailPanel(QWidget* panes, WeekGrid* grid) {
    auto* panel = new DetailPanel(kind().describe, panes, grid);
    connect(panel, &DetailPanel::drillDownChosen, this, &AnalysisSection::setDrillDown);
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
    const auto* content = std::get_if<monthState::Content>(&state());
    if (m_detail && content)
        m_detail->showMonth(*content->month, m_selection);
}

QList<IngredientGroup> AnalysisSection::groups() const {
    const auto* content = std::get_if<monthState::Content>(&state());
    if (!content)
        return {};
    const ReferenceLists& reference = m_loader.reference();
    return groupIngredients(kind().entries(*content->month), reference.itemsByName, reference.categories);
}

void AnalysisSection::regroup() {
    if (m_ingredients)
        m_ingredients->setGroups(groups(), m_selection.itemName);
}

void AnalysisSection::redraw() {
    if (!m_ingredients) {
        // Panes kept hidden were made in the words and colours of before; the notices and cards are
        // built again in the new ones.
        forgetPanes();
        m_grid = nullptr;
        m_madeDetail = nullptr;
        m_madeIngredients = nullptr;
        showState();
        return;
    }
    regroup();
    // The detail panel is made again in the new colours and words.
    DetailPanel* panel = newDetailPanel(content());
    delete content()->layout()->replaceWidget(m_detail, panel);
    delete m_detail;
    m_madeDetail = m_detail = panel;
    showDetail();
    if (isCompared())
        showComparison();
}

void AnalysisSection::_exportCsv() {
    const MonthState& shown = state();
    std::shared_ptr<const MonthData> month;
    if (const auto* content = std::get_if<monthState::Content>(&shown))
        month = content->month;
    else if (const auto* empty = std::get_if<monthState::NoData>(&shown))
        month = empty->month;
    if (month)
        exportMonthCsv(this, kind().analysis, std::move(month), _selectedYear(), _selectedMonth(),
                       offlineSince());
}

bool AnalysisSection::canPrint() const {
    return std::holds_alternative<monthState::Content>(state());
}

platform::PrintedDocument AnalysisSection::printedDocument() const {
    const auto* content = std::get_if<monthState::Content>(&state());
    if (!content) {
        platform::PrintedDocument document;
        document.title = printTitle();
        return document;
    }
    return printedSection(printTitle(), groups(), content->savedAt,
                          m_detail ? m_detail->printBlocks() : QList<platform::PrintBlock>());
}

} // namespace tessaro
