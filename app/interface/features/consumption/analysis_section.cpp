/*
 * Loads one month of consumption data and shows it as an ingredient list beside a detail pane,
 * with comparison, printing and CSV export. _loadData cancels the previous load and raises
 * m_generation; runMonthLoad then passes its result to showState, which stores the state, enables
 * the buttons and rebuilds the body. The categories and the month before load separately and only
 * refine the list already shown. After each wait a coroutine checks that the section still exists,
 * and month loads also compare the generation, before they touch members.
 */
#include "app/interface/features/consumption/analysis_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/utils/month_text.h"
#include "app/domain/utils/quantity_formatter.h"
#include "app/interface/features/consumption/ingredient_panel.h"
#include "app/interface/features/consumption/month_change.h"
#include "app/interface/l10n/app_localizations.h"
#include "app/interface/theme/app_theme.h"
#include "app/interface/widgets/activation_refused_widget.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/interface/widgets/offline_banner.h"
#include "app/interface/widgets/spinner.h"
#include "app/interface/widgets/status_dots.h"
#include "morvel_shared/src/l10n/app_shared_localizations.h"
#include "morvel_shared/src/widgets/section_header.h"
#include "platform/core/detached_task.h"
#include "platform/core/language.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"
#include "platform/widgets/first_frame.h"
#include "platform/widgets/material_symbols.h"
#include "platform/widgets/plain_text.h"
#include "platform/widgets/save_dialog.h"
#include "platform/widgets/symbol_icon.h"
#include "platform/widgets/symbol_label.h"
#include "platform/widgets/transient_message.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Builds a list entry from any of the record types. The check for a status field is made at
// compile time: a type without one keeps kStatusNormal.
template <typename Item>
IngredientEntry entryOf(const Item& item, QString ending) {
    IngredientEntry entry{item.itemName, item, kStatusNormal, std::move(ending)};
    if constexpr (requires { item.status; })
        entry.status = item.status;
    return entry;
}

// The two panes' shares of the width.
// The ingredients take two sevenths of the width, the detail the rest: at the default window size
// beside the sidebar, a grid of six weeks fits, even in millilitres.
constexpr int kLeftShare = 2;
constexpr int kRightShare = 5;

} // namespace

QList<IngredientEntry> consumptionEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemTotal& total : std::get<MonthlyBreakdown>(month).totals)
        entries.append(entryOf(total, QString()));
    return entries;
}

// The plural starts at two: 0 gives "0 type", 1 gives "1 type" and 2 gives "2 types".
QString typeCountText(qsizetype count) {
    return QStringLiteral("%1 type%2").arg(count).arg(count >= 2 ? "s" : "");
}

QList<IngredientEntry> machineTypeEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemMachineBreakdown& item : std::get<MonthlyMachineBreakdown>(month).items)
        entries.append(entryOf(item, QStringLiteral(" · ") + typeCountText(item.machineTypes.size())));
    return entries;
}

QList<IngredientEntry> operatorEntries(const MonthData& month) {
    QList<IngredientEntry> entries;
    for (const ItemOperatorBreakdown& item : std::get<MonthlyOperatorBreakdown>(month).items) {
        // A set counts each operator once over all weeks: A in the first week, then A and B in the
        // second, give " · 2 op.", not 3.
        QSet<QString> operators;
        for (const WeekOperatorBreakdown& week : item.weeks)
            for (const OperatorComparison& op : week.operators)
                operators.insert(op.operatorId);
        entries.append(entryOf(item, QStringLiteral(" · %1 op.").arg(operators.size())));
    }
    return entries;
}

AnalysisSection::AnalysisSection(AnalysisKind kind, std::optional<int> year, std::optional<int> month,
                                 bool isSidebarVisible, std::function<void()> onToggleSidebar,
                                 QWidget* parent)
    : QWidget(parent), m_kind(std::move(kind)), m_year(year), m_month(month),
      m_api(platform::ServiceRegistry::instance().get<ApiService>()),
      m_header(new morvel::SectionHeader(isSidebarVisible, std::move(onToggleSidebar), this)),
      m_compareSwitch(new QCheckBox(this)),
      m_print(platform::symbolButton(platform::symbols::print, 24, this)),
      m_download(platform::symbolButton(platform::symbols::fileDownload, 24, this)),
      m_refresh(platform::symbolButton(platform::symbols::refresh, 24, this)), m_body(new QVBoxLayout) {
    setObjectName(QStringLiteral("analysisSection"));
    m_download->setObjectName(QStringLiteral("downloadCsvButton"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_print->setObjectName(QStringLiteral("printButton"));
    connect(m_print, &QToolButton::clicked, this, &AnalysisSection::_print);
    auto* printShortcut = new QShortcut(QKeySequence::Print, this);
    // The shortcut works only while the focus is inside this section, so it does not compete with
    // the same keys elsewhere in the window.
    printShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(printShortcut, &QShortcut::activated, this, [this] {
        // The shortcut is separate from the button and would fire while the button is disabled, so
        // the button's state is asked here.
        if (m_print->isEnabled())
            _print();
    });
    connect(m_download, &QToolButton::clicked, this, &AnalysisSection::_exportCsv);
    connect(m_refresh, &QToolButton::clicked, this, &AnalysisSection::_loadData);
    m_compareSwitch->setObjectName(QStringLiteral("compareMonthSwitch"));
    // The signal also fires when code changes the box, which is why readComparePreference blocks
    // it. Without a PreferenceStore the choice still applies but lasts only as long as this
    // section.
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
    headerRow->addWidget(m_compareSwitch);
    headerRow->addWidget(m_print);
    headerRow->addWidget(m_download);
    headerRow->addWidget(m_refresh);
    layout->addLayout(headerRow);
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);

    retranslate();
    connect(&platform::LanguageSelection::instance(), &platform::LanguageSelection::changed, this,
            &AnalysisSection::retranslate);
    // Both at once: the reference data (asked for by the month's load) and the month.
    platform::detach(readComparePreference(), QStringLiteral("Reading the month comparison choice"));
    // Comes last because it shows the loading state, which needs the body layout and the buttons
    // to be in place.
    _loadData();
}

// Coroutines still waiting hold a QPointer to the section and stop when they find it empty, so the
// destructor does not have to wait for them.
AnalysisSection::~AnalysisSection() {
    // Loads still out free their connections and skip their decoding.
    m_cancel.cancel();
    m_referenceCancel.cancel();
    m_previousCancel.cancel();
}

void AnalysisSection::setSidebarVisible(bool visible) {
    m_header->setSidebarVisible(visible);
}

void AnalysisSection::setMonth(int year, int month) {
    // A section opened without a month has both values empty, and an empty optional equals no
    // number, so the first call loads even if it names the current month.
    if (m_year == year && m_month == month)
        return;
    m_year = year;
    m_month = month;
    _loadData();
}

// Falls back to today's date at each call instead of fixing it at construction, so a refresh after
// the month has turned loads the new month.
int AnalysisSection::_selectedYear() const {
    return m_year.value_or(QDate::currentDate().year());
}

int AnalysisSection::_selectedMonth() const {
    return m_month.value_or(QDate::currentDate().month());
}

// Starts the month from scratch. It serves the constructor, the refresh button, the retry buttons
// and setMonth alike.
void AnalysisSection::_loadData() {
    // The load before goes: its connection closes and its answer is never applied.
    m_cancel.cancel();
    m_previousCancel.cancel();
    // A cancelled token stays cancelled, so the new load needs a fresh one. The coroutine receives
    // its own copy and is not affected when this member is replaced again.
    m_cancel = platform::Cancellation();
    // Identifies this load. If load 4 is still waiting when setMonth starts load 5, the answer to
    // 4 finds 4 != 5 and is dropped, even if the cancellation came too late to stop it.
    const quint64 generation = ++m_generation;
    // The choices name rows and weeks of the old month, which need not exist in the new one.
    m_selectedItemName.reset();
    m_selectedRowKey.reset();
    m_selectedWeek.reset();
    // Reference data that failed is asked for again with every load (Refresh, Retry, a month).
    if (!m_referenceLoaded && !m_referenceLoading)
        platform::detach(_loadItemsAndCategories(), QStringLiteral("Loading the categories and items"));
    // Shown before the load starts: a load that finished without waiting would otherwise have its
    // result covered by the spinner.
    showState(section::Loading{});
    platform::detach(runMonthLoad(generation, _selectedYear(), _selectedMonth(), m_cancel),
                     QStringLiteral("Loading the month"));
}

// A month without entries becomes NoData but keeps its record, so it can still be exported. A "not
// found" answer gives a NoData without a month, and the download button stays disabled.
SectionState AnalysisSection::monthState(std::shared_ptr<const MonthData> month,
                                         std::optional<QDateTime> savedAt) const {
    if (m_kind.entries(*month).isEmpty())
        return section::NoData{std::move(month), std::move(savedAt)};
    return section::Content{std::move(month), std::move(savedAt)};
}

// Tries the server first and, only when it cannot be reached, the copy kept on this computer. It
// ends in one call of showState, or in none if the load was cancelled or superseded.
QCoro::Task<> AnalysisSection::runMonthLoad(quint64 generation, int year, int month,
                                            platform::Cancellation cancel) {
    QPointer<AnalysisSection> self(this);
    // Carries the error out of the handler, because C++ does not allow a co_await inside a catch
    // block and the kept copy has to be awaited.
    std::optional<LoadError> failure;
    try {
        auto loading = m_kind.load(m_api, year, month, cancel);
        auto loaded = std::make_shared<const MonthData>(co_await std::move(loading));
        if (!self || generation != m_generation)
            co_return;
        showState(monthState(std::move(loaded), std::nullopt));
        co_return;
    } catch (const platform::CancelledException&) {
        // A cancelled load shows nothing: either a later load has taken over the display or the
        // section is being destroyed.
        co_return;
    } catch (const std::exception& error) {
        if (!self || generation != m_generation)
            co_return;
        failure = LoadError::from(error);
    }
    // "Not found" means that there is nothing for this month, so it is shown as an empty month and
    // not as an error.
    if (failure->isNotFound()) {
        showState(section::NoData{});
        co_return;
    }
    // The server cannot be reached: the month as last loaded, when this computer keeps it.
    if (ConnectionErrorWidget::isConnectionError(&*failure) && m_kind.loadCached) {
        std::optional<CachedMonth> kept;
        try {
            auto reading = m_kind.loadCached(m_api, year, month, cancel);
            kept = co_await std::move(reading);
        } catch (const platform::CancelledException&) {
            co_return;
        } catch (const std::exception&) {
            // Unreadable: the connection notice below, as without a copy.
        }
        // Checked again because reading the copy was another wait, during which the section may
        // have closed or moved on to another month.
        if (!self || generation != m_generation)
            co_return;
        if (kept) {
            showState(monthState(std::make_shared<const MonthData>(std::move(kept->record)), kept->savedAt));
            co_return;
        }
    }
    // Shows the server's error, also when the kept copy was absent or unreadable.
    showState(section::Failed{*failure});
}

// Returns when the shown copy was saved, or nothing for a month that came from the server. The
// banner, the printed note and the CSV export all take their date from here.
std::optional<QDateTime> AnalysisSection::offlineSince() const {
    if (const auto* content = std::get_if<section::Content>(&m_state))
        return content->savedAt;
    if (const auto* empty = std::get_if<section::NoData>(&m_state))
        return empty->savedAt;
    return std::nullopt;
}

QCoro::Task<> AnalysisSection::readComparePreference() {
    QPointer<AnalysisSection> self(this);
    auto& registry = platform::ServiceRegistry::instance();
    if (!registry.isRegistered<platform::PreferenceStore>())
        co_return;
    auto reading = registry.get<platform::PreferenceStore>().getInt(kCompareKey);
    const std::optional<qint64> stored = co_await std::move(reading);
    // A choice that was never stored counts as 0, so the comparison starts switched off.
    if (!self || stored.value_or(0) != 1)
        co_return;
    {
        const QSignalBlocker quiet(m_compareSwitch); // the choice read back is not saved again
        m_compareSwitch->setChecked(true);
    }
    // Called directly because the blocked signal did not run the toggled handler. If the month is
    // still loading, this only sets the flag and showState starts the comparison later.
    setCompare(true); // the month before loads once this one is shown
}

// Switching off clears the changes at once and stops a comparison still loading. Switching on
// loads only if a month is shown; in any other state the flag waits for showState.
void AnalysisSection::setCompare(bool on) {
    m_compare = on;
    m_previousCancel.cancel();
    if (!on) {
        if (m_ingredients)
            m_ingredients->setChanges({});
        return;
    }
    if (std::holds_alternative<section::Content>(m_state))
        loadPreviousMonth();
}

// Runs under the current generation without raising it, so the comparison belongs to the month on
// display and expires with it.
void AnalysisSection::loadPreviousMonth() {
    m_previousCancel.cancel();
    m_previousCancel = platform::Cancellation();
    // Counting from the first day keeps the date valid in each month and crosses the year
    // correctly: January 2025 gives 1 December 2024.
    const QDate previous = QDate(_selectedYear(), _selectedMonth(), 1).addMonths(-1);
    platform::detach(runPreviousLoad(m_generation, previous.year(), previous.month(), m_previousCancel),
                     QStringLiteral("Loading the month before"));
}

// The month before, for the change of each ingredient: any failure only leaves the changes out.
QCoro::Task<> AnalysisSection::runPreviousLoad(quint64 generation, int year, int month,
                                               platform::Cancellation cancel) {
    QPointer<AnalysisSection> self(this);
    QHash<QString, double> changes;
    try {
        auto loading = m_kind.load(m_api, year, month, cancel);
        const MonthData previous = co_await std::move(loading);
        // The switch may have been turned off while the answer was on its way, so it is checked
        // along with the generation.
        if (!self || generation != m_generation || !m_compare)
            co_return;
        // Both months go through the kind's own entries function, so the comparison works on the
        // same kind of list as the one displayed.
        if (const auto* content = std::get_if<section::Content>(&m_state))
            changes = monthChanges(m_kind.entries(*content->month), m_kind.entries(previous));
    } catch (const platform::CancelledException&) {
        co_return; // superseded by a later load, which says what it finds
    } catch (const std::exception&) {
        // A load that was cancelled but failed with some other error is dropped as well, so it
        // cannot clear the changes of its successor.
        if (!self || generation != m_generation || cancel.isCancelled())
            co_return;
    }
    if (m_ingredients && m_compare)
        m_ingredients->setChanges(std::move(changes));
    // Reached after an ordinary failure too, with an empty set of changes. The signal therefore
    // says that the comparison has ended, not that it found figures.
    m_comparedGeneration = generation;
    emit comparisonShown();
}

// Loads the items and categories that group the ingredient list. The month does not wait for them:
// whichever arrives second leads to the grouped list, through regroup or through
// _buildMainContent.
QCoro::Task<> AnalysisSection::_loadItemsAndCategories() {
    QPointer<AnalysisSection> self(this);
    // This token is cancelled only by the destructor, so a change of month does not interrupt the
    // reference data.
    const platform::Cancellation cancel = m_referenceCancel;
    // Set before the first wait, so that a _loadData called meanwhile does not start a second
    // request.
    m_referenceLoading = true;
    QList<ItemWithCategory> itemList;
    QList<Category> categoryList;
    bool unreachable = false;
    bool failed = false;
    try {
        // Both requests are started before either is awaited, so they run side by side.
        auto items = m_api.getItems(cancel);
        auto categories = m_api.getCategories(cancel);
        itemList = co_await std::move(items);
        categoryList = co_await std::move(categories);
    } catch (const platform::CancelledException&) {
        co_return;
    } catch (const std::exception& error) {
        // Both lists or neither: items without their categories would each make a group of their
        // own. What was shown stays, unless the server cannot be reached and this computer keeps
        // the lists as last loaded.
        const LoadError failure = LoadError::from(error);
        unreachable = ConnectionErrorWidget::isConnectionError(&failure);
        failed = true;
    }
    if (!self)
        co_return;
    m_referenceLoading = false;
    // Stays false even when the kept lists are used below, so the next load asks the server again.
    m_referenceLoaded = !failed;
    if (failed && !unreachable)
        co_return;
    if (unreachable) {
        try {
            auto keptItems = m_api.cachedItems(cancel);
            auto keptCategories = m_api.cachedCategories(cancel);
            const auto items = co_await std::move(keptItems);
            const auto categories = co_await std::move(keptCategories);
            // The kept lists are also used only as a pair, for the same reason as the fresh ones.
            if (!items || !categories)
                co_return;
            itemList = items->record;
            categoryList = categories->record;
        } catch (const std::exception&) {
            co_return;
        }
    }
    // Two empty lists are ignored, so the grouping already in use is kept.
    if (!self || (itemList.isEmpty() && categoryList.isEmpty()))
        co_return;
    QHash<QString, ItemWithCategory> byName;
    for (const ItemWithCategory& item : itemList)
        byName.insert(item.name, item); // a later item of the same name wins
    m_itemsByName = std::move(byName);
    m_categories = std::move(categoryList);
    // Gives the new groups to the existing panel; the body and the detail pane are not rebuilt.
    regroup();
}

// The single place where m_state changes. The buttons and the body are brought in line with it
// before stateShown is emitted, so a listener sees the finished section.
void AnalysisSection::showState(SectionState state) {
    m_state = std::move(state);
    // Export needs a record and not necessarily entries: an empty month with a record can be
    // saved, while printing requires Content.
    m_download->setEnabled(std::holds_alternative<section::Content>(m_state) ||
                           (std::holds_alternative<section::NoData>(m_state) &&
                            std::get<section::NoData>(m_state).month != nullptr));
    m_print->setEnabled(std::holds_alternative<section::Content>(m_state));
    _buildContent();
    // The comparison waits until the month has been painted, so the second load does not delay the
    // figures. By then another load may have started or the switch may be off, hence the checks
    // inside.
    if (m_compare && std::holds_alternative<section::Content>(m_state))
        platform::afterNextPaint(m_content, [this, generation = m_generation] {
            if (generation == m_generation && m_compare)
                loadPreviousMonth();
        });
    emit stateShown();
}

// Replaces the whole body with one that fits the state and puts the offline banner above it where
// the month comes from a kept copy.
void AnalysisSection::_buildContent() {
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        // Deleted later because the call can come from a button inside this very widget, such as
        // Retry or the one in the banner.
        m_content->deleteLater();
    }
    // Both panels are children of the content just dismissed. They stay null in all states but
    // Content, and the methods that use them test for that.
    m_ingredients = nullptr;
    m_detail = nullptr;
    if (std::holds_alternative<section::Loading>(m_state)) {
        auto* centre = new QWidget(this);
        centre->setObjectName(QStringLiteral("sectionLoading"));
        auto* layout = new QVBoxLayout(centre);
        auto* spinner = new Spinner(40, centre);
        spinner->setAccessibleName(AppLocalizations::of().loading());
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        m_content = centre;
    } else if (const auto* failed = std::get_if<section::Failed>(&m_state)) {
        m_content = _buildError(failed->error);
    } else if (std::holds_alternative<section::NoData>(m_state)) {
        m_content = _buildNoData();
    } else {
        // The month is never null here: Content is created only by monthState, which has already
        // read the month.
        m_content = _buildMainContent(*std::get<section::Content>(m_state).month);
    }
    if (const std::optional<QDateTime> savedAt = offlineSince()) {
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
        column->addWidget(m_content, 1);
        // The outermost widget becomes m_content, so the next rebuild removes the banner together
        // with what stands below it.
        m_content = holder;
    }
    m_body->addWidget(m_content, 1);
    m_content->show();
}

// Picks the display by the kind of error, in a fixed order: a refused key first, then connection
// errors and kinds without a card of their own, and last the card with the error's text.
QWidget* AnalysisSection::_buildError(const LoadError& error) {
    const auto retry = [self = QPointer<AnalysisSection>(this)] {
        if (self)
            self->_loadData();
    };
    // Retry cannot help a key the server refuses: only a new activation does.
    if (error.isAccessRefused())
        return new ActivationRefusedWidget(&activateAgain, this);
    if (!m_kind.errorCardForOtherErrors || ConnectionErrorWidget::isConnectionError(&error))
        return ConnectionErrorWidget::fromError(error, retry, this);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("loadingErrorCard"));
    // In the theme's error colours, so the card reads on a dark window as on a light one.
    const auto& scheme = AppTheme::current().scheme;
    card->setStyleSheet(QStringLiteral("QFrame#loadingErrorCard { background: %1; border-radius: 12px; }"
                                       "QFrame#loadingErrorCard QLabel { color: %2; }")
                            .arg(scheme.errorContainer.name(), scheme.onErrorContainer.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(
        new platform::SymbolLabel(platform::symbols::errorOutline, 48, scheme.onErrorContainer, card), 0,
        Qt::AlignHCenter);
    auto* title = new platform::PlainLabel(AppLocalizations::of().loadingError(), card);
    title->setObjectName(QStringLiteral("loadingErrorTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    // The server's own words, whole: the card grows to them (and the section scrolls).
    auto* text = new platform::WrappedLabel(error.text, card);
    text->setObjectName(QStringLiteral("loadingErrorText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* button = newRetryButton(QStringLiteral("retryButton"), retry, card);
    button->setText(morvel::AppSharedLocalizations::of().retry());
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // Created without a parent because setWidget below hands it over to the scroll area.
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->addStretch();
    centre->addWidget(card, 0, Qt::AlignHCenter);
    centre->addStretch();
    // The card is centred and would otherwise take just its preferred size. A hint of 380 gives a
    // width between 380 and 520; a hint of 700 fixes it at 520, and the text wraps.
    card->setMaximumWidth(520);
    card->setMinimumWidth(std::min(520, card->sizeHint().width()));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loadingErrorScroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // the Retry button is the stop, not the page
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(holder);
    // Lets the section's background show through instead of a filled rectangle around the card.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* AnalysisSection::_buildNoData() {
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("sectionNoData"));
    auto* outer = new QVBoxLayout(holder);
    QWidget* box = holder;
    if (m_kind.noDataInCard) {
        auto* card = new QFrame(holder);
        card->setObjectName(QStringLiteral("noDataCard"));
        card->setProperty("card", true);
        outer->addWidget(card, 1);
        box = card;
    }
    // A widget can have only one layout, so without a card the holder's existing one is used; a
    // card gets its own.
    auto* layout = box == holder ? outer : new QVBoxLayout(box);
    layout->addStretch();
    layout->addWidget(new platform::SymbolLabel(platform::symbols::inbox, 56,
                                                palette().color(QPalette::PlaceholderText), box),
                      0, Qt::AlignHCenter);
    auto* text = new platform::PlainLabel(AppLocalizations::of().noDataForPeriod(), box);
    text->setObjectName(QStringLiteral("noDataText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

// Creates both panes and fills them. m_ingredients and m_detail have to be set before the filling,
// since rebuildDetail works through the member.
QWidget* AnalysisSection::_buildMainContent(const MonthData& month) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("sectionContent"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_ingredients = new IngredientPanel(row);
    connect(m_ingredients, &IngredientPanel::ingredientChosen, this, &AnalysisSection::chooseIngredient);
    layout->addWidget(m_ingredients, kLeftShare);
    m_detail = m_kind.detailPanel(row);
    // The detail pane reports a choice of row or week here and is then shown the month again; the
    // section holds the selection, not the pane.
    m_detail->onDrillDown = [this](std::optional<QString> rowKey, std::optional<qint64> week) {
        setDrillDown(std::move(rowKey), week);
    };
    layout->addWidget(m_detail, kRightShare);
    m_ingredients->setGroups(groupsOf(month), m_selectedItemName);
    rebuildDetail();
    return row;
}

// Only the detail pane is built again on a choice: the list keeps its place.
void AnalysisSection::chooseIngredient(const QString& itemName) {
    m_selectedItemName = itemName;
    // A row or week opened for the previous ingredient has no meaning for the new one, so the
    // detail starts at its top level.
    m_selectedRowKey.reset();
    m_selectedWeek.reset();
    if (m_ingredients)
        m_ingredients->setSelected(m_selectedItemName);
    rebuildDetail();
    emit stateShown();
}

// Replaces both levels together: an empty rowKey or week clears that level, which is how a step
// back is expressed.
void AnalysisSection::setDrillDown(std::optional<QString> rowKey, std::optional<qint64> week) {
    m_selectedRowKey = std::move(rowKey);
    m_selectedWeek = week;
    rebuildDetail();
}

// Fills the existing pane again and does nothing outside Content, where there is no pane.
void AnalysisSection::rebuildDetail() {
    const auto* content = std::get_if<section::Content>(&m_state);
    if (m_detail && content)
        m_detail->showMonth(*this, *content->month);
}

// Uses whatever items and categories are known at the moment; before they arrive both collections
// are empty, and regroup repeats the grouping later.
QList<IngredientGroup> AnalysisSection::groupsOf(const MonthData& month) const {
    return groupIngredients(m_kind.entries(month), m_itemsByName, m_categories);
}

void AnalysisSection::regroup() {
    const auto* content = std::get_if<section::Content>(&m_state);
    if (m_ingredients && content)
        m_ingredients->setGroups(groupsOf(*content->month), m_selectedItemName);
}

void AnalysisSection::_exportCsv() {
    // Takes a share in the month, so the data being exported stays alive and unchanged if another
    // month loads while the save dialog is open.
    const std::shared_ptr<const MonthData> month =
        std::holds_alternative<section::Content>(m_state)  ? std::get<section::Content>(m_state).month
        : std::holds_alternative<section::NoData>(m_state) ? std::get<section::NoData>(m_state).month
                                                           : nullptr;
    if (!month)
        return;
    // The coroutine takes everything as parameters and captures nothing. Parameters are copied
    // into its frame, while captures would vanish with this lambda when _exportCsv returns, long
    // before the dialog is answered.
    auto run = [](QPointer<AnalysisSection> self, std::shared_ptr<const MonthData> data, int year,
                  int monthNumber, std::optional<QDateTime> cachedAt) -> QCoro::Task<> {
        CsvExportService exports(
            [self](const QString& title, const QString& suggested, const QStringList& ext) {
                return platform::askSavePath(self, title, suggested, ext);
            });
        // Off unless the setting asks for it: the file then holds the records as they are.
        if (auto& registry = platform::ServiceRegistry::instance();
            registry.isRegistered<platform::PreferenceStore>()) {
            auto reading =
                registry.get<platform::PreferenceStore>().getInt(CsvExportService::kSpreadsheetSafeKey);
            // A setting that was never stored does not equal 1, so the option stays off.
            exports.setSpreadsheetSafe(co_await std::move(reading) == 1);
        }
        const auto& l = AppLocalizations::of();
        QString outcome;
        try {
            // The record type held by the variant selects the export. Note the order of the
            // arguments: the export methods take the month before the year, while run takes the
            // year first.
            auto saving = std::visit(
                [&](const auto& breakdown) -> QCoro::Task<bool> {
                    using T = std::decay_t<decltype(breakdown)>;
                    if constexpr (std::is_same_v<T, MonthlyBreakdown>)
                        return exports.exportConsumptionOverview(breakdown, monthNumber, year, cachedAt);
                    else if constexpr (std::is_same_v<T, MonthlyMachineBreakdown>)
                        return exports.exportByMachineType(breakdown, monthNumber, year, cachedAt);
                    else
                        return exports.exportByOperator(breakdown, monthNumber, year, cachedAt);
                },
                *data);
            const bool saved = co_await std::move(saving);
            outcome = saved ? l.exportCompleted() : l.exportCancelled();
        } catch (const platform::Error& error) {
            outcome = l.exportFailed(error.toString());
        }
        // If the section has closed meanwhile, the file is still written and only the message is
        // left out.
        if (self)
            platform::showTransientMessage(self, outcome);
    };
    platform::detach(
        run(QPointer<AnalysisSection>(this), month, _selectedYear(), _selectedMonth(), offlineSince()),
        QStringLiteral("Exporting the month to CSV"));
}

QString AnalysisSection::printTitle() const {
    return m_kind.title(AppLocalizations::of()) + QStringLiteral(" · ") +
           monthYearText(_selectedYear(), _selectedMonth());
}

// Builds the printed pages from the current state: the grouped ingredients as a table, then the
// blocks of the detail pane as it stands. Outside Content the document has only its title and page
// text.
platform::PrintedDocument AnalysisSection::printedDocument() const {
    const auto& l = AppLocalizations::of();
    platform::PrintedDocument document;
    document.title = printTitle();
    document.pageText = [&l](int page, int pages) { return l.printPageOf(page, pages); };
    const auto* content = std::get_if<section::Content>(&m_state);
    if (!content)
        return document;
    platform::PrintBlock ingredients{l.ingredients(), {}, {}};
    if (content->savedAt)
        ingredients.lines.append(l.offlineFiguresFrom(*content->savedAt));
    ingredients.table.append(
        platform::PrintRow{{l.ingredient()}, {l.quantity()}, {l.visits()}, {l.status()}});
    for (const IngredientGroup& group : groupsOf(*content->month)) {
        // The group row is bold and gives the total in grams. Visits and status stay empty because
        // they belong to the single ingredients.
        ingredients.table.append(
            platform::PrintRow{{group.displayName, true},
                               {formatQuantityString(QStringLiteral("g"), group.totalGrams), true},
                               {},
                               {}});
        for (const IngredientEntry& entry : group.entries) {
            // The name's colour is reused for the status word further along the row, so the two
            // cells match.
            const platform::PrintCell name = printedWithStatus(entry.itemName, entry.status);
            ingredients.table.append(
                platform::PrintRow{{QStringLiteral("    ") + name.text, false, name.colour},
                                   {formatQuantityString(entry.figures.unit, entry.figures.quantity)},
                                   {QString::number(entry.figures.visitCount)},
                                   {l.statusWord(entry.status), false, name.colour}});
        }
    }
    document.blocks.append(ingredients);
    if (m_detail)
        document.blocks.append(m_detail->printBlocks());
    return document;
}

void AnalysisSection::_print() {
    if (!std::holds_alternative<section::Content>(m_state))
        return;
    // The preview shows the pages as they will come out; its print button opens the print dialog,
    // where a printer or a PDF file is chosen.
    auto* preview = new QPrintPreviewDialog(this);
    preview->setObjectName(QStringLiteral("printPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(AppLocalizations::of().printSection());
    preview->printer()->setDocName(printTitle());
    // The document is built anew at each request, so a change of printer or paper in the preview
    // lays out the section's current content again.
    connect(preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { platform::printDocument(*printer, printedDocument()); });
    preview->resize(900, 700);
    // open() returns at once and leaves the event loop running; the dialog deletes itself when it
    // is closed.
    preview->open();
}

void AnalysisSection::retranslate() {
    const auto& l = AppLocalizations::of();
    m_header->setTitle(m_kind.title(l));
    // Names the platform's own print keys, for example Ctrl+P, in the form the user's system
    // writes them.
    m_print->setToolTip(l.printSection() + QStringLiteral(" (") +
                        QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + u')');
    m_print->setAccessibleName(l.printSection());
    m_download->setToolTip(l.downloadCsv());
    m_download->setAccessibleName(l.downloadCsv());
    m_refresh->setToolTip(l.refresh());
    m_compareSwitch->setText(l.comparePreviousMonth());
    m_refresh->setAccessibleName(l.refresh());
}

} // namespace tessaro
