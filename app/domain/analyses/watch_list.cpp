#include "app/domain/analyses/watch_list.h"

#include "app/domain/services/csv_writer.h"
#include "app/domain/utils/quantity_formatter.h"

#include <QHash>

#include <algorithm>

namespace tessaro {

const WatchLine& WatchEntry::latest() const {
    for (auto at = months.crbegin(); at != months.crend(); ++at)
        if (at->line)
            return *at->line;
    Q_UNREACHABLE();
}

QList<WatchEntry> watchList(const QList<WatchRun>& months) {
    // Every line of every month, by machine and ingredient.
    QHash<QString, QList<WatchedMonth>> byLine;
    const auto keyOf = [](const WatchLine& line) { return line.serialNumber + QChar(0) + line.itemName; };
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (!months[i].lines)
            continue;
        for (const WatchLine& line : months[i].lines->lines) {
            QList<WatchedMonth>& found = byLine[keyOf(line)];
            if (found.isEmpty())
                for (const WatchRun& run : months)
                    found.append(WatchedMonth{run.year, run.month, run.lines != nullptr, nullptr, nullptr});
            found[i].held = months[i].lines;
            found[i].line = &line;
        }
    }

    QList<WatchEntry> entries;
    for (auto it = byLine.cbegin(); it != byLine.cend(); ++it) {
        WatchEntry entry;
        entry.months = it.value();
        for (const WatchedMonth& month : entry.months)
            entry.flaggedMonths += month.line ? 1 : 0;
        if (entry.flaggedMonths < kWatchMinimumMonths)
            continue;
        const WatchLine& latest = entry.latest();
        entry.serialNumber = latest.serialNumber;
        entry.itemName = latest.itemName;
        entry.machineType = latest.machineType;
        entry.clientName = latest.clientName;
        entry.locationName = latest.locationName;
        entry.unit = latest.unit;
        for (const WatchedMonth& month : entry.months) {
            if (!month.line)
                continue;
            entry.criticalWeeks += int(month.line->criticalWeeks.size());
            entry.elevatedWeeks += int(month.line->elevatedWeeks.size());
            if (month.line->hasThresholds) {
                entry.quantityAbove +=
                    quantityInUnit(month.line->quantityAbove, month.line->unit, entry.unit);
                entry.hasThresholds = true;
            }
        }
        entries.append(std::move(entry));
    }
    const auto inGrams = [](const WatchEntry& entry) {
        return quantityInUnit(entry.quantityAbove, entry.unit, QStringLiteral("g"));
    };
    std::sort(entries.begin(), entries.end(), [&](const WatchEntry& a, const WatchEntry& b) {
        const double aboveA = inGrams(a), aboveB = inGrams(b);
        if (aboveA != aboveB)
            return aboveA > aboveB;
        if (a.flaggedWeeks() != b.flaggedWeeks())
            return a.flaggedWeeks() > b.flaggedWeeks();
        return std::tie(a.serialNumber, a.itemName) < std::tie(b.serialNumber, b.itemName);
    });
    return entries;
}

void writeWatchList(const QList<WatchEntry>& entries, CsvWriter& csv) {
    csv.titles({"Serial Number", "Item", "Machine Type", "Client", "Location", "Unit", "Flagged Months",
                "Critical Weeks", "Elevated Weeks", "Quantity Above Threshold", "Flagged In"});
    for (const WatchEntry& entry : entries) {
        csv.text(entry.serialNumber);
        csv.text(entry.itemName);
        csv.text(entry.machineType);
        csv.text(entry.clientName);
        csv.text(entry.locationName);
        csv.optionalText(entry.unit);
        csv.integer(entry.flaggedMonths);
        csv.integer(entry.criticalWeeks);
        csv.integer(entry.elevatedWeeks);
        if (entry.hasThresholds)
            csv.quantity(entry.quantityAbove);
        else
            csv.empty();
        QStringList flaggedIn;
        for (const WatchedMonth& month : entry.months)
            if (month.line)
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
        if (entry.itemName == itemName)
            chosen.append(entry);
    return chosen;
}

} // namespace tessaro
