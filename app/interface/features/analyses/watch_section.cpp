/*
 * Lists the machines flagged over the loaded months and shows the chosen one in a second pane.
 * takeMonths() starts takeTogether(), which gathers the entries off this thread, stores them in
 * m_entries and, when the panes are shown, refills them: the filter first, then m_shown, the list
 * and the detail. Two counters tell whether the entries belong to the latest months. The choice is
 * kept as serial number and ingredient, because a row number means nothing in a new list;
 * m_chosenRow is found again from them.
 */
#include "app/interface/features/analyses/watch_section.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/interface/features/analyses/detail_parts.h"
#include "app/interface/features/analyses/section_output.h"
#include "app/interface/features/analyses/watch_list_view.h"
#include "app/interface/features/analyses/watch_panel.h"
#include "app/interface/widgets/status_dots.h"
#include "app/presentation/l10n/app_localizations.h"
#include "platform/core/detached_task.h"
#include "platform/core/off_thread.h"
#include "platform/core/release_aside.h"
#include "platform/core/service_registry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include <set>

namespace tessaro {

WatchSection::WatchSection(const SectionKind& kind, std::optional<int> year, std::optional<int> month,
                           bool isSidebarVisible, QWidget* parent)
    : MonthRangeSection(kind, year, month, isSidebarVisible,
                        new WatchLoader(platform::ServiceRegistry::instance().get<ApiService>()), parent),
      m_loader(static_cast<WatchLoader&>(ownedLoader())) {
    setObjectName(QStringLiteral("watchSection"));
    _loadData();
}

WatchSection::~WatchSection() = default;

// Six months of a large sample flag thousands of machines: they are taken together aside, and
// the list shows them when they come (section_bench watch, its longest event).
void WatchSection::takeMonths() {
    // The count goes up before the work starts, which makes any earlier run out of date: with runs
    // 4 and 5 under way, 4 gives up after its wait and 5 fills the list, whichever ends first.
    platform::detach(takeTogether(++m_monthsTaken, m_loader.runs()),
                     QStringLiteral("Taking the watched months together"));
}

// Both arguments are taken by value, as the coroutine goes on after its caller has returned and a
// reference could dangle by then.
QCoro::Task<> WatchSection::takeTogether(quint64 taken, QList<WatchRun> runs) {
    // The section can be deleted during the wait, and this pointer then turns null.
    QPointer<WatchSection> self(this);
    struct Taken {
        QList<WatchEntry> entries;
        QStringList ingredients;
    };
    // The work gets its own list of runs and touches no member, since this thread may change or
    // delete the section meanwhile.
    auto taking = platform::offThread([runs = std::move(runs)] {
        Taken together{watchList(runs), {}};
        // The set drops repeats and sorts: Milk, Coffee, Milk becomes Coffee, Milk.
        std::set<QString> names;
        for (const WatchEntry& entry : std::as_const(together.entries))
            names.insert(entry.itemName());
        together.ingredients = QStringList(names.begin(), names.end());
        return together;
    });
    Taken together = co_await std::move(taking);
    // The pointer is tested first, because m_monthsTaken is itself a member of the section.
    if (!self || taken != m_monthsTaken)
        co_return;
    // Tens of thousands of entries take the thread that frees them a tenth of a second.
    platform::releaseAside(std::exchange(m_entries, std::move(together.entries)));
    // Emptied with the old entries and filled again by showList(). Until then m_chosenRow may
    // point past its end, which chosenEntry() and chooseEntry() guard against.
    platform::releaseAside(std::exchange(m_shown, {}));
    m_ingredients = std::move(together.ingredients);
    // Set before fillPanes(), because showList() asks entriesCurrent() whether it may say that
    // nobody is listed.
    m_entriesOf = taken;
    if (m_model && showsPanes())
        fillPanes();
    emit entriesShown();
}

bool WatchSection::makeOwnPanesPart(QWidget* panes, int part) {
    const auto& l = AppLocalizations::of();
    switch (part) {
    case 0: {
        auto* column = new QWidget(panes);
        column->setObjectName(QStringLiteral("watchColumn"));
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* heading = wrapped(bold(namedLabel(column, "watchHeading")));
        heading->setText(l.watchedMachines());
        m_filter = new QComboBox(column);
        m_filter->setObjectName(QStringLiteral("watchIngredientFilter"));
        m_filter->setAccessibleName(l.ingredientFilter());
        m_filter->setToolTip(l.ingredientFilter());
        // The box sends activated when the user picks an item, not when code sets the index, so
        // chooseIngredient() can set the index without being called again.
        connect(m_filter, &QComboBox::activated, this,
                [this](int index) { chooseIngredient(m_filter->itemData(index).toString()); });
        m_model = new WatchListModel(column);
        m_list = newWatchList(m_model, column);
        m_list->setAccessibleName(l.watchedMachines());
        // Connected after newWatchList() has set the model: the selection model comes with it, and
        // setting another model would leave this connection behind.
        connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { chooseEntry(current.row()); });
        // A click on the row that is already current changes no current row, so it is heard here.
        // A click on another row calls chooseEntry() twice, and the second call sets the same
        // values.
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex& index) { chooseEntry(index.row()); });
        m_empty = wrapped(greyed(namedLabel(column, "watchNobody")));
        m_empty->setText(l.watchNobody());
        layout->addWidget(heading);
        layout->addWidget(m_filter);
        layout->addWidget(m_list, 1);
        layout->addWidget(m_empty);
        layout->addStretch(0);
        panesRow()->addWidget(column, 2);
        break;
    }
    case 1:
        m_detail = new WatchPanel(panes);
        panesRow()->addWidget(m_detail, 3);
        // Both panes are in the row now, so their direction is set without waiting for a resize.
        arrangePanes();
        break;
    case 2:
        m_detail->makeBody();
        break;
    default:
        panes->ensurePolished();
    }
    return part < 3;
}

// Below this width the list stands above the machine: side by side, the machine's six months
// would scroll sideways and the list's lines lose their ends.
constexpr int kSideBySideFrom = 720;

// A width of 719 stacks the panes and 720 puts them side by side. Resizes can come while there is
// no row, hence the test.
void WatchSection::arrangePanes() {
    if (QBoxLayout* row = panesRow())
        row->setDirection(width() < kSideBySideFrom ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void WatchSection::resizeEvent(QResizeEvent* event) {
    MonthRangeSection::resizeEvent(event);
    arrangePanes();
}

// The filter goes first, as it may clear m_ingredient, which showList() filters by.
void WatchSection::fillPanes() {
    fillFilter();
    showList();
}

// "All ingredients", then each ingredient of the list, by name; the one shown stays while it is
// listed.
void WatchSection::fillFilter() {
    if (!m_ingredient.isEmpty() && !m_ingredients.contains(m_ingredient))
        m_ingredient.clear();
    const QSignalBlocker quiet(m_filter);
    m_filter->clear();
    m_filter->addItem(AppLocalizations::of().allIngredients(), QString());
    for (const QString& name : std::as_const(m_ingredients))
        m_filter->addItem(name, name);
    // findData() gives -1 for a name not in the box, which becomes 0, the entry for all
    // ingredients.
    m_filter->setCurrentIndex(std::max(0, m_filter->findData(m_ingredient)));
}

// Applies the filter, finds the chosen machine's new row and brings list, message and detail in
// line with it. It needs the panes.
void WatchSection::showList() {
    m_shown = entriesOfIngredient(m_entries, m_ingredient);
    m_chosenRow = -1;
    // Serial number and ingredient must both match, as one machine can be listed once for each of
    // several ingredients. With no serial number kept the loop does not run.
    for (qsizetype row = 0; row < m_shown.size() && !m_chosenSerial.isEmpty(); ++row)
        if (m_shown.at(row).serialNumber() == m_chosenSerial && m_shown.at(row).itemName() == m_chosenItem) {
            m_chosenRow = int(row);
            break;
        }
    // A choice that this list leaves out is given up, so it does not return by itself when a later
    // list has it.
    if (m_chosenRow < 0)
        m_chosenSerial.clear();
    {
        // Setting the current row would otherwise come back through currentChanged as a call of
        // chooseEntry(). The entries go in first, since an index made before the reset would no
        // longer be valid.
        const QSignalBlocker quiet(m_list->selectionModel());
        m_model->setEntries(m_shown, m_chosenRow);
        if (m_chosenRow >= 0)
            m_list->setCurrentIndex(m_model->index(m_chosenRow));
    }
    m_list->setVisible(!m_shown.isEmpty());
    // An empty list says so once the loading is done and the entries are those of the latest
    // months; before that it may just be waiting.
    m_empty->setVisible(m_shown.isEmpty() && m_loader.isDone() && entriesCurrent());
    m_detail->showEntry(chosenEntry());
}

std::optional<WatchEntry> WatchSection::chosenEntry() const {
    if (m_chosenRow < 0 || m_chosenRow >= m_shown.size())
        return std::nullopt;
    return m_shown[m_chosenRow];
}

// Without panes the name is just stored, and the next fillPanes() applies it if the entries have
// that ingredient.
void WatchSection::chooseIngredient(const QString& itemName) {
    m_ingredient = itemName;
    if (m_filter && showsPanes()) {
        m_filter->setCurrentIndex(std::max(0, m_filter->findData(m_ingredient)));
        showList();
    }
}

// The view gives row -1 when it has no current row, and that leaves the choice as it is. The tint
// and the detail change in place, so the list is not filtered or reset.
void WatchSection::chooseEntry(int row) {
    if (row < 0 || row >= m_shown.size() || !m_model)
        return;
    // Read through at(): the shown list shares its entries with the whole list, and writing access
    // would copy tens of thousands of them (section_bench watch, choosing a machine).
    m_chosenSerial = m_shown.at(row).serialNumber();
    m_chosenItem = m_shown.at(row).itemName();
    m_chosenRow = row;
    m_model->setChosen(row);
    m_detail->showEntry(m_shown.at(row));
}

// Drops the pointers to the panes' widgets but keeps the filter and the choice, so new panes open
// on the same machine if it is still listed.
void WatchSection::panesForgotten() {
    m_filter = nullptr;
    m_empty = nullptr;
    m_model = nullptr;
    m_list = nullptr;
    m_detail = nullptr;
}

void WatchSection::_exportCsv() {
    if (!showsPanes())
        return;
    // The list is captured by value and shares its entries until one side changes, so a later
    // filter or load does not alter what is written.
    exportCsv(
        this, [entries = m_shown](CsvWriter& csv) { writeWatchList(entries, csv); },
        CsvExportService::suggestedName(QStringLiteral("watch_list_"), _selectedYear(), _selectedMonth(),
                                        m_loader.offlineSince()));
}

platform::PrintedDocument WatchSection::printedDocument() const {
    const auto& l = AppLocalizations::of();
    platform::PrintedDocument document;
    document.title = printTitle();
    // The texts are held by reference, so the object behind of() has to outlive the document.
    document.pageText = [&l](int page, int pages) { return l.printPageOf(page, pages); };
    platform::PrintBlock list{l.watchedMachines(), {}, {}};
    if (const auto since = m_loader.offlineSince())
        list.lines.append(l.offlineFiguresFrom(*since));
    if (!m_ingredient.isEmpty())
        list.lines.append(l.ingredientFilter() + QStringLiteral(": ") + m_ingredient);
    list.table.append(platform::PrintRow{{l.navWatch()}, {l.status()}});
    for (const WatchEntry& entry : m_shown) {
        const WatchRow row = watchRow(entry);
        const platform::PrintCell title = printedWithStatus(row.title, row.status);
        list.table.append(platform::PrintRow{title, {row.reason}});
    }
    list.labelColumns = 2;
    document.blocks.append(list);
    // The chosen machine's table follows the list; with none chosen the panel adds no block.
    if (m_detail)
        document.blocks.append(m_detail->printBlocks());
    return document;
}

} // namespace tessaro
