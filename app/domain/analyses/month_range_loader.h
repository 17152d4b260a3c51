#pragma once

#include "app/domain/analyses/section_loader.h"

namespace tessaro {

class ReferenceLoader;

// A run of months of one analysis, the last one the month shown: asked for at most four at a
// time (one once an answer is a large document), the latest first, each shown as it arrives. A month that
// fails or has no data is a gap, not an error; Retry asks for the failed ones again. A new load calls off
// every month still on its way, and an answer for a load called off is never applied.
class MonthRangeLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kInFlight = 4;

    struct Month {
        int year = 0;
        int month = 0;
        // Loading until it has come; then the month's state (Content, NoData or Failed). The
        // content holds no records when the loader keeps a summary of them instead.
        MonthState state = monthState::Loading{};
        // What the loader's reader kept of a month with figures; none without a reader.
        std::shared_ptr<const void> summary;
        const MonthlyBreakdown* breakdown() const;
    };

    MonthRangeLoader(MonthAnalysis analysis, int monthCount, ApiService& api, QObject* parent = nullptr);
    ~MonthRangeLoader() override;

    // The month shown last; the others before it.
    void load(int year, int month);
    // Asks again for the months that failed.
    void retryFailed();
    void cancel();

    int monthCount() const { return m_monthCount; }
    const QList<Month>& months() const { return m_months; }
    const ReferenceLists& reference() const;
    int arrived() const;
    // Months that came without figures: failed or without data.
    int missing() const;
    int failed() const;
    bool isDone() const { return arrived() == m_months.size(); }
    // The earliest loading time of the months shown from the copies kept on this computer.
    std::optional<QDateTime> offlineSince() const;

protected:
    // How the month at `index` is read when it is asked for: into what is kept of it in place of
    // its records (see ApiService::getMonthSummary); none, and its records are kept.
    virtual MonthReader readerOf(int index) const;

signals:
    // A month arrived (its index in months()).
    void monthArrived(int index);
    void referenceChanged();

private:
    void startNext();
    QCoro::Task<> runMonth(quint64 generation, int index, platform::Cancellation cancel);

    MonthAnalysis m_analysis;
    int m_monthCount;
    // Once an answer is large, one month at a time: the others on their way are called off and
    // asked again after it, so one large month is in memory at a time (section_bench watch).
    bool m_oneAtATime = false;
    std::optional<int> m_large;                    // the large month being fetched
    QHash<int, platform::Cancellation> m_fetching; // each month on its way, to call it off alone
    ApiService& m_api;
    QList<Month> m_months;
    QList<int> m_queue; // indices still to ask for, the latest month first
    int m_running = 0;
    quint64 m_generation = 0;
    ReferenceLoader* m_reference;
};

// The consumption overview's months behind a trend: the month shown and the 23 before it.
class TrendsLoader : public MonthRangeLoader {
    Q_OBJECT
public:
    static constexpr int kMonths = 24;
    explicit TrendsLoader(ApiService& api, QObject* parent = nullptr)
        : MonthRangeLoader(MonthAnalysis::Consumption, kMonths, api, parent) {}
};

} // namespace tessaro
