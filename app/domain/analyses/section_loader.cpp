/*
 * Loads one month for a section and, on request, the month before it, and tells listeners by
 * signals. load() shows Loading at once and starts a coroutine whose answer goes through
 * setState(), which frees the replaced month aside. Coroutines can outlast a newer load or the
 * loader itself, so they compare the generation they were started with against m_generation before
 * they apply anything. loadPreviousMonth() does its work only while a month with content is shown,
 * so it belongs after that month has arrived.
 */
#include "app/domain/analyses/section_loader.h"

#include "app/domain/analyses/month_fetch.h"
#include "app/domain/services/api_service.h"
#include "platform/core/detached_task.h"
#include "platform/core/release_aside.h"

#include <QDate>
#include <QPointer>

namespace tessaro {

SectionLoader::SectionLoader(MonthAnalysis analysis, ApiService& api, QObject* parent)
    : QObject(parent), m_analysis(analysis), m_api(api), m_reference(new ReferenceLoader(api, this)) {
    connect(m_reference, &ReferenceLoader::changed, this, &SectionLoader::referenceChanged);
}

const ReferenceLists& SectionLoader::reference() const {
    return m_reference->lists();
}

bool SectionLoader::isLoadingReference() const {
    return m_reference->isLoading();
}

SectionLoader::~SectionLoader() {
    cancel(); // loads still out free their connections and skip their decoding
    // The months go aside too: a large one would hold up the window as the section goes.
    releaseMonth(std::exchange(m_state, monthState::Loading{}));
    platform::releaseAside(std::exchange(m_previous, nullptr));
}

// The month a state holds is freed aside.
void SectionLoader::releaseMonth(MonthState state) {
    platform::releaseAside(std::move(state));
}

// m_state and m_previous stay as they are; isCompared() turns false because the generation moves
// on.
void SectionLoader::cancel() {
    m_cancel.cancel();
    m_reference->cancel();
    m_previousCancel.cancel();
    ++m_generation; // nothing answered before this point is applied
}

void SectionLoader::load(int year, int month) {
    m_cancel.cancel();
    m_previousCancel.cancel();
    // A fresh one for this load, so that calling off an older load can't reach it.
    m_cancel = platform::Cancellation();
    m_year = year;
    m_month = month;
    const quint64 generation = ++m_generation;
    // It was the month before the one shown until now, and would give wrong changes beside the new
    // one.
    platform::releaseAside(std::exchange(m_previous, nullptr));
    m_reference->loadUnlessLoaded();
    setState(monthState::Loading{});
    platform::detach(runMonthLoad(generation, year, month, m_cancel), QStringLiteral("Loading the month"));
}

void SectionLoader::setState(MonthState state) {
    // The month shown before is freed aside: a large one would hold up the click that replaces it.
    releaseMonth(std::exchange(m_state, std::move(state)));
    emit stateChanged();
}

// Empty for a month fresh from the server, while loading and after a failure.
std::optional<QDateTime> SectionLoader::offlineSince() const {
    if (const auto* content = std::get_if<monthState::Content>(&m_state))
        return content->savedAt;
    if (const auto* empty = std::get_if<monthState::NoData>(&m_state))
        return empty->savedAt;
    return std::nullopt;
}

QCoro::Task<> SectionLoader::runMonthLoad(quint64 generation, int year, int month,
                                          platform::Cancellation cancel) {
    QPointer<SectionLoader> self(this);
    try {
        auto fetching = fetchMonthState(m_api, m_analysis, year, month, cancel,
                                        [self, generation](const LoadProgress& p) {
                                            // self is tested first: m_generation can't be read
                                            // once the loader is gone.
                                            if (self && generation == self->m_generation)
                                                emit self->progressed(p);
                                        });
        MonthState state = co_await std::move(fetching);
        if (self && generation == m_generation)
            setState(std::move(state));
    } catch (const platform::CancelledException&) {
    }
}

void SectionLoader::loadPreviousMonth() {
    // Done before the test below, so an earlier request ends even when no new one follows.
    m_previousCancel.cancel();
    m_previousCancel = platform::Cancellation();
    if (!std::holds_alternative<monthState::Content>(m_state))
        return;
    // January 2024 gives December 2023.
    const QDate previous = QDate(m_year, m_month, 1).addMonths(-1);
    platform::detach(runPreviousLoad(m_generation, previous.year(), previous.month(), m_previousCancel),
                     QStringLiteral("Loading the month before"));
}

void SectionLoader::forgetPreviousMonth() {
    m_previousCancel.cancel();
    platform::releaseAside(std::exchange(m_previous, nullptr));
    // No load has generation 0, so isCompared() is false until the month before has been looked
    // for again.
    m_comparedGeneration = 0;
}

QCoro::Task<> SectionLoader::runPreviousLoad(quint64 generation, int year, int month,
                                             platform::Cancellation cancel) {
    QPointer<SectionLoader> self(this);
    std::shared_ptr<const MonthData> previous;
    try {
        auto loading = m_api.getMonth(m_analysis, year, month, cancel);
        previous = std::make_shared<const MonthData>(co_await std::move(loading));
    } catch (const platform::CancelledException&) {
        co_return; // superseded by a later load, which says what it finds
    } catch (const std::exception&) {
    }
    // A failure gets here with previous null and is still applied, as looked for and not found.
    // The generation alone would not do: loadPreviousMonth() doesn't raise it, so of two calls for
    // the same month only the cancellation tells the older one apart.
    if (!self || generation != m_generation || cancel.isCancelled())
        co_return;
    platform::releaseAside(std::exchange(m_previous, std::move(previous)));
    m_comparedGeneration = generation;
    emit comparisonChanged();
}

} // namespace tessaro
