#include "app/interface/features/analyses/analysis_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/utils/month_text.h"
#include "app/interface/features/analyses/detail_panel.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/month_change.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/section_views.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/offline_banner.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/first_frame.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/symbol_icon.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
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
    : QWidget(parent), m_kind(kind), m_year(year), m_month(month),
      m_loader(kind.analysis, platform::ServiceRegistry::instance().get<ApiService>()),
      m_dark(AppTheme::isDark()),
      m_header(new morvel::SectionHeader(isSidebarVisible, std::move(onToggleSidebar), this)),
      m_compareSwitch(new QCheckBox(this)),
      m_print(platform::symbolButton(platform::symbols::print, 24, this)),
      m_download(platform::symbolButton(platform::symbols::fileDownload, 24, this)),
      m_refresh(platform::symbolButton(platform::symbols::refresh, 24, this)), m_body(new QVBoxLayout) {
    setObjectName(QStringLiteral("analysisSection"));
    m_download->setObjectName(QStringLiteral("downloadCsvButton"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_compareSwitch->setObjectName(QStringLiteral("compareMonthSwitch"));
    connect(m_print, &QToolButton::clicked, this, &AnalysisSection::_print);
    auto* printShortcut = new QShortcut(QKeySequence::Print, this);
    printShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printShortcut, &QShortcut::activated, this, [this] {
        if (m_print->isEnabled())
            _print();
    });
    connect(m_download, &QToolButton::clicked, this, &AnalysisSection::_exportCsv);
    connect(m_refresh, &QToolButton::clicked, this, &AnalysisSection::_loadData);
    connect(m_compareSwitch, &QCheckBox::toggled, this, [this](bool on) {
        setCompare(on);
        auto& registry = platform::ServiceRegistry::instance();
        if (registry.isRegistered<platform::PreferenceStore>())
            platform::detach(registry.get<platform::PreferenceStore>().setInt(kCompareKey, on ? 1 : 0),
                             QStringLiteral("Saving the month comparison choice"));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(m_header, 1);
    for (QWidget* control : {static_cast<QWidget*>(m_compareSwitch), static_cast<QWidget*>(m_print),
                             static_cast<QWidget*>(m_download), static_cast<QWidget*>(m_refresh)})
        headerRow->addWidget(control);
    layout->addLayout(headerRow);
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);

    connect(&m_loader, &SectionLoader::stateChanged, this, &AnalysisSection::showState);
    connect(&m_loader, &SectionLoader::referenceChanged, this, &AnalysisSection::regroup);
    connect(&m_loader, &SectionLoader::comparisonChanged, this, &AnalysisSection::showComparison);
    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &AnalysisSection::redraw);
    platform::detach(readComparePreference(), QStringLiteral("Reading the month comparison choice"));
    _loadData();
}

AnalysisSection::AnalysisSection(DashboardSection section, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                 QWidget* parent)
    : AnalysisSection(*sectionKind(section), year, month, isSidebarVisible, std::move(onToggleSidebar),
                      parent) {}

AnalysisSection::AnalysisSection(const SectionKind& kind, QWidget* parent)
    : AnalysisSection(kind, std::nullopt, std::nullopt, true, {}, parent) {}

AnalysisSection::~AnalysisSection() = default;

void AnalysisSection::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void AnalysisSection::setMonth(int year, int month) {
    if (m_year == year && m_month == month)
        return;
    m_year = year;
    m_month = month;
    _loadData();
}

int AnalysisSection::_selectedYear() const {
    return m_year.value_or(QDate::currentDate().year());
}

int AnalysisSection::_selectedMonth() const {
    return m_month.value_or(QDate::currentDate().month());
}

void AnalysisSection::_loadData() {
    m_selection = {};
    m_loader.load(_selectedYear(), _selectedMonth());
}

QCoro::Task<> AnalysisSection::readComparePreference() {
    QPointer<AnalysisSection> self(this);
    auto& registry = platform::ServiceRegistry::instance();
    if (!registry.isRegistered<platform::PreferenceStore>())
        co_return;
    auto reading = registry.get<platform::PreferenceStore>().getInt(kCompareKey);
    const std::optional<qint64> stored = co_await std::move(reading);
    if (!self || stored.value_or(0) != 1)
        co_return;
    {
        const QSignalBlocker quiet(m_compareSwitch); // the choice read back is not saved again
        m_compareSwitch->setChecked(true);
    }
    setCompare(true); // the month before loads once this one is shown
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
    m_download->setEnabled(content || (empty && empty->month));
    m_print->setEnabled(content != nullptr);
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_ingredients = nullptr;
    m_detail = nullptr;
    m_dark = AppTheme::isDark();
    if (std::holds_alternative<section::Loading>(shown))
        m_content = buildLoadingView(this);
    else if (const auto* failed = std::get_if<section::Failed>(&shown))
        m_content = buildErrorView(
            failed->error, m_kind.errorCardForOtherErrors,
            [self = QPointer<AnalysisSection>(this)] {
                if (self)
                    self->_loadData();
            },
            this);
    else
        m_content = withOfflineBanner(empty ? buildNoDataView(m_kind.noDataInCard, this)
                                            : buildMonthView(*content->month));
    m_body->addWidget(m_content, 1);
    m_content->show();
    // The month before is asked for once this one is on screen, so the two never compete.
    if (m_compare && content)
        platform::afterNextPaint(m_content, [this, month = content->month] {
            const auto* now = std::get_if<section::Content>(&state());
            if (m_compare && now && now->month == month)
                m_loader.loadPreviousMonth();
        });
    emit stateShown();
}

QWidget* AnalysisSection::withOfflineBanner(QWidget* content) {
    const std::optional<QDateTime> savedAt = offlineSince();
    if (!savedAt)
        return content;
    // The banner stands above the month kept, so nobody takes it for today's figures.
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new OfflineBanner(
        *savedAt,
        [self = QPointer<AnalysisSection>(this)] {
            if (self)
                self->_loadData();
        },
        holder));
    column->addWidget(content, 1);
    return holder;
}

QWidget* AnalysisSection::buildMonthView(const MonthData& month) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("sectionContent"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_ingredients = new IngredientPanel(row);
    connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &AnalysisSection::chooseIngredient);
    layout->addWidget(m_ingredients, kLeftShare);
    m_ingredients->setGroups(groups(), m_selection.itemName);
    Q_UNUSED(month);
    addDetailPanel();
    return row;
}

// Made once with the panes, refilled on every choice (the list keeps its place); made again only
// when the theme or the language changes.
void AnalysisSection::addDetailPanel() {
    auto* row = static_cast<QHBoxLayout*>(m_ingredients->parentWidget()->layout());
    auto* panel = new DetailPanel(m_kind.describe, m_ingredients->parentWidget());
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

void AnalysisSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch reaches every widget as a new palette: redrawn once, after it has.
    if (event->type() == QEvent::PaletteChange && AppTheme::isDark() != m_dark) {
        m_dark = AppTheme::isDark();
        QMetaObject::invokeMethod(this, &AnalysisSection::redraw, Qt::QueuedConnection);
    }
}

void AnalysisSection::redraw() {
    retranslate();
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
    return m_kind.title(AppLocalizations::of()) + QStringLiteral(" · ") +
           monthYearText(_selectedYear(), _selectedMonth());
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

void AnalysisSection::retranslate() {
    const auto& l = AppLocalizations::of();
    m_header->setTitle(m_kind.title(l));
    m_print->setToolTip(l.printSection() + QStringLiteral(" (") +
                        QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + u')');
    m_print->setAccessibleName(l.printSection());
    m_download->setToolTip(l.downloadCsv());
    m_download->setAccessibleName(l.downloadCsv());
    m_refresh->setToolTip(l.refresh());
    m_refresh->setAccessibleName(l.refresh());
    m_compareSwitch->setText(l.comparePreviousMonth());
}

} // namespace tessaro
