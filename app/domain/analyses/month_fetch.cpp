#include "app/domain/analyses/month_fetch.h"

#include "app/domain/services/api_service.h"
#include "platform/core/detached_task.h"

#include <QPointer>

namespace tessaro {

namespace {

MonthState stateOfMonth(MonthAnalysis analysis, std::shared_ptr<const MonthData> month,
                        std::optional<QDateTime> savedAt) {
    if (monthAnalysisInfo(analysis).itemCount(*month) == 0)
        return monthState::NoData{std::move(month), std::move(savedAt)};
    return monthState::Content{std::move(month), std::move(savedAt)};
}

} // namespace

QCoro::Task<MonthState> fetchMonthState(ApiService& api, MonthAnalysis analysis, int year, int month,
                                        platform::Cancellation cancel, LoadProgressHandler progress) {
    std::optional<LoadError> failure;
    try {
        auto loading = api.getMonth(analysis, year, month, cancel, std::move(progress));
        co_return stateOfMonth(analysis, std::make_shared<const MonthData>(co_await std::move(loading)),
                               std::nullopt);
    } catch (const platform::CancelledException&) {
        throw;
    } catch (const std::exception& error) {
        failure = LoadError::from(error);
    }
    if (failure->isNotFound())
        co_return monthState::NoData{};
    // The server cannot be reached: the month as last loaded, when this computer keeps it.
    if (failure->isConnectionError()) {
        std::optional<Cached<MonthData>> kept;
        try {
            auto reading = api.cachedMonth(analysis, year, month, cancel);
            kept = co_await std::move(reading);
        } catch (const platform::CancelledException&) {
            throw;
        } catch (const std::exception&) {
            // Unreadable: the failure below, as without a copy.
        }
        if (kept)
            co_return stateOfMonth(analysis, std::make_shared<const MonthData>(std::move(kept->record)),
                                   kept->savedAt);
    }
    co_return monthState::Failed{*failure};
}

QCoro::Task<ReferenceAnswer> fetchReferenceLists(ApiService& api, platform::Cancellation cancel) {
    QList<ItemWithCategory> itemList;
    QList<Category> categoryList;
    bool unreachable = false;
    bool failed = false;
    try {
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
            itemList = items->record;
            categoryList = categories->record;
        } catch (const platform::CancelledException&) {
            throw;
        } catch (const std::exception&) {
            co_return ReferenceAnswer{};
        }
    }
    ReferenceAnswer answer{std::nullopt, !failed};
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

ReferenceLoader::~ReferenceLoader() {
    m_cancel.cancel();
}

void ReferenceLoader::cancel() {
    m_cancel.cancel();
    m_loading = false;
}

void ReferenceLoader::loadUnlessLoaded() {
    if (m_loaded || m_loading)
        return;
    m_cancel = platform::Cancellation();
    platform::detach(run(m_cancel), QStringLiteral("Loading the categories and items"));
}

QCoro::Task<> ReferenceLoader::run(platform::Cancellation cancel) {
    QPointer<ReferenceLoader> self(this);
    m_loading = true;
    ReferenceAnswer answer;
    try {
        auto fetching = fetchReferenceLists(m_api, cancel);
        answer = co_await std::move(fetching);
    } catch (const platform::CancelledException&) {
        co_return;
    }
    if (!self || cancel.isCancelled())
        co_return;
    m_loading = false;
    m_loaded = answer.fromServer;
    if (!answer.lists)
        co_return;
    m_lists = std::move(*answer.lists);
    emit changed();
}

} // namespace tessaro
