/*
 * Feeds faulty answers to five decoders and requires a platform::DecodingException that says where
 * and what. The error text is a path, a colon and a reason, with $ standing for the answer as a
 * whole. A table of small answers compares that text exactly, while the nesting test builds its
 * answers at run time and checks the text's start, end and length. One bad value deep inside fails
 * the whole answer, even in a field whose row is named as unused, so no partly read month comes
 * back.
 */
#include "app/domain/models/category.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/json/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using Decoder = std::function<void(const QByteArray&)>;

// The decoded result is dropped: these wrappers give decoders of different return types one
// signature, and only whether they throw matters here.
const Decoder tally = [](const QByteArray& json) { tessaro::MonthlyBreakdown::fromJson(json); };
const Decoder machines = [](const QByteArray& json) { tessaro::MonthlyMachineBreakdown::fromJson(json); };
const Decoder operators = [](const QByteArray& json) { tessaro::MonthlyOperatorBreakdown::fromJson(json); };
// Reference lists have an array at the top, so their paths begin with an index, as in
// "[0].category_id", where a month's begin with a key.
const Decoder categories = [](const QByteArray& json) { tessaro::Category::listFromJson(json); };
const Decoder items = [](const QByteArray& json) { tessaro::ItemWithCategory::listFromJson(json); };

// Holds only pointers, to string literals and to the decoders above, which live as long as the
// program; the copies GoogleTest keeps of each row therefore stay valid.
struct Rejected {
    const char* name;
    const Decoder* decoder;
    // Turned into a QByteArray by its terminator, so a row can't contain a zero byte.
    const char* json;
    const char* error; // the exact text form
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Rejected. Without it a row would be printed as raw bytes, which here are addresses that may
// change from run to run.
void PrintTo(const Rejected& c, std::ostream* os) {
    *os << c.name;
}

class Rejection : public ::testing::TestWithParam<Rejected> {};

// Each row becomes a test of its own, so one wrong message doesn't hide the next. An exception of
// another type isn't caught here and fails the test as well.
TEST_P(Rejection, FailsTheWholeAnswerNamingWhereAndWhat) {
    const Rejected& c = GetParam();
    try {
        (*c.decoder)(QByteArray(c.json));
        FAIL() << "accepted: " << c.json;
    } catch (const platform::DecodingException& error) {
        // The whole text counts, including how the value is quoted: a text keeps its quotation
        // marks, as in got "2025", and a number has none, as in got 3.
        EXPECT_EQ(error.toString().toStdString(), c.error);
    }
}

// The start of a valid month answer, ending in a comma so that the row's own key can follow. It is
// a macro because only literals join when written side by side, and the rows need one const char*.
// Without these two keys the required year would be the error reported, not the fault the row is
// about.
#define M "\"year\":2025,\"month\":3,"

INSTANTIATE_TEST_SUITE_P(
    Answers, Rejection,
    ::testing::Values(
        // The month answers: required keys, integers and the shape at every depth.
        Rejected{"empty body decodes as {} and lacks year", &tally, "{}", "year: required, missing or null"},
        Rejected{"year as a text", &tally, R"({"year":"2025","month":3})",
                 "year: expected an integer, got \"2025\""},
        Rejected{"month null", &machines, R"({"year":2025,"month":null})",
                 "month: required, missing or null"},
        Rejected{"not an object", &operators, "[1,2]", "$: expected an object"},
        Rejected{"not JSON", &tally, "<html>oops</html>",
                 "$: invalid JSON (The JSON document has an improper structure: missing or superfluous "
                 "commas, braces, missing keys, etc.)"},
        Rejected{"text after the value", &tally, "{" M "\"weeks\":[]} x",
                 "$: invalid JSON (JSON document ended early in the middle of an object or array.)"},
        Rejected{"quantity as a text", &tally, "{" M R"("totals":[{"item_name":"Milk","quantity":"12"}]})",
                 "totals[0].quantity: expected a number, got \"12\""},
        Rejected{"visit count 4.0", &tally,
                 "{" M R"("weeks":[{"week":10,"totals":[{"item_name":"Milk","visit_count":4.0}]}]})",
                 "weeks[0].totals[0].visit_count: expected an integer, got 4.0"},
        Rejected{"week 1e1", &tally, "{" M R"("weeks":[{"week":1e1}]})",
                 "weeks[0].week: expected an integer, got 1e1"},
        Rejected{"day without date", &tally, "{" M R"("weeks":[{"week":10,"days":[{"totals":[]}]}]})",
                 "weeks[0].days[0].date: required, missing or null"},
        Rejected{"totals not a list", &tally, "{" M R"("totals":{"item_name":"Milk"}})",
                 "totals: expected a list, got an object"},
        Rejected{"list element not an object", &tally, "{" M R"("totals":[3]})",
                 "totals[0]: expected an object, got 3"},
        Rejected{"item name null", &tally, "{" M R"("totals":[{"item_name":null}]})",
                 "totals[0].item_name: required, missing or null"},
        Rejected{
            "deep visit count 3.0", &operators,
            "{" M
            R"("items":[{"item_name":"Milk","weeks":[{"week":1},{"week":2},{"week":3,"operators":[{},{"visit_count":3.0}]}]}]})",
            "items[0].weeks[2].operators[1].visit_count: expected an integer, got 3.0"},
        Rejected{"machine type missing", &machines,
                 "{" M R"("items":[{"item_name":"Milk","machine_types":[{"quantity":1}]}]})",
                 "items[0].machine_types[0].machine_type: required, missing or null"},
        Rejected{
            "stats not an object", &machines,
            "{" M
            R"("items":[{"item_name":"Milk","machine_types":[{"machine_type":"Espresso","weeks":[{"week":1,"stats":[]}]}]}]})",
            "items[0].machine_types[0].weeks[0].stats: expected an object, got a list"},
        Rejected{"status as a number", &machines, "{" M R"("items":[{"item_name":"Milk","status":2}]})",
                 "items[0].status: expected a text, got 2"},
        Rejected{"unused mean as a text", &operators,
                 "{" M
                 R"("items":[{"item_name":"Milk","weeks":[{"week":1,"stats":{"mean_per_visit":"high"}}]}]})",
                 "items[0].weeks[0].stats.mean_per_visit: expected a number, got \"high\""},
        Rejected{"unused week visit count 2.5", &operators,
                 "{" M R"("items":[{"item_name":"Milk","weeks":[{"week":1,"visit_count":2.5}]}]})",
                 "items[0].weeks[0].visit_count: expected an integer, got 2.5"},
        // Machine days: a date is required, and figures have their types.
        Rejected{
            "machine day without date", &machines,
            "{" M
            R"("items":[{"item_name":"Milk","machine_types":[{"machine_type":"E","weeks":[{"week":1,"machines":[{"days":[{"quantity":1}]}]}]}]}]})",
            "items[0].machine_types[0].weeks[0].machines[0].days[0].date: required, missing or null"},
        Rejected{
            "machine day first totals not an object", &machines,
            "{" M
            R"("items":[{"item_name":"Milk","machine_types":[{"machine_type":"E","weeks":[{"week":1,"machines":[{"days":[{"date":"2025-03-03","totals":[7]}]}]}]}]}]})",
            "items[0].machine_types[0].weeks[0].machines[0].days[0].totals[0]: expected an object, got 7"},
        Rejected{
            "machine day own unit as a number", &machines,
            "{" M
            R"("items":[{"item_name":"Milk","machine_types":[{"machine_type":"E","weeks":[{"week":1,"machines":[{"days":[{"date":"2025-03-03","unit":5}]}]}]}]}]})",
            "items[0].machine_types[0].weeks[0].machines[0].days[0].unit: expected a text, got 5"},
        Rejected{
            "operator machine day figures from first totals", &operators,
            "{" M
            R"("items":[{"item_name":"Milk","weeks":[{"week":1,"operators":[{"machines":[{"days":[{"date":"d","totals":[{"visit_count":1.5}]}]}]}]}]}]})",
            "items[0].weeks[0].operators[0].machines[0].days[0].totals[0].visit_count: expected an integer, "
            "got 1.5"},
        // A key given twice would append two lists, or keep the last of two figures.
        Rejected{"a list given twice", &tally, "{" M R"("totals":[],"weeks":[],"totals":[]})",
                 "totals: given twice in the same object"},
        Rejected{"the month given twice", &tally, R"({"year":2025,"month":3,"month":4})",
                 "month: given twice in the same object"},
        Rejected{"a nested list given twice", &machines,
                 "{" M R"("items":[{"item_name":"Milk","machine_types":[],"machine_types":[]}]})",
                 "items[0].machine_types: given twice in the same object"},
        Rejected{"a key twice in a value skipped", &tally, "{" M R"("extra":{"a":1,"b":2,"a":3}})",
                 "extra.a: given twice in the same object"},
        // Figures past what a fleet can consume or visit: no sum of them may overflow.
        Rejected{"quantity 1e306", &tally, "{" M R"("totals":[{"item_name":"Milk","quantity":1e306}]})",
                 "totals[0].quantity: out of range: 1e+306 (at most 1e+12 either way)"},
        Rejected{"quantity -2e12", &machines, "{" M R"("items":[{"item_name":"Milk","quantity":-2e12}]})",
                 "items[0].quantity: out of range: -2e+12 (at most 1e+12 either way)"},
        Rejected{"quantity beyond a double", &tally,
                 "{" M R"("totals":[{"item_name":"Milk","quantity":1e309}]})",
                 "totals[0].quantity: invalid JSON (Problem while parsing a number)"},
        Rejected{"visit count near 2^63", &tally,
                 "{" M R"("totals":[{"item_name":"Milk","visit_count":9223372036854775807}]})",
                 "totals[0].visit_count: out of range: 9223372036854775807 (at most 1000000000 either way)"},
        Rejected{"visit count beyond 64 bits", &operators,
                 "{" M R"("items":[{"item_name":"Milk","visit_count":99999999999999999999}]})",
                 "items[0].visit_count: expected an integer, got 99999999999999999999"},
        Rejected{
            "threshold 1e300", &machines,
            "{" M
            R"("items":[{"item_name":"M","machine_types":[{"machine_type":"E","weeks":[{"week":1,"stats":{"threshold_elevated":1e300}}]}]}]})",
            "items[0].machine_types[0].weeks[0].stats.threshold_elevated: out of range: 1e+300 (at most "
            "1e+12 either way)"},
        Rejected{"week -9e18", &tally, "{" M R"("weeks":[{"week":-9000000000000000000}]})",
                 "weeks[0].week: out of range: -9000000000000000000 (at most 1000000000 either way)"},
        // The reference lists.
        Rejected{"empty body on a list", &categories, "", "$: invalid JSON (Empty: no JSON found)"},
        Rejected{"list wrapped in an object", &categories, R"({"categories":[]})", "$: expected a list"},
        Rejected{"category id as a number", &categories, R"([{"category_id":1,"category_name":"Dairy"}])",
                 "[0].category_id: expected a text, got 1"},
        Rejected{"category name missing", &categories, R"([{"category_id":"c1"}])",
                 "[0].category_name: required, missing or null"},
        Rejected{"unused unit as a number", &items, R"([{"item_id":"i1","name":"Milk","unit":1}])",
                 "[0].unit: expected a text, got 1"},
        Rejected{"item id missing", &items, R"([{"name":"Milk"}])",
                 "[0].item_id: required, missing or null"}));

// An answer nested past the bound, anywhere a value is skipped: an error naming where, never a
// stack overflow (a hundred thousand levels overflowed the stack).
TEST(DeepAnswer, NestingPastTheBoundFailsNamingWhere) {
    // nested(3) gives [[[]]], which is valid JSON at any depth, so only the depth limit can reject
    // it.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    const QString deepest = QStringLiteral("nested deeper than %1 levels").arg(platform::json::kMaxDepth);
    // Owns its texts, unlike Rejected, because the nested part is inserted between them at run
    // time.
    struct Case {
        const char* name;
        const Decoder* decoder;
        QByteArray before;
        QByteArray after;
        const char* where; // the start of the error's path
    };
    // The paths follow the nesting: each further array adds one [0], so three levels under "extra"
    // read extra[0][0][0]. The three cases start the nesting at different depths and go through
    // different decoders.
    const Case cases[] = {
        {"a month's unknown key", &tally, "{" M R"("extra":)", "}", "extra[0][0][0]"},
        {"inside an item", &machines, "{" M R"("items":[{"item_name":"M","x":)", "}]}", "items[0].x[0][0]"},
        {"a reference list's record", &categories, R"([{"category_id":"c","category_name":"n","x":)", "}]",
         "[0].x[0][0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One level past the limit shows that the check bites at once, since the enclosing objects
        // only add to the depth. With 100,000 levels the decoder must give up at the limit and not
        // descend to the end first.
        for (const int depth : {platform::json::kMaxDepth + 1, 100'000}) {
            try {
                (*c.decoder)(c.before + nested(depth) + c.after);
                // ADD_FAILURE doesn't leave the test, so the other depth and the remaining cases
                // still run.
                ADD_FAILURE() << "accepted at depth " << depth;
            } catch (const platform::DecodingException& error) {
                // Start and end are checked separately because the number of [0] steps between
                // them depends on kMaxDepth.
                EXPECT_TRUE(error.toString().startsWith(QLatin1String(c.where))) << error.what();
                EXPECT_TRUE(error.toString().endsWith(deepest)) << error.what();
                // A path grows by three characters a level, so the message has to be bounded.
                // Together with the two checks above, this means that a cut may only fall in the
                // middle: where the nesting began and why it was refused must both remain.
                EXPECT_LE(error.toString().size(), platform::kShownMessageChars + 1);
            }
        }
    }
    // As deep as the bound allows is read.
    EXPECT_NO_THROW(tally("{" M R"("extra":)" + nested(platform::json::kMaxDepth - 2) + "}"));
}

} // namespace
