/*
 * Fetches a run of consecutive months in parallel and keeps the state of each in one list, oldest
 * first. load() fills that list with Loading entries and a queue of their indices; startNext()
 * starts a runMonth() coroutine for each free slot, which stores its answer, signals it and calls
 * startNext() again. cancel() raises m_generation, and a coroutine that resumes with an older
 * number leaves without touching lists or counts. Once an answer proves large, the slots shrink to
 * one until the next cancel() or load().
 */
#include "app/domain/analyses/month_range_loader.h"

#include "app/domain/analyses/month_fetch.h"
#include "platform/core/detached_task.h"
#include "platform/core/json/large_documents.h"
#include "platform/core/off_thread.h"
#include "platform/core/release_aside.h"

#include <QDate>
#include <QPointer>

namespace tessaro {

// Null unless the month came with content, kept its records and is a monthly breakdown; the trends
// take null as a gap.
const MonthlyBreakdown* MonthRangeLoader::Month::breakdown() const {
    const auto* content = std::get_if<monthState::Content>(&state);
    return content && content->month ? std::get_if<MonthlyBreakdown>(content->month.get()) : nullptr;
}

MonthRangeLoader::MonthRangeLoader(MonthAnalysis analysis, int monthCount, ApiService& api, QObject* parent)
    : QObject(parent), m_analysis(analysis), m_monthCount(monthCount), m_api(api),
      m_reference(new ReferenceLoader(api, this)) {
    connect(m_reference, &ReferenceLoader::changed, this, &MonthRangeLoader::referenceChanged);
}

const ReferenceLists& MonthRangeLoader::reference() const {
    return m_reference->lists();
}

MonthRangeLoader::~MonthRangeLoader() {
    cancel();
}

void MonthRangeLoader::cancel() {
    for (platform::Cancellation& fetching : m_fetching)
        fetching.cancel();
    m_fetching.clear();
    m_large.reset();
    m_oneAtATime = false;
    m_queue.clear();
    // Set to zero without waiting for the coroutines called off: they find a newer generation and
    // never lower the count themselves.
    m_running = 0;
    m_reference->cancel();
    ++m_generation;
}

void MonthRangeLoader::load(int year, int month) {
    cancel();
    m_months.clear();
    // With 24 months, load(2024, 3) puts April 2022 at index 0 and March 2024 at index 23, and the
    // queue starts 23, 22, 21.
    const QDate last(year, month, 1);
    for (int i = m_monthCount - 1; i >= 0; --i) {
        const QDate at = last.addMonths(-i);
        m_months.append(Month{at.year(), at.month(), monthState::Loading{}, nullptr});
    }
    // The month shown and those nearest it first: the twelve on screen come before the rest.
    for (int i = m_monthCount - 1; i >= 0; --i)
        m_queue.append(i);
    m_reference->loadUnlessLoaded();
    startNext();
}

void MonthRangeLoader::retryFailed() {
    // Before the first load m_months is empty, and the bound on its size ends the loop at once.
    // The generation stays the same, so months still on their way go on and are applied.
    for (int i = m_monthCount - 1; i >= 0 && i < m_months.size(); --i)
        if (std::holds_alternative<monthState::Failed>(m_months[i].state)) {
            m_months[i].state = monthState::Loading{};
            m_months[i].summary.reset();
            m_queue.append(i);
        }
    startNext();
}

void MonthRangeLoader::startNext() {
    // In one-at-a-time mode nothing new starts until the months already running have ended, as the
    // count must fall to zero first.
    while (m_running < (m_oneAtATime ? 1 : kInFlight) && !m_queue.isEmpty()) {
        ++m_running;
        const int index = m_queue.takeFirst();
        platform::Cancellation own;
        m_fetching.insert(index, own);
        platform::detach(runMonth(m_generation, index, own),
                         QStringLiteral("Loading a month of a run of months"));
    }
}

QCoro::Task<> MonthRangeLoader::runMonth(quint64 generation, int index, platform::Cancellation cancel) {
    QPointer<MonthRangeLoader> self(this);
    // Copied before the first suspension: a load() while this one waits clears m_months.
    const Month asked = m_months[index];
    // The first large answer goes on alone; another one on its way is called off, to come after.
    LoadProgressHandler progress = [this, self, generation, index](const LoadProgress& at) {
        if (!self || generation != m_generation || at.total <= qint64(platform::json::largeDocumentBytes()))
            return;
        // Say 23, 22 and 21 are running and 22 reports a large total: it becomes m_large. If 21
        // then does too, 21 is called off and put back at the front of the queue, while 23, if
        // small, goes on.
        m_oneAtATime = true;
        if (!m_large)
            m_large = index;
        else if (*m_large != index)
            m_fetching.value(index).cancel();
    };
    try {
        MonthState state;
        std::shared_ptr<const void> summary;
        if (const MonthReader read = readerOf(index)) {
            // Read into what is kept as it is decoded: months of hundreds of megabytes never hold
            // their records whole (section_bench watch).
            auto fetching = fetchMonthSummary(m_api, m_analysis, asked.year, asked.month, read, cancel,
                                              std::move(progress));
            MonthSummaryState summarised = co_await std::move(fetching);
            state = std::move(summarised.state);
            summary = std::move(summarised.kept);
        } else {
            auto fetching =
                fetchMonthState(m_api, m_analysis, asked.year, asked.month, cancel, std::move(progress));
            state = co_await std::move(fetching);
        }
        if (!self || generation != m_generation)
            co_return;
        m_months[index].state = std::move(state);
        m_months[index].summary = std::move(summary);
    } catch (const platform::CancelledException&) {
        if (!self || generation != m_generation)
            co_return; // the load was called off
        // Called off for a large month on its way: asked again first when that one is in.
        m_fetching.remove(index);
        --m_running;
        m_queue.prepend(index);
        co_return;
    }
    // The counts are settled before the signal, so a listener that calls retryFailed() or load()
    // from it finds this slot already free.
    m_fetching.remove(index);
    if (m_large == index)
        m_large.reset();
    --m_running;
    emit monthArrived(index);
    startNext();
}

// An empty reader sends runMonth() down the path that keeps the month's records; what a subclass's
// reader keeps ends up in summary.
MonthReader MonthRangeLoader::readerOf(int) const {
    return {};
}

int MonthRangeLoader::arrived() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Loading>(month.state) ? 0 : 1;
    return count;
}

int MonthRangeLoader::missing() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Failed>(month.state) ||
                         std::holds_alternative<monthState::NoData>(month.state)
                     ? 1
                     : 0;
    return count;
}

int MonthRangeLoader::failed() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Failed>(month.state) ? 1 : 0;
    return count;
}

// A kept copy without data is not counted, unlike in SectionLoader. Copies loaded at 9:00 and
// 11:00 give 9:00.
std::optional<QDateTime> MonthRangeLoader::offlineSince() const {
    std::optional<QDateTime> earliest;
    for (const Month& month : m_months)
        if (const auto* content = std::get_if<monthState::Content>(&month.state); content && content->savedAt)
            if (!earliest || *content->savedAt < *earliest)
                earliest = content->savedAt;
    return earliest;
}

} // namespace tessaro
