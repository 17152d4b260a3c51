/*
 * Decodes the monthly tally in one pass over the whole answer, whatever its size. The entry point
 * leaves the year and month to readMonth and takes the two root lists itself; appendEach then
 * descends from weeks to days to item totals through the read overloads. Names, dates and week
 * numbers are required at their level, while absent figures keep their defaults.
 */
#include "app/domain/models/monthly_breakdown.h"

#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/record_decoding.h"

namespace tessaro::decoding::TESSARO_JSON_KERNEL {

using namespace platform::json;

void read(Value& value, const Path& path, ItemTotal& out) {
    std::optional<QString> name;
    ItemTotal total;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (fields::readFigure(key, v, at, total))
            return;
        if (keyIs(key, "item_name"))
            name = optionalString(v, at);
        else
            skip(v, at);
    });
    total.itemName = fields::required(std::move(name), path, "item_name");
    out = std::move(total);
}

// A day has none of the members readFigure looks for, so figure keys beside its date and totals
// are skipped.
void read(Value& value, const Path& path, DayBreakdown& out) {
    fields::readNamedList(value, path, out, "date", &DayBreakdown::date, "totals", &DayBreakdown::totals);
}

void read(Value& value, const Path& path, WeekBreakdown& out) {
    // Optional so that a missing or null number is told from a real 0: the first is refused below,
    // the second is kept.
    std::optional<qint64> number;
    WeekBreakdown week;
    forEachField(value, path, [&](std::string_view key, Value& v, const Path& at) {
        if (keyIs(key, "week"))
            number = fields::boundedInteger(v, at);
        else if (keyIs(key, "totals"))
            fields::appendEach(week.totals, v, at);
        else if (keyIs(key, "days"))
            fields::appendEach(week.days, v, at);
        else
            skip(v, at);
    });
    week.week = fields::required(std::move(number), path, "week");
    out = std::move(week);
}

MonthlyBreakdown monthlyBreakdown(const QByteArray& utf8) {
    MonthlyBreakdown tally;
    const fields::MonthNamed named =
        fields::readMonth(utf8, [&](std::string_view key, Value& v, const Path& at) {
            // True tells readMonth that the value has been read. After false it skips the value
            // itself, so a branch that reads must not return false.
            if (keyIs(key, "totals")) {
                fields::appendEach(tally.totals, v, at);
                return true;
            }
            if (keyIs(key, "weeks")) {
                fields::appendEach(tally.weeks, v, at);
                return true;
            }
            return false;
        });
    tally.year = named.year;
    tally.month = named.month;
    return tally;
}

} // namespace tessaro::decoding::TESSARO_JSON_KERNEL
