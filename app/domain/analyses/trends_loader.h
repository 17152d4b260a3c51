#pragma once

#include "app/domain/analyses/section_loader.h"

namespace tessaro {

// The consumption overview's months behind a trend: the month shown and the 23 before it, asked
// for at most four at a time, each shown as it arrives. A month that fails or has no data is a gap,
// not an error; Retry asks for the failed ones again. A new load calls off every month still on
// its way, and an answer for a load called off is never applied.
class ReferenceLoader;

class TrendsLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kMonths = 24;
    static constexpr int kInFlight = 4;

    struct Month {
        int year = 0;
        int month = 0;
        // Loading until it has come; then the month's state (Content, NoData or Failed).
        MonthState state = monthState::Loading{};
        const MonthlyBreakdown* breakdown() const;
    };

    explicit TrendsLoader(ApiService& api, QObject* parent = nullptr);
    ~TrendsLoader() override;

    // The month shown last; the others before it.
    void load(int year, int month);
    // Asks again for the months that failed.
    void retryFailed();
    void cancel();

    const QList<Month>& months() const { return m_months; }
    const ReferenceLists& reference() const;
    int arrived() const;
    // Months that came without figures: failed or without data.
    int missing() const;
    int failed() const;
    bool isDone() const { return arrived() == m_months.size(); }
    // The earliest loading time of the months shown from the copies kept on this computer.
    std::optional<QDateTime> offlineSince() const;

signals:
    // A month arrived (its index in months()).
    void monthArrived(int index);
    void referenceChanged();

private:
    void startNext();
    QCoro::Task<> runMonth(quint64 generation, int index, platform::Cancellation cancel);

    ApiService& m_api;
    QList<Month> m_months;
    QList<int> m_queue; // indices still to ask for, the latest month first
    int m_running = 0;
    quint64 m_generation = 0;
    platform::Cancellation m_cancel;
    ReferenceLoader* m_reference;
};

} // namespace tessaro
