#include "app/domain/analyses/watch_loader.h"

namespace tessaro {

WatchLoader::WatchLoader(ApiService& api, QObject* parent)
    : MonthRangeLoader(MonthAnalysis::ByMachineType, kMonths, api, parent, [](const MonthData& month) {
          return std::shared_ptr<const void>(
              std::make_shared<const WatchMonth>(reduceWatchMonth(std::get<MonthlyMachineBreakdown>(month))));
      }) {}

std::shared_ptr<const WatchMonth> WatchLoader::watchMonth(int index) const {
    return std::static_pointer_cast<const WatchMonth>(months().at(index).summary);
}

QList<WatchRun> WatchLoader::runs() const {
    QList<WatchRun> runs;
    for (int i = 0; i < months().size(); ++i)
        runs.append(WatchRun{months()[i].year, months()[i].month, watchMonth(i)});
    return runs;
}

} // namespace tessaro
