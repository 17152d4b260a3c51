/*
 * Generates a month of machine refills from a seed and turns it into JSON answers. The constructor
 * fills the ingredient and operator lists and draws the machines; after that they are only read.
 * Each breakdown calls refills(), which rebuilds the month from a generator of its own, then
 * groups the refills in ordered maps keyed by indexes into those lists and writes them out through
 * Json, with Stats giving the thresholds and statuses. No month is kept between calls, so months
 * can be asked for in any order and the breakdowns agree. The order of the random draws is part of
 * the result: a draw added or moved changes the figures drawn after it.
 */
#include "sample_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <numeric>

namespace devserver {
namespace {

// splitmix64: small, fast and the same everywhere, so a seed always gives the same data.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        // The state moves by a fixed odd step and the lines below only mix a copy of it. Unsigned
        // arithmetic wraps on overflow, which the generator relies on.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // strictly below 1.
    double uniform() { return double(next() >> 11) / double(1ULL << 53); }
    // Gives 0 to n - 1, so below(3) is 0, 1 or 2. n must be positive: zero would divide by zero.
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t m_state;
};

// Rounds to the nearest multiple of step, halves away from zero: 187.26 with a step of 0.1 gives
// 187.3. The step must not be zero.
double roundTo(double value, double step) {
    return std::round(value / step) * step;
}

// A JSON text written straight into a string: the answers are large and simple.
class Json {
public:
    std::string text;

    // The bracket counts as a value of the enclosing container, so its comma is settled first;
    // only then does the flag start afresh for the new container's own values.
    void open(char bracket) {
        beginValue();
        text += bracket;
        m_first = true;
    }
    // Clearing the flag makes the next sibling take a comma even when the closed container was
    // empty: two empty objects in an array come out as [{},{}].
    void close(char bracket) {
        text += bracket;
        m_first = false;
    }
    // The comma goes before the name, and m_afterKey then keeps the value that follows from adding
    // a second one. Each key must be followed by exactly one value or container.
    void key(std::string_view name) {
        beginValue();
        writeString(name);
        text += ':';
        m_afterKey = true;
    }
    void field(std::string_view name, std::string_view value) {
        key(name);
        beginValue();
        writeString(value);
    }
    void field(std::string_view name, double value) {
        key(name);
        beginValue();
        char buffer[32];
        // Rounds to three decimals, then writes the shortest text that reads back as the same
        // double. That is at most 24 characters, so the buffer suffices, and to_chars ignores the
        // locale, so the decimal sign stays a point.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, roundTo(value, 0.001)).ptr;
        text.append(buffer, end);
    }
    // Has its own name because an int would convert equally well to double and to int64_t, which
    // would make a call to an overloaded field() ambiguous.
    void fieldInt(std::string_view name, std::int64_t value) {
        key(name);
        beginValue();
        text += std::to_string(value);
    }

private:
    // A comma before every value but the first of its container, and none right after a key.
    void beginValue() {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_first)
            text += ',';
        m_first = false;
    }
    // Escapes quotes and backslashes; other bytes, such as the UTF-8 of accents and icons, are
    // copied as they are.
    void writeString(std::string_view s) {
        text += '"';
        for (char c : s) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    // One flag serves every depth of nesting: once a container is closed, its parent is known to
    // hold at least one value.
    bool m_first = true;
    bool m_afterKey = false;
};

// A running sum and the number of refills in it. Each refill is one ingredient on one visit, so
// for a single ingredient the count is its number of visits.
struct Figures {
    double quantity = 0;
    std::int64_t visits = 0;
    void add(double q) {
        quantity += q;
        ++visits;
    }
    // Without visits the average is 0 rather than a division by zero.
    double perVisit() const { return visits ? quantity / double(visits) : 0.0; }
};

// A week's spread of quantities per visit and its thresholds. Fewer than three visits say
// nothing of a spread: such a week is sent without statistics and flags nothing.
struct Stats {
    double mean = 0, median = 0, stdDev = 0, elevated = 0, critical = 0;
    bool known = false;
    // Takes the values by copy because the median needs them sorted. For 100, 120 and 300 the
    // median is 120, the mean 173.3, the elevated threshold 180 and the critical one 264.
    static Stats of(std::vector<double> values) {
        Stats s;
        if (values.size() < 3)
            return s;
        s.known = true;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        // An even count has no middle value, so the two around the middle are averaged: 100, 120,
        // 140 and 300 give 130.
        s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(n);
        double sq = 0;
        for (double v : values)
            sq += (v - s.mean) * (v - s.mean);
        // Divides by n, not n - 1: the week's refills are treated as the whole population, not as
        // a sample.
        s.stdDev = std::sqrt(sq / double(n));
        // Both thresholds start from the median, which a few very large refills hardly move, while
        // they would pull the mean up and hide themselves.
        s.elevated = roundTo(s.median * 1.5, 0.1);
        s.critical = roundTo(s.median * 2.2, 0.1);
        return s;
    }
    std::string statusOf(double perVisit) const {
        // Critical is tested first because such a value passes the elevated threshold too. A
        // threshold of 0, as in a week without statistics or after rounding a tiny median, is
        // ignored; otherwise every value would reach it. A value equal to a threshold counts as
        // reaching it.
        if (critical > 0 && perVisit >= critical)
            return "critical";
        if (elevated > 0 && perVisit >= elevated)
            return "elevated";
        return "normal";
    }
    // Adds a key to the object currently open, so it has to be called before that object is
    // closed. A week with too few visits gets no "stats" key at all.
    void write(Json& json) const {
        if (!known)
            return;
        json.key("stats");
        json.open('{');
        json.field("mean_per_visit", mean);
        json.field("median_per_visit", median);
        json.field("std_dev", stdDev);
        json.field("threshold_elevated", elevated);
        json.field("threshold_critical", critical);
        json.close('}');
    }
};

// Ranks the words so they can be compared; anything but "critical" and "elevated" ranks as normal.
int severity(const std::string& status) {
    return status == "critical" ? 2 : status == "elevated" ? 1 : 0;
}
// Returns a reference to one of its arguments, a on a tie, so the result has to be copied before
// either goes away. The callers assign it to a string at once.
const std::string& worst(const std::string& a, const std::string& b) {
    return severity(b) > severity(a) ? b : a;
}

// An ISO week belongs to the year that holds its Thursday, so the date is moved to that Thursday
// and whole weeks are counted from 1 January. Friday 14 March 2025 moves to the 13th, 71 days
// after 1 January: 71 / 7 + 1 = 11. Monday 30 December 2024 moves to 2 January 2025 and so falls
// in week 1.
int isoWeek(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date =
        std::chrono::year{year} / std::chrono::month{unsigned(month)} / std::chrono::day{unsigned(day)};
    // The ISO encoding runs from Monday as 1 to Sunday as 7, which makes 4 - weekday the distance
    // to Thursday; with Sunday as 0 it would land in the following week.
    const int weekday = int(weekday_indexed(std::chrono::weekday{date}, 1).weekday().iso_encoding());
    const sys_days thursday = date + days{4 - weekday};
    const std::chrono::year thursdayYear = year_month_day{thursday}.year();
    const sys_days firstOfYear = thursdayYear / January / 1;
    return int((thursday - firstOfYear).count() / 7 + 1);
}

// Lets the calendar find the last day, leap years included: February 2024 gives 29.
int daysIn(int year, int month) {
    using namespace std::chrono;
    return int(unsigned(
        year_month_day_last{std::chrono::year{year} / std::chrono::month{unsigned(month)} / last}.day()));
}

std::string dateText(YearMonth m, int day) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", m.year, m.month, day);
    return buffer;
}

} // namespace

SampleData::SampleData(SampleOptions options) : m_options(options) {
    m_types = {"Espresso Pro", "Bean-to-Cup", "Capsule", "Vending", "Hot Drinks Station"};
    // The order matters: machine types and refills refer to ingredients by position in this list,
    // so an entry inserted in the middle would shift what the machines take.
    m_items = {
        {"it-01", "Espresso beans", "coffee", "g", 1800},
        {"it-02", "Decaf beans", "coffee", "g", 600},
        {"it-03", "Ground coffee", "coffee", "g", 1200},
        {"it-04", "Instant coffee", "coffee", "g", 450},
        {"it-05", "Coffee capsules", "coffee", "kg", 1.2},
        {"it-06", "Whole milk", "dairy", "ml", 5000},
        {"it-07", "Oat milk", "dairy", "ml", 2000},
        {"it-08", "Milk powder", "dairy", "g", 900},
        {"it-09", "Cream", "dairy", "ml", 750},
        {"it-10", "Cocoa powder", "chocolate", "g", 1100},
        {"it-11", "Chocolate syrup", "chocolate", "ml", 600},
        {"it-12", "Black tea", "tea", "g", 250},
        {"it-13", "Green tea", "tea", "g", 180},
        {"it-14", "Chai mix", "tea", "g", 400},
        {"it-15", "Sugar", "sweeteners", "kg", 1.5},
        {"it-16", "Brown sugar", "sweeteners", "g", 700},
        {"it-17", "Vanilla syrup", "sweeteners", "ml", 500},
        {"it-18", "Caramel syrup", "sweeteners", "ml", 450},
        {"it-19", "Paper cups", "supplies", "kg", 2.4},
        {"it-20", "Stirrers", "supplies", "g", 300},
        // Refilled, but missing from the reference items: shown under "Autres".
        {"it-21", "Pumpkin spice", "seasonal", "g", 150},
    };
    // Appended after the usual ingredients so that their indexes stay valid; refills() finds the
    // extra ones as the last extraItems entries.
    for (int i = 0; i < m_options.extraItems; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Ingredient %05d", i + 1);
        const char* const categories[] = {"coffee", "dairy", "chocolate", "tea", "sweeteners", "supplies"};
        m_items.push_back(
            {"ix-" + std::to_string(i + 1), name, categories[i % 6], i % 3 == 0 ? "ml" : "g", 100});
    }
    // Which ingredients each machine type takes (indexes into m_items).
    m_itemsOfType = {
        {0, 1, 5, 8, 14, 16, 17},
        {0, 1, 5, 6, 9, 14, 15, 18},
        {4, 7, 14, 18, 19},
        {3, 7, 9, 11, 14, 18, 19},
        {2, 7, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20},
    };
    m_operators = {{"op-1", "Amélie Dubois"}, {"op-2", "Lucas Martin"},  {"op-3", "Sofia Rossi"},
                   {"op-4", "Noah Tremblay"}, {"op-5", "Chloé Bernard"}, {"op-6", "Jonas Weber"}};
    const std::array<std::pair<const char*, const char*>, 12> sites{{
        {"Hôtel Lumière", "Lobby"},
        {"Café Central", "Counter"},
        {"TechPark Offices", "Floor 3 kitchen"},
        {"City Hospital", "East wing"},
        {"Université Laval", "Library"},
        {"Gare du Nord", "Hall B"},
        {"Musée des Arts", "Entrance"},
        {"Banque Horizon", "Staff room"},
        {"Clinique Saint-Jean", "Waiting room"},
        {"Lycée Voltaire", "Teachers' room"},
        {"Aéroport Sud", "Gate 12"},
        {"Stade Olympique", "VIP lounge"},
    }};
    // Each machine takes four draws in turn from this one generator, so a larger scale adds
    // machines after the first 36 without changing those.
    Random random(m_options.seed);
    // A scale below 1 counts as 1, so there is at least one machine, which refills() needs when it
    // takes a remainder by their number.
    const int machineCount = 36 * std::max(1, m_options.scale);
    for (int i = 0; i < machineCount; ++i) {
        const int type = random.below(int(m_types.size()));
        const auto& [client, location] = sites[size_t(random.below(int(sites.size())))];
        char serial[32];
        // Takes the first two letters of the type and a number rising by 7, which keeps serials
        // distinct: the fourth machine, if a Capsule, is TS-Ca-10021. A type name therefore needs
        // at least two characters.
        std::snprintf(serial, sizeof serial, "TS-%c%c-%05d", m_types[size_t(type)][0],
                      m_types[size_t(type)][1], 10000 + i * 7);
        // Values in braces are evaluated from left to right, so the operator is always drawn
        // before the appetite. The appetite lies between 0.7 and 1.3.
        m_machines.push_back({m_types[size_t(type)], serial, client, location,
                              random.below(int(m_operators.size())), 0.7 + 0.6 * random.uniform()});
    }
}

// Only reports the month. The breakdowns do not check it and would generate earlier months as
// well, so a caller that wants the limit has to apply it.
YearMonth SampleData::dataStart() const {
    return m_options.seasons ? YearMonth{2023, 1} : YearMonth{2025, 1};
}

// Computed afresh at each call from the seed and the ingredient alone, so the traits are the same
// in every month. With a swing of 0.3, a peak of 6 (July, counted from 0) and a growth of 0.1,
// July 2024 gives 1.3 * (1 + 0.1 * 18 / 12) = 1.495.
double SampleData::monthFactor(int item, YearMonth month) const {
    if (!m_options.seasons)
        return 1.0;
    // Each ingredient's own: a swing of 10 to 40 % peaking in a month of its own, and a growth of
    // -5 to +20 % a year.
    Random traits(m_options.seed * 7919ULL + std::uint64_t(item) * 104729ULL);
    const double swing = 0.1 + 0.3 * traits.uniform();
    const int peak = traits.below(12);
    const double growth = -0.05 + 0.25 * traits.uniform();
    // Months since January 2023, negative before it. The growth is linear in them, not compounded.
    const int since = (month.year - 2023) * 12 + (month.month - 1);
    constexpr double kTurn = 6.283185307179586;
    return (1.0 + swing * std::cos(kTurn * (month.month - 1 - peak) / 12.0)) * (1.0 + growth * since / 12.0);
}

// With the seasonal history, one machine in nine overfills the first ingredient of its type in
// three months of four, on about half of that month's visits (the month's weeks then flagged), so
// the machines to watch list the same machines month after month. Drawn apart from the refills,
// which stay as they are.
double SampleData::habitFactor(int machine, int item, YearMonth month, int day) const {
    // Among the first 36 machines these are the indexes 4, 13, 22 and 31.
    if (!m_options.seasons || machine % 9 != 4)
        return 1.0;
    const Machine& m = m_machines[size_t(machine)];
    const int type = int(std::find(m_types.begin(), m_types.end(), m.type) - m_types.begin());
    if (item != m_itemsOfType[size_t(type)].front())
        return 1.0;
    // The day is left out of the seed: all days of a month share one sequence, whose first draw
    // decides whether the whole month is off.
    Random habit(m_options.seed * 7777ULL + std::uint64_t(machine) * 613ULL +
                 std::uint64_t(month.year * 12 + month.month));
    if (habit.uniform() < 0.25)
        return 1.0; // a month off
    // Skips the draws of the earlier days, so a day gets the same answer whether or not the days
    // before it were asked about.
    for (int d = 1; d < day; ++d)
        habit.uniform();
    // Against a weekly median near the typical refill, 2.5 passes the critical 2.2 for a machine
    // of appetite 1; at 0.7 it comes to 1.75, which is elevated.
    return habit.uniform() < 0.5 ? 2.5 : 1.0;
}

std::vector<SampleData::Refill> SampleData::refills(YearMonth month) const {
    // Year times 12 plus month differs for every month, so each has its own sequence and
    // rebuilding it gives the same refills to all three breakdowns.
    Random random(m_options.seed * 1000003ULL + std::uint64_t(month.year * 12 + month.month));
    const int days = daysIn(month.year, month.month);
    std::vector<Refill> result;
    if (month.year == kIdleMonth.year && month.month == kIdleMonth.month)
        return result;
    // The extra ingredients: one refill each, spread over the machines and the month.
    for (int i = 0; i < m_options.extraItems; ++i) {
        // With 21 usual ingredients and 3 extra ones, i = 0 gives index 21, the first of the
        // extra.
        const int item = int(m_items.size()) - m_options.extraItems + i;
        // Goes back to day 1 after the month's last day: in a month of 31 days, i = 31 is day 1
        // again.
        const int day = 1 + i % days;
        // The quantity is 50 to 150 % of the typical one. These draws come before those of the
        // visits, so changing extraItems also changes the usual refills of the month.
        result.push_back({day, isoWeek(month.year, month.month, day), i % int(m_machines.size()), item,
                          roundTo(m_items[size_t(item)].perVisit * (0.5 + random.uniform()), 0.1)});
    }
    for (int m = 0; m < int(m_machines.size()); ++m) {
        const Machine& machine = m_machines[size_t(m)];
        // Machines keep their type by name, so its index is looked up. It is always found, because
        // the constructor takes the names from m_types.
        const int type = int(std::find(m_types.begin(), m_types.end(), machine.type) - m_types.begin());
        // Two to three visits a week, on working days mostly.
        for (int day = 1 + random.below(3); day <= days; day += 2 + random.below(3)) {
            for (int item : m_itemsOfType[size_t(type)]) {
                // A skipped ingredient uses one draw and a refilled one three. Neither the seasons
                // nor the habit draw from this generator, so switching seasons off keeps the same
                // visit days and the same skips.
                if (random.uniform() < 0.15)
                    continue; // nothing of it needed this time
                double factor = machine.appetite * monthFactor(item, month) * (0.85 + 0.3 * random.uniform());
                // One draw settles both cases: below 0.02 is the large spike, from there to 0.06
                // the smaller one, so about 2 % and 4 % of refills.
                const double spike = random.uniform();
                if (spike < 0.02)
                    factor *= 2.6;
                else if (spike < 0.06)
                    factor *= 1.8;
                // Multiplies with a spike when both fall on the same day: 2.6 * 2.5 is 6.5 times
                // the usual.
                factor *= habitFactor(m, item, month, day);
                const Item& it = m_items[size_t(item)];
                // Kilogram quantities are small, 1.2 for instance, and are kept to the gram; a
                // step of 0.1 would be too coarse for them. Rounding before anything is summed
                // lets every breakdown add up the same numbers.
                const double step = it.unit == "kg" ? 0.001 : 0.1;
                result.push_back({day, isoWeek(month.year, month.month, day), m, item,
                                  roundTo(it.perVisit * factor, step)});
            }
        }
    }
    return result;
}

std::string SampleData::categoriesJson() const {
    // The ids are those the ingredients carry as categoryId; "seasonal" is not among them.
    static const std::array<std::array<const char*, 3>, 6> categories{{
        {"coffee", "Coffee", "☕"},
        {"dairy", "Dairy", "🥛"},
        {"chocolate", "Chocolate", "🍫"},
        {"tea", "Tea", "🍵"},
        {"sweeteners", "Sweeteners", "🍬"},
        {"supplies", "Cups & supplies", ""}, // a category without icon
    }};
    Json json;
    json.open('[');
    for (const auto& [id, name, icon] : categories) {
        json.open('{');
        json.field("category_id", id);
        json.field("category_name", name);
        json.field("category_icon", icon);
        json.close('}');
    }
    json.close(']');
    return json.text;
}

std::string SampleData::itemsJson() const {
    Json json;
    json.open('[');
    for (const Item& item : m_items) {
        // Left out of the reference list only: its refills still count in the breakdowns, under
        // its name. The extra ingredients are listed.
        if (item.id == "it-21")
            continue;
        json.open('{');
        json.field("item_id", item.id);
        json.field("name", item.name);
        json.field("category_id", item.categoryId);
        json.field("unit", item.unit);
        json.close('}');
    }
    json.close(']');
    return json.text;
}

namespace {

// Adds a key and its array to the object currently open. The map is keyed by ingredient index, so
// entries follow the order of the list, and an empty map gives an empty array.
void writeTotals(Json& json, const char* key, const std::map<int, Figures>& byItem,
                 const std::vector<SampleData::Item>& items) {
    json.key(key);
    json.open('[');
    for (const auto& [item, figures] : byItem) {
        json.open('{');
        json.field("item_name", items[size_t(item)].name);
        json.field("quantity", figures.quantity);
        json.field("unit", items[size_t(item)].unit);
        json.fieldInt("visit_count", figures.visits);
        json.close('}');
    }
    json.close(']');
}

// Leaves the object open for the breakdown to add its lists; the caller has to close it.
void writeMonthHeader(Json& json, YearMonth month) {
    json.open('{');
    json.fieldInt("year", month.year);
    json.fieldInt("month", month.month);
}

// A machine's week, with its days, the way both breakdowns send it.
struct MachineWeek {
    // Whoever adds a refill has to add it here and to its day below, or the days no longer sum to
    // the week.
    Figures figures;
    std::map<int, Figures> days;
};

void writeMachineDays(Json& json, YearMonth month, const MachineWeek& week, const std::string& unit) {
    json.key("days");
    json.open('[');
    for (const auto& [day, figures] : week.days) {
        json.open('{');
        json.field("date", dateText(month, day));
        json.key("totals");
        // A list of a single entry, shaped like the other totals but without the ingredient's
        // name, which the enclosing item already gives.
        json.open('[');
        json.open('{');
        json.field("quantity", figures.quantity);
        json.field("unit", unit);
        json.fieldInt("visit_count", figures.visits);
        json.close('}');
        json.close(']');
        json.close('}');
    }
    json.close(']');
}

// One machine's week as both breakdowns send it; the operator breakdown names its type too.
void writeMachineRow(Json& json, YearMonth month, const SampleData::Machine& machine, const MachineWeek& week,
                     const std::string& unit, const std::string& status, bool withType) {
    json.open('{');
    // In the machine type breakdown the enclosing object already names the type.
    if (withType)
        json.field("machine_type", machine.type);
    json.field("serial_number", machine.serial);
    json.field("client_name", machine.client);
    json.field("location_name", machine.location);
    json.field("quantity", week.figures.quantity);
    json.field("unit", unit);
    json.fieldInt("visit_count", week.figures.visits);
    json.field("status", status);
    writeMachineDays(json, month, week, unit);
    json.close('}');
}

} // namespace

// One pass over the refills feeds three levels of sums. A week at the edge of the month holds only
// this month's days: in March 2025 week 9 has just the 1st and 2nd.
std::string SampleData::monthlyBreakdownJson(YearMonth month) const {
    std::map<int, Figures> totals;
    std::map<int, std::map<int, Figures>> weekTotals;
    std::map<int, std::map<int, std::map<int, Figures>>> dayTotals; // week → day → item
    for (const Refill& r : refills(month)) {
        totals[r.item].add(r.quantity);
        weekTotals[r.week][r.item].add(r.quantity);
        dayTotals[r.week][r.day][r.item].add(r.quantity);
    }
    Json json;
    writeMonthHeader(json, month);
    writeTotals(json, "totals", totals, m_items);
    json.key("weeks");
    json.open('[');
    for (const auto& [week, byItem] : weekTotals) {
        json.open('{');
        json.fieldInt("week", week);
        writeTotals(json, "totals", byItem, m_items);
        json.key("days");
        json.open('[');
        // The week is always present, since the loop above fills both maps for every refill.
        for (const auto& [day, dayItems] : dayTotals[week]) {
            json.open('{');
            json.field("date", dateText(month, day));
            writeTotals(json, "totals", dayItems, m_items);
            json.close('}');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.text;
}

// Groups by ingredient, type, week and machine, while the quantities for the statistics are
// gathered by ingredient and week across all types. Every type is thus measured against the same
// thresholds.
std::string SampleData::machineTypeBreakdownJson(YearMonth month) const {
    struct TypeAgg {
        Figures figures;
        std::map<int, std::map<int, MachineWeek>> weeks; // week → machine
    };
    struct ItemAgg {
        Figures figures;
        std::map<int, TypeAgg> types;                // type index
        std::map<int, std::vector<double>> perVisit; // week → every refill
    };
    std::map<int, ItemAgg> items;
    for (const Refill& r : refills(month)) {
        const int type = int(std::find(m_types.begin(), m_types.end(), m_machines[size_t(r.machine)].type) -
                             m_types.begin());
        ItemAgg& item = items[r.item];
        item.figures.add(r.quantity);
        item.perVisit[r.week].push_back(r.quantity);
        TypeAgg& typeAgg = item.types[type];
        typeAgg.figures.add(r.quantity);
        MachineWeek& machineWeek = typeAgg.weeks[r.week][r.machine];
        machineWeek.figures.add(r.quantity);
        machineWeek.days[r.day].add(r.quantity);
    }
    Json json;
    writeMonthHeader(json, month);
    json.key("items");
    json.open('[');
    for (const auto& [itemIndex, item] : items) {
        const std::string& unit = m_items[size_t(itemIndex)].unit;
        std::map<int, Stats> stats;
        for (const auto& [week, values] : item.perVisit)
            stats[week] = Stats::of(values);
        std::string itemStatus = "normal";
        json.open('{');
        json.field("item_name", m_items[size_t(itemIndex)].name);
        json.field("quantity", item.figures.quantity);
        json.field("unit", unit);
        json.fieldInt("visit_count", item.figures.visits);
        json.key("machine_types");
        json.open('[');
        for (const auto& [typeIndex, type] : item.types) {
            json.open('{');
            json.field("machine_type", m_types[size_t(typeIndex)]);
            json.field("quantity", type.figures.quantity);
            json.field("unit", unit);
            json.fieldInt("visit_count", type.figures.visits);
            json.key("weeks");
            json.open('[');
            for (const auto& [week, machines] : type.weeks) {
                Figures weekFigures;
                for (const auto& [machineIndex, machineWeek] : machines) {
                    // Added field by field because add() would count each machine as a single
                    // visit.
                    weekFigures.quantity += machineWeek.figures.quantity;
                    weekFigures.visits += machineWeek.figures.visits;
                }
                std::string weekStatus = "normal";
                json.open('{');
                json.fieldInt("week", week);
                json.field("quantity", weekFigures.quantity);
                json.field("unit", unit);
                json.fieldInt("visit_count", weekFigures.visits);
                json.key("machines");
                json.open('[');
                for (const auto& [machineIndex, machineWeek] : machines) {
                    const Machine& machine = m_machines[size_t(machineIndex)];
                    // Compares the machine's average over the week, not its single refills. With
                    // thresholds of 180 and 264, refills of 100 and 300 average 200: elevated,
                    // although one of them alone would be critical.
                    const std::string status = stats[week].statusOf(machineWeek.figures.perVisit());
                    weekStatus = worst(weekStatus, status);
                    writeMachineRow(json, month, machine, machineWeek, unit, status, false);
                }
                json.close(']');
                // Written after the machines because it is the worst of their statuses, known only
                // once the loop has ended.
                json.field("status", weekStatus);
                stats[week].write(json);
                json.close('}');
                itemStatus = worst(itemStatus, weekStatus);
            }
            json.close(']');
            json.close('}');
        }
        json.close(']');
        json.field("status", itemStatus);
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.text;
}

// Groups by ingredient, week, operator and machine. The operator comes from the machine, so each
// machine appears under one operator only.
std::string SampleData::operatorBreakdownJson(YearMonth month) const {
    struct OperatorAgg {
        Figures figures;
        std::map<int, MachineWeek> machines;
    };
    struct WeekAgg {
        Figures figures;
        std::vector<double> perVisit;
        std::map<int, OperatorAgg> operators;
    };
    struct ItemAgg {
        Figures figures;
        std::map<int, WeekAgg> weeks;
    };
    std::map<int, ItemAgg> items;
    for (const Refill& r : refills(month)) {
        ItemAgg& item = items[r.item];
        item.figures.add(r.quantity);
        WeekAgg& week = item.weeks[r.week];
        week.figures.add(r.quantity);
        week.perVisit.push_back(r.quantity);
        OperatorAgg& op = week.operators[m_machines[size_t(r.machine)].operatorIndex];
        op.figures.add(r.quantity);
        MachineWeek& machineWeek = op.machines[r.machine];
        machineWeek.figures.add(r.quantity);
        machineWeek.days[r.day].add(r.quantity);
    }
    Json json;
    writeMonthHeader(json, month);
    json.key("items");
    json.open('[');
    for (const auto& [itemIndex, item] : items) {
        const std::string& unit = m_items[size_t(itemIndex)].unit;
        std::string itemStatus = "normal";
        json.open('{');
        json.field("item_name", m_items[size_t(itemIndex)].name);
        json.field("quantity", item.figures.quantity);
        json.field("unit", unit);
        json.fieldInt("visit_count", item.figures.visits);
        json.key("weeks");
        json.open('[');
        for (const auto& [weekNumber, week] : item.weeks) {
            // Built from all refills of the ingredient in the week, whoever made them, so the
            // thresholds equal those of the machine type breakdown.
            const Stats stats = Stats::of(week.perVisit);
            std::string weekStatus = "normal";
            json.open('{');
            json.fieldInt("week", weekNumber);
            json.field("quantity", week.figures.quantity);
            json.field("unit", unit);
            json.fieldInt("visit_count", week.figures.visits);
            json.key("operators");
            json.open('[');
            for (const auto& [operatorIndex, op] : week.operators) {
                // The operator is judged by the average over all of their machines, each machine
                // further down by its own.
                const std::string status = stats.statusOf(op.figures.perVisit());
                weekStatus = worst(weekStatus, status);
                json.open('{');
                json.field("operator_id", m_operators[size_t(operatorIndex)].id);
                json.field("operator_name", m_operators[size_t(operatorIndex)].name);
                json.field("quantity", op.figures.quantity);
                json.field("unit", unit);
                json.fieldInt("visit_count", op.figures.visits);
                json.field("quantity_per_visit", op.figures.perVisit());
                json.field("status", status);
                json.key("machines");
                json.open('[');
                for (const auto& [machineIndex, machineWeek] : op.machines) {
                    const Machine& machine = m_machines[size_t(machineIndex)];
                    const std::string machineStatus = stats.statusOf(machineWeek.figures.perVisit());
                    // A machine can be worse than its operator's average. With thresholds of 180
                    // and 264, one visit of 300 on one machine and three of 100 on another average
                    // 150, which is normal, yet the first machine makes the week critical.
                    weekStatus = worst(weekStatus, machineStatus);
                    writeMachineRow(json, month, machine, machineWeek, unit, machineStatus, true);
                }
                json.close(']');
                json.close('}');
            }
            json.close(']');
            json.field("status", weekStatus);
            stats.write(json);
            json.close('}');
            itemStatus = worst(itemStatus, weekStatus);
        }
        json.close(']');
        json.field("status", itemStatus);
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.text;
}

} // namespace devserver
