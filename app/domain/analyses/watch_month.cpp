#include "app/domain/analyses/watch_month.h"

#include "app/domain/utils/quantity_formatter.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace tessaro {

namespace {

struct LineKey {
    QString serialNumber;
    QString itemName;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.serialNumber, key.itemName);
}

struct Building {
    WatchLine line;
    qint64 lastWeek = std::numeric_limits<qint64>::min();
    bool flagged = false;
    // Copied only for a machine the month flags: most are not.
    QList<std::pair<const QList<MachineDay>*, std::optional<QString>>> days; // with the week's unit
};

} // namespace

WatchMonth reduceWatchMonth(const MonthlyMachineBreakdown& month) {
    QHash<LineKey, Building> lines;
    // The same types, clients, places and serial numbers recur on many lines: kept once each, so
    // the month's records go whole.
    QSet<QString> texts;
    const auto kept = [&texts](const QString& text) { return *texts.insert(text); };
    for (const ItemMachineBreakdown& item : month.items)
        for (const MachineTypeBreakdown& type : item.machineTypes)
            for (const WeekMachineBreakdown& week : type.weeks)
                for (const MachineDetail& machine : week.machines) {
                    if (machine.serialNumber.isEmpty())
                        continue;
                    Building& building = lines[LineKey{machine.serialNumber, item.itemName}];
                    WatchLine& line = building.line;
                    if (line.serialNumber.isEmpty()) {
                        line.serialNumber = kept(machine.serialNumber);
                        line.itemName = kept(item.itemName);
                        line.unit = machine.unit ? machine.unit : week.unit ? week.unit : item.unit;
                    }
                    if (week.week >= building.lastWeek) {
                        building.lastWeek = week.week;
                        line.machineType = kept(type.machineType);
                        line.clientName = kept(machine.clientName);
                        line.locationName = kept(machine.locationName);
                    }
                    const std::optional<QString>& unit = machine.unit ? machine.unit : week.unit;
                    line.quantity += quantityInUnit(machine.quantity, unit, line.unit);
                    line.visitCount += machine.visitCount;
                    if (machine.isCritical())
                        line.criticalWeeks.append(week.week);
                    else if (machine.isElevated())
                        line.elevatedWeeks.append(week.week);
                    building.flagged = building.flagged || machine.hasAnomaly();
                    if (week.stats && week.stats->thresholdElevated > 0.0) {
                        // The thresholds are per visit, in the week's unit.
                        const double above =
                            std::max(0.0, quantityInUnit(machine.quantity, unit, week.unit) -
                                              week.stats->thresholdElevated * double(machine.visitCount));
                        line.quantityAbove += quantityInUnit(above, week.unit, line.unit);
                        line.hasThresholds = true;
                    }
                    if (!machine.days.isEmpty())
                        building.days.append({&machine.days, unit});
                }

    WatchMonth watched{month.year, month.month, {}};
    for (Building& building : lines)
        if (building.flagged) {
            QMap<QDate, double> byDate;
            for (const auto& [days, weekUnit] : std::as_const(building.days))
                for (const MachineDay& day : *days)
                    if (const QDate date = QDate::fromString(day.date.left(10), Qt::ISODate); date.isValid())
                        byDate.insert(date, quantityInUnit(day.quantity, day.unit ? day.unit : weekUnit,
                                                           building.line.unit));
            for (auto day = byDate.cbegin(); day != byDate.cend(); ++day)
                building.line.days.append(WatchDay{day.key(), day.value()});
            std::sort(building.line.criticalWeeks.begin(), building.line.criticalWeeks.end());
            std::sort(building.line.elevatedWeeks.begin(), building.line.elevatedWeeks.end());
            watched.lines.append(std::move(building.line));
        }
    std::sort(watched.lines.begin(), watched.lines.end(), [](const WatchLine& a, const WatchLine& b) {
        return std::tie(a.serialNumber, a.itemName) < std::tie(b.serialNumber, b.itemName);
    });
    return watched;
}

} // namespace tessaro
