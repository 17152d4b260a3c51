/*
 * Fills a list of 24 months, oldest first, with one request per month and at most four on their
 * way at once. load() clears the list and queues the indices, startNext() starts requests while
 * there is room, and each finished runMonth() stores its state, frees its place and calls
 * startNext() again, so the queue drains itself. cancel() raises m_generation, which an answer
 * must match before it may touch the list. The counts and offlineSince() are worked out from the
 * months' states on each call.
 */
#include "app/domain/analyses/trends_loader.h"

#include "app/domain/analyses/month_fetch.h"
#include "platform/core/detached_task.h"

#include <QDate>
#include <QPointer>

namespace tessaro {

const MonthlyBreakdown* TrendsLoader::Month::breakdown() const {
    const auto* content = std::get_if<monthState::Content>(&state);
    return content ? &std::get<MonthlyBreakdown>(*content->month) : nullptr;
}

TrendsLoader::TrendsLoader(ApiService& api, QObject* parent)
    : QObject(parent), m_api(api), m_reference(new ReferenceLoader(api, this)) {
    connect(m_reference, &ReferenceLoader::changed, this, &TrendsLoader::referenceChanged);
}

const ReferenceLists& TrendsLoader::reference() const {
    return m_reference->lists();
}

TrendsLoader::~TrendsLoader() {
    m_cancel.cancel();
}

void TrendsLoader::cancel() {
    m_cancel.cancel();
    m_queue.clear();
    // Requests that are called off leave runMonth() without counting themselves out, so the count
    // starts again from zero here.
    m_running = 0;
    m_reference->cancel();
    // An answer that had already come when the cancellation was raised finds another number here
    // and is dropped.
    ++m_generation;
}

void TrendsLoader::load(int year, int month) {
    cancel();
    m_cancel = platform::Cancellation();
    m_months.clear();
    const QDate last(year, month, 1);
    // Oldest first: load(2025, 3) puts April 2023 at index 0 and March 2025 at index 23.
    for (int i = kMonths - 1; i >= 0; --i) {
        const QDate at = last.addMonths(-i);
        m_months.append(Month{at.year(), at.month(), monthState::Loading{}});
    }
    // The month shown and those nearest it first: the twelve on screen come before the rest.
    for (int i = kMonths - 1; i >= 0; --i)
        m_queue.append(i);
    m_reference->loadUnlessLoaded();
    startNext();
}

void TrendsLoader::retryFailed() {
    for (int i = kMonths - 1; i >= 0 && i < m_months.size(); --i)
        if (std::holds_alternative<monthState::Failed>(m_months[i].state)) {
            m_months[i].state = monthState::Loading{};
            m_queue.append(i);
        }
    startNext();
}

void TrendsLoader::startNext() {
    while (m_running < kInFlight && !m_queue.isEmpty()) {
        ++m_running;
        platform::detach(runMonth(m_generation, m_queue.takeFirst(), m_cancel),
                         QStringLiteral("Loading a month of the trend"));
    }
}

QCoro::Task<> TrendsLoader::runMonth(quint64 generation, int index, platform::Cancellation cancel) {
    QPointer<TrendsLoader> self(this);
    const Month asked = m_months[index];
    try {
        auto fetching = fetchMonthState(m_api, MonthAnalysis::Consumption, asked.year, asked.month, cancel);
        MonthState state = co_await std::move(fetching);
        // The loader may be gone after the wait, so self is tested before m_generation, a member,
        // is read.
        if (!self || generation != m_generation)
            co_return;
        m_months[index].state = std::move(state);
    } catch (const platform::CancelledException&) {
        co_return;
    }
    --m_running;
    // The state is stored and the place freed first, so a slot that asks for arrived() or isDone()
    // already counts this month.
    emit monthArrived(index);
    startNext();
}

int TrendsLoader::arrived() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Loading>(month.state) ? 0 : 1;
    return count;
}

int TrendsLoader::missing() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Failed>(month.state) ||
                         std::holds_alternative<monthState::NoData>(month.state)
                     ? 1
                     : 0;
    return count;
}

int TrendsLoader::failed() const {
    int count = 0;
    for (const Month& month : m_months)
        count += std::holds_alternative<monthState::Failed>(month.state) ? 1 : 0;
    return count;
}

std::optional<QDateTime> TrendsLoader::offlineSince() const {
    std::optional<QDateTime> earliest;
    for (const Month& month : m_months)
        if (const auto* content = std::get_if<monthState::Content>(&month.state); content && content->savedAt)
            if (!earliest || *content->savedAt < *earliest)
                earliest = content->savedAt;
    return earliest;
}

} // namespace tessaro
