#include "app/domain/analyses/section_loader.h"

#include "app/domain/services/api_service.h"
#include "platform/core/detached_task.h"

#include <QDate>
#include <QPointer>

namespace tessaro {

SectionLoader::SectionLoader(MonthAnalysis analysis, ApiService& api, QObject* parent)
    : QObject(parent), m_analysis(analysis), m_api(api) {}

SectionLoader::~SectionLoader() {
    cancel(); // loads still out free their connections and skip their decoding
}

void SectionLoader::cancel() {
    m_cancel.cancel();
    m_referenceCancel.cancel();
    m_previousCancel.cancel();
    m_referenceLoading = false;
    ++m_generation; // nothing answered before this point is applied
}

void SectionLoader::load(int year, int month) {
    m_cancel.cancel();
    m_previousCancel.cancel();
    m_cancel = platform::Cancellation();
    m_year = year;
    m_month = month;
    const quint64 generation = ++m_generation;
    m_previous.reset();
    if (!m_referenceLoaded && !m_referenceLoading) {
        m_referenceCancel = platform::Cancellation();
        platform::detach(runReferenceLoad(m_referenceCancel),
                         QStringLiteral("Loading the categories and items"));
    }
    setState(section::Loading{});
    platform::detach(runMonthLoad(generation, year, month, m_cancel), QStringLiteral("Loading the month"));
}

void SectionLoader::setState(SectionState state) {
    m_state = std::move(state);
    emit stateChanged();
}

SectionState SectionLoader::monthState(std::shared_ptr<const MonthData> month,
                                       std::optional<QDateTime> savedAt) const {
    if (monthAnalysisInfo(m_analysis).itemCount(*month) == 0)
        return section::NoData{std::move(month), std::move(savedAt)};
    return section::Content{std::move(month), std::move(savedAt)};
}

std::optional<QDateTime> SectionLoader::offlineSince() const {
    if (const auto* content = std::get_if<section::Content>(&m_state))
        return content->savedAt;
    if (const auto* empty = std::get_if<section::NoData>(&m_state))
        return empty->savedAt;
    return std::nullopt;
}

QCoro::Task<> SectionLoader::runMonthLoad(quint64 generation, int year, int month,
                                          platform::Cancellation cancel) {
    QPointer<SectionLoader> self(this);
    std::optional<LoadError> failure;
    try {
        auto loading = m_api.getMonth(m_analysis, year, month, cancel);
        auto loaded = std::make_shared<const MonthData>(co_await std::move(loading));
        if (!self || generation != m_generation)
            co_return;
        setState(monthState(std::move(loaded), std::nullopt));
        co_return;
    } catch (const platform::CancelledException&) {
        co_return;
    } catch (const std::exception& error) {
        if (!self || generation != m_generation)
            co_return;
        failure = LoadError::from(error);
    }
    if (failure->isNotFound()) {
        setState(section::NoData{});
        co_return;
    }
    // The server cannot be reached: the month as last loaded, when this computer keeps it.
    if (failure->isConnectionError()) {
        std::optional<Cached<MonthData>> kept;
        try {
            auto reading = m_api.cachedMonth(m_analysis, year, month, cancel);
            kept = co_await std::move(reading);
        } catch (const platform::CancelledException&) {
            co_return;
        } catch (const std::exception&) {
            // Unreadable: the failure below, as without a copy.
        }
        if (!self || generation != m_generation)
            co_return;
        if (kept) {
            setState(monthState(std::make_shared<const MonthData>(std::move(kept->record)), kept->savedAt));
            co_return;
        }
    }
    setState(section::Failed{*failure});
}

QCoro::Task<> SectionLoader::runReferenceLoad(platform::Cancellation cancel) {
    QPointer<SectionLoader> self(this);
    m_referenceLoading = true;
    QList<ItemWithCategory> itemList;
    QList<Category> categoryList;
    bool unreachable = false;
    bool failed = false;
    try {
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
        unreachable = LoadError::from(error).isConnectionError();
        failed = true;
    }
    if (!self || cancel.isCancelled())
        co_return;
    m_referenceLoading = false;
    m_referenceLoaded = !failed;
    if (failed && !unreachable)
        co_return;
    if (unreachable) {
        try {
            auto keptItems = m_api.cachedItems(cancel);
            auto keptCategories = m_api.cachedCategories(cancel);
            const auto items = co_await std::move(keptItems);
            const auto categories = co_await std::move(keptCategories);
            if (!items || !categories)
                co_return;
            itemList = items->record;
            categoryList = categories->record;
        } catch (const std::exception&) {
            co_return;
        }
    }
    if (!self || cancel.isCancelled() || (itemList.isEmpty() && categoryList.isEmpty()))
        co_return;
    ReferenceLists lists;
    for (const ItemWithCategory& item : itemList)
        lists.itemsByName.insert(item.name, item);
    lists.categories = std::move(categoryList);
    m_reference = std::move(lists);
    emit referenceChanged();
}

void SectionLoader::loadPreviousMonth() {
    m_previousCancel.cancel();
    m_previousCancel = platform::Cancellation();
    if (!std::holds_alternative<section::Content>(m_state))
        return;
    const QDate previous = QDate(m_year, m_month, 1).addMonths(-1);
    platform::detach(runPreviousLoad(m_generation, previous.year(), previous.month(), m_previousCancel),
                     QStringLiteral("Loading the month before"));
}

void SectionLoader::forgetPreviousMonth() {
    m_previousCancel.cancel();
    m_previous.reset();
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
    if (!self || generation != m_generation || cancel.isCancelled())
        co_return;
    m_previous = std::move(previous);
    m_comparedGeneration = generation;
    emit comparisonChanged();
}

} // namespace tessaro
