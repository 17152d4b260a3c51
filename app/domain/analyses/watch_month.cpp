/*
 * Reduces a month's machine records to the lines of flagged machines, one per machine and
 * ingredient, with their places and days in lists shared by the month. Each item gathers its weeks
 * in its own ItemBuilding, which finish() turns into ItemLines when the item ends;
 * WatchMonthBuilding then joins the items, shares their texts and sorts the lines.
 * readWatchMonth() feeds it from an answer as it is read, reduceWatchMonth() from records already
 * in memory. The order is fixed: start(), the weeks of an item, its itemEnd(), and finish() once
 * after all of them.
 */
#include "app/domain/analyses/watch_month.h"

#include "app/domain/analyses/month_analyses.h"
#include "app/domain/utils/quantity_formatter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace tessaro {

size_t qHash(const WatchPlace& place, size_t seed = 0) {
    // No unit and an empty unit are unequal places, so has_value() is hashed too; the text alone
    // would give both the same hash.
    return qHashMulti(seed, place.machineType, place.clientName, place.locationName, place.unit.has_value(),
                      place.unit.value_or(QString()));
}

namespace {

// The same types, clients, places and serial numbers recur on many lines: kept once each.
class Texts {
public:
    // insert() leaves a text already there in place and returns it, so equal texts share one
    // buffer. The reference may not outlast the next insertion: copy the string at once.
    const QString& kept(const QString& text) { return *m_texts.insert(text); }
    // The same, kept in memory of its own.
    const QString& copied(const QString& text) {
        const auto found = m_texts.constFind(text);
        return found != m_texts.cend() ? *found : *m_texts.insert(QString(text.constData(), text.size()));
    }

private:
    QSet<QString> m_texts;
};

// A month's places, each kept once.
class Places {
public:
    // The index is a position in `places`, so the same list has to be given on every call.
    qint32 indexOf(const WatchPlace& place, Texts& texts, QList<WatchPlace>& places) {
        if (const auto found = m_index.constFind(place); found != m_index.cend())
            return *found;
        WatchPlace kept{texts.copied(place.machineType), texts.copied(place.clientName),
                        texts.copied(place.locationName),
                        place.unit ? std::optional<QString>(texts.copied(*place.unit)) : std::nullopt};
        const auto index = qint32(places.size());
        places.append(kept);
        m_index.insert(std::move(kept), index);
        return index;
    }

private:
    QHash<WatchPlace, qint32> m_index;
};

// A machine's line while its item is read.
struct Building {
    WatchLine line;
    WatchPlace place;
    // The lowest value, so that the first week heard always sets the place.
    qint64 lastWeek = std::numeric_limits<qint64>::min();
    QList<std::pair<qint64, bool>> flaggedWeeks; // week number, critical
    QList<WatchDay> days;                        // in the order given
};

// What an item's reading leaves: the lines of the machines it flags, their days after one another.
struct ItemLines {
    QList<WatchLine> lines;
    QList<WatchPlace> places; // each line's
    QList<WatchDay> days;
};

// An item's machines, heard a week at a time.
class ItemBuilding {
public:
    void add(const ItemMachineBreakdown& item, const QString& machineType, const WeekMachineBreakdown& week) {
        for (const MachineDetail& machine : week.machines) {
            if (machine.serialNumber.isEmpty())
                continue;
            Building& building = m_lines[machine.serialNumber];
            WatchLine& line = building.line;
            // Records without a serial number were skipped above, so an empty one here means the
            // line has just been made.
            if (line.serialNumber.isEmpty()) {
                line.serialNumber = m_texts.kept(machine.serialNumber);
                line.itemName = m_texts.kept(item.itemName);
                // The line's unit is settled by the first record and does not change after it: if
                // that one is in grams, a later record in kilograms is converted to grams before
                // it is added.
                building.place.unit = machine.unit ? machine.unit : week.unit ? week.unit : item.unit;
            }
            // Weeks need not come in order: after 9, 11 and 10 the place is that of week 11. Of
            // two records for the same week, the later one heard wins.
            if (week.week >= building.lastWeek) {
                building.lastWeek = week.week;
                building.place.machineType = m_texts.kept(machineType);
                building.place.clientName = m_texts.kept(machine.clientName);
                building.place.locationName = m_texts.kept(machine.locationName);
            }
            const std::optional<QString>& unit = machine.unit ? machine.unit : week.unit;
            const std::optional<QString>& lineUnit = building.place.unit;
            line.quantity += quantityInUnit(machine.quantity, unit, lineUnit);
            line.visitCount += machine.visitCount;
            if (machine.hasAnomaly())
                building.flaggedWeeks.append({week.week, machine.isCritical()});
            // An elevated threshold of zero or less counts as none given. With a threshold of 100
            // g and 4 visits, 500 g is 100 g above; with 6 visits it is 0, not −100, so a low week
            // does not offset a high one. hasThresholds is set even when nothing is above.
            if (week.stats && week.stats->thresholdElevated > 0.0) {
                // The thresholds are per visit, in the week's unit.
                const double above =
                    std::max(0.0, quantityInUnit(machine.quantity, unit, week.unit) -
                                      week.stats->thresholdElevated * double(machine.visitCount));
                line.quantityAbove += quantityInUnit(above, week.unit, lineUnit);
                line.hasThresholds = true;
            }
            // Only the first ten characters are read, so a time after the date does not matter:
            // "2025-03-04T00:00:00" gives 4 March. A day without a unit takes its record's.
            for (const MachineDay& day : machine.days)
                if (const QDate date = QDate::fromString(day.date.left(10), Qt::ISODate); date.isValid())
                    building.days.append(
                        WatchDay{date, quantityInUnit(day.quantity, day.unit ? day.unit : unit, lineUnit)});
        }
    }

    // The lines of the machines the item flags, with their days unless a later month flags them
    // too; the rest goes.
    ItemLines finish(const QList<std::shared_ptr<const WatchMonth>>& later) {
        ItemLines done;
        for (Building& building : m_lines) {
            if (building.flaggedWeeks.isEmpty())
                continue;
            WatchLine& line = building.line;
            // A week counts once: critical when any of its records is.
            std::sort(building.flaggedWeeks.begin(), building.flaggedWeeks.end(),
                      [](const auto& a, const auto& b) {
                          return a.first < b.first || (a.first == b.first && a.second);
                      });
            // Critical sorts first within a week, so the first record of each week decides. Week
            // 10 elevated, week 10 critical and week 11 elevated give one critical and one
            // elevated week.
            for (qsizetype i = 0; i < building.flaggedWeeks.size(); ++i)
                if (i == 0 || building.flaggedWeeks[i].first != building.flaggedWeeks[i - 1].first)
                    (building.flaggedWeeks[i].second ? line.criticalWeeks : line.elevatedWeeks) += 1;
            // Only the days depend on the later months. The line itself stays, since the watch
            // list counts the months that flag it.
            const bool flaggedLater = std::any_of(later.cbegin(), later.cend(), [&line](const auto& month) {
                return month->lineOf(line.serialNumber, line.itemName) != nullptr;
            });
            if (flaggedLater)
                building.days.clear();
            // By date, a date given twice the later one.
            std::stable_sort(building.days.begin(), building.days.end(),
                             [](const WatchDay& a, const WatchDay& b) { return a.date < b.date; });
            // Counted from the start of this item's days; WatchMonthBuilding::finish() moves it to
            // the month's.
            line.firstDay = qint32(done.days.size());
            for (qsizetype i = 0; i < building.days.size(); ++i) {
                // The stable sort keeps equal dates in the order given, so the last of them is the
                // one to keep: 3 March with 5, then 3 March with 7, leaves 7.
                if (i + 1 < building.days.size() && building.days[i + 1].date == building.days[i].date)
                    continue;
                done.days.append(building.days[i]);
            }
            line.dayCount = qint32(done.days.size() - line.firstDay);
            done.lines.append(std::move(line));
            done.places.append(std::move(building.place));
        }
        // The machines' records are let go as soon as the item ends, not when the whole month
        // does.
        m_lines = {};
        return done;
    }

private:
    QHash<QString, Building> m_lines; // by serial number
    Texts m_texts;
};

// A month's items heard a week at a time, on up to two threads, an item on one.
class WatchMonthBuilding : public MachineWeekSink {
public:
    explicit WatchMonthBuilding(QList<std::shared_ptr<const WatchMonth>> later = {})
        : m_later(std::move(later)) {}
    // Both lists get their full size before any week comes and are not resized while items are
    // read. Each item touches only its own element, so two threads on different items need no
    // lock.
    void start(qsizetype itemCount) override {
        m_building = std::vector<ItemBuilding>(std::size_t(itemCount));
        m_done = std::vector<ItemLines>(std::size_t(itemCount));
    }
    void week(qsizetype item, const ItemMachineBreakdown& head, const QString& machineType,
              WeekMachineBreakdown&& week) override {
        add(item, head, machineType, week);
    }
    void add(qsizetype item, const ItemMachineBreakdown& head, const QString& machineType,
             const WeekMachineBreakdown& week) {
        m_building[std::size_t(item)].add(head, machineType, week);
    }
    void itemEnd(qsizetype item) override {
        m_done[std::size_t(item)] = m_building[std::size_t(item)].finish(m_later);
    }

    // Empties m_done as it goes, so it can be called only once. The item count takes in items that
    // flag no machine: a month with ingredients but no lines is not a month without data.
    WatchMonth finish(int year, int month) {
        WatchMonth watched{year, month, qsizetype(m_done.size()), {}, {}, {}};
        // Counted first so that each list is allocated once at its size, without regrowing or
        // spare room.
        qsizetype lineCount = 0, dayCount = 0;
        for (const ItemLines& item : m_done) {
            lineCount += item.lines.size();
            dayCount += item.days.size();
        }
        watched.lines.reserve(lineCount);
        watched.days.reserve(dayCount);
        // The items' texts kept once across the month, and copied: the records' texts lie among
        // the reading's freed memory, which one kept text in a page would hold on to.
        Texts texts;
        Places places;
        for (ItemLines& item : m_done) {
            // If the items before this one left 30 days, a line whose days began at 4 in its item
            // now begins at 34.
            const auto offset = qint32(watched.days.size());
            watched.days.append(item.days);
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                WatchLine& line = item.lines[i];
                line.serialNumber = texts.copied(line.serialNumber);
                line.itemName = texts.copied(line.itemName);
                line.place = places.indexOf(item.places[i], texts, watched.places);
                line.firstDay += offset;
                watched.lines.append(std::move(line));
            }
            // Frees each item once it is joined, so the items and the month are not both whole in
            // memory.
            item = {};
        }
        // lineOf() searches by this order and watchList() merges by it, so both must change with
        // it. Places and days can stay where they are: a line carries its positions with it.
        std::sort(watched.lines.begin(), watched.lines.end(), [](const WatchLine& a, const WatchLine& b) {
            return std::tie(a.serialNumber, a.itemName) < std::tie(b.serialNumber, b.itemName);
        });
        return watched;
    }

private:
    QList<std::shared_ptr<const WatchMonth>> m_later;
    std::vector<ItemBuilding> m_building;
    std::vector<ItemLines> m_done;
};

} // namespace

const WatchLine* WatchMonth::lineOf(const QString& serialNumber, const QString& itemName) const {
    const auto at = std::lower_bound(lines.cbegin(), lines.cend(), std::tie(serialNumber, itemName),
                                     [](const WatchLine& line, const auto& key) {
                                         return std::tie(line.serialNumber, line.itemName) < key;
                                     });
    // lower_bound gives the first line not before the key, which may be another machine's: the
    // match has to be checked.
    return at != lines.cend() && at->serialNumber == serialNumber && at->itemName == itemName ? &*at
                                                                                              : nullptr;
}

WatchMonth reduceWatchMonth(const MonthlyMachineBreakdown& month) {
    WatchMonthBuilding building;
    building.start(month.items.size());
    for (qsizetype i = 0; i < month.items.size(); ++i) {
        const ItemMachineBreakdown& item = month.items[i];
        // The weeks come type by type, so a machine that changed type may have its weeks heard out
        // of order; ItemBuilding::add() allows for it.
        for (const MachineTypeBreakdown& type : item.machineTypes)
            for (const WeekMachineBreakdown& week : type.weeks)
                building.add(i, item, type.machineType, week);
        building.itemEnd(i);
    }
    // No later months were given to this building, so every flagged machine keeps its days.
    return building.finish(month.year, month.month);
}

WatchMonth readWatchMonth(const QByteArray& answer, int year, int month,
                          const QList<std::shared_ptr<const WatchMonth>>& later) {
    WatchMonthBuilding building(later);
    const auto [namedYear, namedMonth] = MonthlyMachineBreakdown::readWeeks(answer, building);
    // The month named is known only once the answer has been read to its end, so it is checked
    // here, before the lines are joined.
    checkNamedMonth(namedYear, namedMonth, year, month);
    return building.finish(year, month);
}

} // namespace tessaro
