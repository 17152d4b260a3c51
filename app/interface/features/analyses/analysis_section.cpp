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
#include "app/interface/widgets/week_grid.h"
#include "platform/core/language.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/first_frame.h"

#include <QDate>
#include <QHBoxLayout>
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
    const SectionState& shown = state();
    const auto* content = std::get_if<section::Content>(&shown);
    const auto* empty = std::get_if<section::NoData>(&shown);
    toolbar()->setActions(content != nullptr, content || (empty && empty->month));
    // The detail panel shown goes on to the next month (a Refresh, another month): made anew it
    // would hold up the event loop for tens of milliseconds; it is refilled whole when it shows.
    if (std::holds_alternative<section::Loading>(shown) && m_detail && !m_preparedDetail) {
        m_detail->setParent(this);
        m_detail->hide();
        m_preparedDetail = m_detail;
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
        prepareDetailPanel();
    } else if (const auto* failed = std::get_if<section::Failed>(&shown))
        next = buildErrorView(failed->error, m_kind.errorCardForOtherErrors, reload(), this);
    else
        next = empty ? buildNoDataView(m_kind.noDataInCard, this) : buildPanes();
    if (const std::optional<QDateTime> savedAt = offlineSince())
        next = withOfflineBanner(next, *savedAt, reload(), this);
    replaceContent(next);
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
    m_loading = nullptr;
    replaceContent(buildCancelledView(reload(), this));
    toolbar()->setActions(false, false);
    emit stateShown();
}

// The section's body shows `next` in place of what it showed.
void AnalysisSection::replaceContent(QWidget* next) {
    if (m_content) {
        body()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = next;
    body()->addWidget(m_content, 1);
    m_content->show();
}

QWidget* AnalysisSection::buildPanes() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("sectionContent"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_ingredients = new IngredientPanel(row);
    connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &AnalysisSection::chooseIngredient);
    layout->addWidget(m_ingredients, kLeftShare);
    m_ingredients->setGroups(groups(), m_selection.itemName);
    addDetailPanel();
    return row;
}

// Made once with the panes, refilled on every choice (the list keeps its place); made again only
// when the theme or the language changes.
void AnalysisSection::addDetailPanel() {
    auto* row = static_cast<QHBoxLayout*>(m_ingredients->parentWidget()->layout());
    DetailPanel* panel = std::exchange(m_preparedDetail, nullptr);
    if (panel) {
        panel->setParent(m_ingredients->parentWidget());
        panel->show(); // one kept from the month before was hidden
    } else {
        panel = new DetailPanel(m_kind.describe, m_ingredients->parentWidget());
    }
    panel->onDrillDown = [this](std::optional<QString> rowKey, std::optional<qint64> week) {
        setDrillDown(std::move(rowKey), week);
    };
    if (m_detail) {
        delete row->replaceWidget(m_detail, panel);
        delete m_detail;
    } else {
        row->addWidget(panel, kRightShare);
    }
    m_detail = panel;
    showDetail();
}

// Made whole when the month arrives, the detail panel would hold up the frame that shows it; made
// while the month is on its way, at idle turns of the event loop, it does not. Its week grid is
// made in a turn of its own: the first panel of a session takes 15-20 ms, too long for one.
void AnalysisSection::prepareDetailPanel() {
    if (m_preparedDetail)
        return;
    const auto stillWanted = [this] {
        return !m_preparedDetail && std::holds_alternative<section::Loading>(state());
    };
    QTimer::singleShot(0, this, [this, stillWanted] {
        if (!stillWanted())
            return;
        // A child never shown, as the panel below: out of sight until the panes take it.
        QPointer<WeekGrid> grid = new WeekGrid(this);
        QTimer::singleShot(0, this, [this, stillWanted, grid] {
            if (!grid)
                return;
            if (!stillWanted()) {
                delete grid.data();
                return;
            }
            m_preparedDetail = new DetailPanel(m_kind.describe, this, grid.data());
        });
    });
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
    delete std::exchange(m_preparedDetail, nullptr); // made in the words and colours of before
    if (!m_ingredients) {
        showState(); // the notices and cards, in the new colours and words
        return;
    }
    regroup();
    addDetailPanel();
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
