/*
 * Loads months and the item and category lists from the server, falling back to the copies on this
 * computer when it cannot be reached. fetchWithRules holds the order of these attempts for months,
 * and its two callers supply the server call, the cache call and the way to make a result.
 * Failures end up as states or empty answers, while a cancellation passes through as an exception.
 * ReferenceLoader runs the list loading in the background, keeps what it brings and announces it.
 */
#include "app/domain/analyses/month_fetch.h"

#include "app/domain/services/api_service.h"
#include "platform/core/detached_task.h"

#include <QPointer>

namespace tessaro {

namespace {

// An empty month still carries its record and the time it was saved.
MonthState stateOfMonth(MonthAnalysis analysis, std::shared_ptr<const MonthData> month,
                        std::optional<QDateTime> savedAt) {
    if (monthAnalysisInfo(analysis).itemCount(*month) == 0)
        return monthState::NoData{std::move(month), std::move(savedAt)};
    return monthState::Content{std::move(month), std::move(savedAt)};
}

// A result that holds only its state.
template <typename Result>
Result onlyState(MonthState state) {
    if constexpr (std::is_same_v<Result, MonthState>)
        return state;
    else
        return Result{std::move(state), nullptr};
}

// A month from the server, else as kept on this computer when the server cannot be reached:
// made(record, savedAt) makes the result of what was read; a 404 is no data.
template <typename Record, typename Result, typename FromServer, typename FromCache, typename Made>
QCoro::Task<Result> fetchWithRules(FromServer fromServer, FromCache fromCache, Made made) {
    // Kept outside the try block because a catch handler cannot co_await, and the cache must be
    // read after the failure is known.
    std::optional<LoadError> failure;
    try {
        auto loading = fromServer();
        // No saved time marks a month that came straight from the server.
        co_return made(co_await std::move(loading), std::nullopt);
    } catch (const platform::CancelledException&) {
        throw;
    } catch (const std::exception& error) {
        failure = LoadError::from(error);
    }
    // Checked before the cache: the server did answer, so a kept copy is not brought up in its
    // place.
    if (failure->isNotFound())
        co_return onlyState<Result>(monthState::NoData{});
    // Other errors, such as an answer that cannot be decoded, go straight to Failed without trying
    // the copy.
    if (failure->isConnectionError()) {
        std::optional<Cached<Record>> kept;
        try {
            auto reading = fromCache();
            kept = co_await std::move(reading);
        } catch (const platform::CancelledException&) {
            throw;
        } catch (const std::exception&) {
            // Unreadable: the failure below, as without a copy.
        }
        if (kept)
            co_return made(std::move(kept->record), kept->savedAt);
    }
    co_return onlyState<Result>(monthState::Failed{*failure});
}

} // namespace

QCoro::Task<MonthState> fetchMonthState(ApiService& api, MonthAnalysis analysis, int year, int month,
                                        platform::Cancellation cancel, LoadProgressHandler progress) {
    // The lambdas are passed by value and live in the coroutine, but they hold the ApiService by
    // reference, so it must outlive the task. The progress handler is moved out on use, which
    // means the server lambda can be called only once.
    return fetchWithRules<MonthData, MonthState>(
        [&api, analysis, year, month, cancel, progress = std::move(progress)]() mutable {
            return api.getMonth(analysis, year, month, cancel, std::move(progress));
        },
        [&api, analysis, year, month, cancel] { return api.cachedMonth(analysis, year, month, cancel); },
        [analysis](MonthData record, std::optional<QDateTime> savedAt) {
            return stateOfMonth(analysis, std::make_shared<const MonthData>(std::move(record)),
                                std::move(savedAt));
        });
}

// Follows the same rules with a summary in place of the records: the states hold a null month, and
// what the reader kept travels beside them. The reader is copied into both lambdas, since the
// cached answer may have to be read after the server call failed.
QCoro::Task<MonthSummaryState> fetchMonthSummary(ApiService& api, MonthAnalysis analysis, int year, int month,
                                                 MonthReader read, platform::Cancellation cancel,
                                                 LoadProgressHandler progress) {
    return fetchWithRules<MonthSummary, MonthSummaryState>(
        [&api, analysis, year, month, read, cancel, progress = std::move(progress)]() mutable {
            return api.getMonthSummary(analysis, year, month, read, cancel, std::move(progress));
        },
        [&api, analysis, year, month, read, cancel] {
            return api.cachedMonthSummary(analysis, year, month, read, cancel);
        },
        [](MonthSummary summary, std::optional<QDateTime> savedAt) {
            if (summary.itemCount == 0)
                return MonthSummaryState{monthState::NoData{nullptr, std::move(savedAt)}, nullptr};
            return MonthSummaryState{monthState::Content{nullptr, std::move(savedAt)},
                                     std::move(summary.kept)};
        });
}

// An answer without lists tells the caller to keep what it has. The flag beside them is true only
// when both lists came from the server.
QCoro::Task<ReferenceAnswer> fetchReferenceLists(ApiService& api, platform::Cancellation cancel) {
    QList<ItemWithCategory> itemList;
    QList<Category> categoryList;
    bool unreachable = false;
    bool failed = false;
    try {
        // Both calls are made before either is awaited, so the second need not wait for the first
        // to finish.
        auto items = api.getItems(cancel);
        auto categories = api.getCategories(cancel);
        itemList = co_await std::move(items);
        categoryList = co_await std::move(categories);
    } catch (const platform::CancelledException&) {
        throw;
    } catch (const std::exception& error) {
        // Both lists or neither: items without their categories would each make a group of their
        // own. What was shown stays, unless the server cannot be reached and this computer keeps
        // the lists as last loaded.
        unreachable = LoadError::from(error).isConnectionError();
        failed = true;
    }
    if (failed && !unreachable)
        co_return ReferenceAnswer{};
    if (unreachable) {
        try {
            auto keptItems = api.cachedItems(cancel);
            auto keptCategories = api.cachedCategories(cancel);
            const auto items = co_await std::move(keptItems);
            const auto categories = co_await std::move(keptCategories);
            if (!items || !categories)
                co_return ReferenceAnswer{};
            // Replaces items that may have arrived from the server before the categories failed,
            // so the two lists come from the same source.
            itemList = items->record;
            categoryList = categories->record;
        } catch (const platform::CancelledException&) {
            throw;
        } catch (const std::exception&) {
            co_return ReferenceAnswer{};
        }
    }
    ReferenceAnswer answer{std::nullopt, !failed};
    // Two empty lists from the server bring nothing to show but still count as loaded, so the
    // loader does not ask again.
    if (itemList.isEmpty() && categoryList.isEmpty())
        co_return answer;
    ReferenceLists lists;
    for (const ItemWithCategory& item : itemList)
        lists.itemsByName.insert(item.name, item);
    lists.categories = std::move(categoryList);
    answer.lists = std::move(lists);
    co_return answer;
}

ReferenceLoader::ReferenceLoader(ApiService& api, QObject* parent) : QObject(parent), m_api(api) {}

// The detached run may outlive the loader; cancelling lets it stop early.
ReferenceLoader::~ReferenceLoader() {
    m_cancel.cancel();
}

// The cancelled run leaves m_loading alone, so it is cleared here; otherwise loadUnlessLoaded
// would refuse to start again.
void ReferenceLoader::cancel() {
    m_cancel.cancel();
    m_loading = false;
}

void ReferenceLoader::loadUnlessLoaded() {
    if (m_loaded || m_loading)
        return;
    // Each run gets a token of its own, so the previous run stays cancelled while this one goes
    // on.
    m_cancel = platform::Cancellation();
    platform::detach(run(m_cancel), QStringLiteral("Loading the categories and items"));
}

QCoro::Task<> ReferenceLoader::run(platform::Cancellation cancel) {
    // Turns null when the loader is destroyed during the wait, and so must be tested before any
    // member is touched afterwards.
    QPointer<ReferenceLoader> self(this);
    m_loading = true;
    ReferenceAnswer answer;
    try {
        auto fetching = fetchReferenceLists(m_api, cancel);
        answer = co_await std::move(fetching);
    } catch (const platform::CancelledException&) {
        // Touches no member: the loader may be gone, or a newer run may own m_loading by now.
        co_return;
    }
    if (!self || cancel.isCancelled())
        co_return;
    m_loading = false;
    // Lists from the kept copies are shown but do not count as loaded, so the next
    // loadUnlessLoaded asks the server again.
    m_loaded = answer.fromServer;
    if (!answer.lists)
        co_return;
    m_lists = std::move(*answer.lists);
    // Comes last so that a slot finds the new lists and flags in place.
    emit changed();
}

} // namespace tessaro
