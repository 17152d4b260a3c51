#pragma once

#include "app/domain/analyses/month_range_loader.h"
#include "app/domain/analyses/watch_list.h"

namespace tessaro {

// The machine-type breakdowns behind the machines to watch: the month shown and the five before
// it, each read from its answer straight into the machines it flags (its records never whole).
class WatchLoader : public MonthRangeLoader {
    Q_OBJECT
public:
    static constexpr int kMonths = 6;
    explicit WatchLoader(ApiService& api, QObject* parent = nullptr);

    // A month's flagged machines, once it has come with figures.
    std::shared_ptr<const WatchMonth> watchMonth(int index) const;
    // The months as the watch list reads them, oldest first.
    QList<WatchRun> runs() const;

protected:
    MonthReader readerOf(int index) const override;
};

} // namespace tessaro
