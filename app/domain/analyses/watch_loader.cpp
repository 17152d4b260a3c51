/*
 * Reads each month's answer into a WatchMonth, which the base class holds as the month's summary,
 * and hands the months on to the watch list. What a month keeps depends on the later months that
 * have come by the time its reader is made.
 */
#include "app/domain/analyses/watch_loader.h"

namespace tessaro {

WatchLoader::WatchLoader(ApiService& api, QObject* parent)
    : MonthRangeLoader(MonthAnalysis::ByMachineType, kMonths, api, parent) {}

MonthReader WatchLoader::readerOf(int index) const {
    // The months after it that have come: they are asked for first.
    QList<std::shared_ptr<const WatchMonth>> later;
    for (int i = index + 1; i < months().size(); ++i)
        if (std::shared_ptr<const WatchMonth> month = watchMonth(i))
            later.append(std::move(month));
    // The list is captured by value, so the reader shares ownership of the later months and does
    // not touch the loader when it runs.
    return [later](const QByteArray& answer, int year, int month) {
        auto watched = std::make_shared<const WatchMonth>(readWatchMonth(answer, year, month, later));
        const qsizetype items = watched->itemCount;
        return MonthSummary{std::move(watched), items};
    };
}

std::shared_ptr<const WatchMonth> WatchLoader::watchMonth(int index) const {
    // readerOf() makes every summary a WatchMonth, so the cast holds; a month without a summary
    // gives null, which runs() passes on as a gap.
    return std::static_pointer_cast<const WatchMonth>(months().at(index).summary);
}

QList<WatchRun> WatchLoader::runs() const {
    QList<WatchRun> runs;
    for (int i = 0; i < months().size(); ++i)
        runs.append(WatchRun{months()[i].year, months()[i].month, watchMonth(i)});
    return runs;
}

} // namespace tessaro
