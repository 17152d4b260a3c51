/*
 * Merges the months' sorted lines into one entry per machine and ingredient, then ranks the
 * entries and writes them out. watchList() keeps a position in each month and takes the least line
 * left in each round, so every line is passed once and months that share it are met together.
 * Entries point into the months' lines, and the list of runs they share keeps those lines alive.
 * The sums are made only for entries flagged in enough months, after their unit is known.
 */
#include "app/domain/analyses/watch_list.h"

#include "app/domain/services/csv_writer.h"
#include "app/domain/utils/quantity_formatter.h"

#include <algorithm>
#include <vector>

namespace tessaro {

WatchedMonth WatchEntry::month(qsizetype index) const {
    // The pointers handed out are borrowed from the entry's runs: they hold only while this entry,
    // or another owner of the same months, lives.
    const WatchRun& run = runs->at(index);
    return WatchedMonth{run.year, run.month, run.lines != nullptr, run.lines.get(), lines[index]};
}

QList<WatchEntry> watchList(const QList<WatchRun>& months) {
    // One copy of the list for all the entries. It shares ownership of each WatchMonth, so line
    // pointers taken from `months` stay valid after the caller lets its own list go.
    const auto runs = std::make_shared<const QList<WatchRun>>(months);
    // Each month's lines are in order of machine and ingredient: they are walked together, the
    // least line first, so that nothing is made for a line only one month flags (most of them).
    const auto before = [](const WatchLine& a, const WatchLine& b) {
        return std::tie(a.serialNumber, a.itemName) < std::tie(b.serialNumber, b.itemName);
    };
    // The position of the first line not yet taken in each month. With A and B in the first month
    // and only B in the second, round one takes A and moves the first month alone; round two finds
    // B in both.
    std::vector<qsizetype> next(std::size_t(months.size()), 0);
    const auto nextLine = [&](qsizetype i) -> const WatchLine* {
        const WatchRun& run = months[i];
        return run.lines && next[std::size_t(i)] < run.lines->lines.size()
                   ? &run.lines->lines[next[std::size_t(i)]]
                   : nullptr;
    };
    QList<WatchEntry> entries;
    for (;;) {
        const WatchLine* least = nullptr;
        for (qsizetype i = 0; i < months.size(); ++i)
            if (const WatchLine* line = nextLine(i); line && (!least || before(*line, *least)))
                least = line;
        if (!least)
            break;
        // Copied: `least` moves on below.
        const QString serialNumber = least->serialNumber, itemName = least->itemName;
        WatchEntry entry;
        entry.lines.resize(months.size());
        for (qsizetype i = 0; i < months.size(); ++i) {
            const WatchLine* line = nextLine(i);
            const bool isThisOne = line && line->serialNumber == serialNumber && line->itemName == itemName;
            entry.lines[i] = isThisOne ? line : nullptr;
            if (isThisOne) {
                ++next[std::size_t(i)];
                ++entry.flaggedMonths;
                // The months are walked oldest first, so the last one to match is the latest.
                entry.latestIndex = i;
            }
        }
        // The positions have already moved past this line, so skipping the entry still brings the
        // loop forward.
        if (entry.flaggedMonths < kWatchMinimumMonths)
            continue;
        // Set before unit(), which reaches the latest month's place through the runs.
        entry.runs = runs;
        const std::optional<QString>& unit = entry.unit();
        for (qsizetype i = 0; i < entry.monthCount(); ++i) {
            const WatchedMonth month = entry.month(i);
            if (!month.line)
                continue;
            // Weeks are added for every month that flags the entry, but quantities only for months
            // with thresholds. An entry without any keeps hasThresholds false, which tells "not
            // known" from a true zero.
            entry.criticalWeeks += month.line->criticalWeeks;
            entry.elevatedWeeks += month.line->elevatedWeeks;
            if (month.line->hasThresholds) {
                entry.quantityAbove += quantityInUnit(month.line->quantityAbove, month.place().unit, unit);
                entry.hasThresholds = true;
            }
        }
        entries.append(std::move(entry));
    }
    // Grown an entry at a time, the list holds up to as much room again unused.
    entries.squeeze();
    // Entries keep their own units, so they are compared in one: 2 kg above ranks before 1500 g.
    const auto inGrams = [](const WatchEntry& entry) {
        return quantityInUnit(entry.quantityAbove, entry.unit(), QStringLiteral("g"));
    };
    std::sort(entries.begin(), entries.end(), [&](const WatchEntry& a, const WatchEntry& b) {
        const double aboveA = inGrams(a), aboveB = inGrams(b);
        if (aboveA != aboveB)
            return aboveA > aboveB;
        if (a.flaggedWeeks() != b.flaggedWeeks())
            return a.flaggedWeeks() > b.flaggedWeeks();
        // Serial number and ingredient together are unique among the entries, so the order is the
        // same on every run.
        return std::tie(a.serialNumber(), a.itemName()) < std::tie(b.serialNumber(), b.itemName());
    });
    return entries;
}

void writeWatchList(const QList<WatchEntry>& entries, CsvWriter& csv) {
    csv.titles({"Serial Number", "Item", "Machine Type", "Client", "Location", "Unit", "Flagged Months",
                "Critical Weeks", "Elevated Weeks", "Quantity Above Threshold", "Flagged In"});
    for (const WatchEntry& entry : entries) {
        const WatchPlace& place = entry.place();
        csv.text(entry.serialNumber());
        csv.text(entry.itemName());
        csv.text(place.machineType);
        csv.text(place.clientName);
        csv.text(place.locationName);
        csv.optionalText(place.unit);
        csv.integer(entry.flaggedMonths);
        csv.integer(entry.criticalWeeks);
        csv.integer(entry.elevatedWeeks);
        // Left empty rather than 0 when no month gave thresholds.
        if (entry.hasThresholds)
            csv.quantity(entry.quantityAbove);
        else
            csv.empty();
        QStringList flaggedIn;
        for (qsizetype i = 0; i < entry.monthCount(); ++i)
            if (const WatchedMonth month = entry.month(i); month.line)
                flaggedIn.append(QStringLiteral("%1-%2")
                                     .arg(month.year, 4, 10, QLatin1Char('0'))
                                     .arg(month.month, 2, 10, QLatin1Char('0')));
        csv.text(flaggedIn.join(QLatin1Char(' ')));
        csv.endRecord();
    }
}

QList<WatchEntry> entriesOfIngredient(const QList<WatchEntry>& entries, const QString& itemName) {
    if (itemName.isEmpty())
        return entries;
    QList<WatchEntry> chosen;
    for (const WatchEntry& entry : entries)
        if (entry.itemName() == itemName)
            chosen.append(entry);
    return chosen;
}

} // namespace tessaro
