/*
 * Feeds JSON texts, handwritten or generated by the sample data, to the models' decoders and
 * checks the records or the exact error text that come back. The first tests pin the rules for
 * absent, null, empty and oddly typed values. The later ones decode one answer by two routes,
 * either two processor kernels or one pass against parts on two threads, and demand equal results;
 * the comparison helpers between them serve those tests. The size limits that choose a route are
 * process-wide settings, so a test that changes them puts them back through a scope guard. The
 * last test drives the part reader directly, without JSON.
 */
#include "app/domain/models/category.h"
#include "app/domain/models/decoder_entries.h"
#include "app/domain/models/machine_breakdown.h"
#include "app/domain/models/monthly_breakdown.h"
#include "app/domain/models/operator_breakdown.h"
#include "platform/core/json/json_kernel.h"
#include "platform/core/json/large_documents.h"
#include "sample_data.h"

#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The unknown key "extra" with its nested values must be skipped without an error, so a server may
// add fields and older clients still decode.
TEST(TallyDecoding, DefaultsOrderAndNumbers) {
    const auto tally = MonthlyBreakdown::fromJson(R"({"year":2025,"month":3,
        "totals":[{"item_name":"Milk"},{"item_name":"Sugar","quantity":12,"unit":"","visit_count":null}],
        "weeks":[{"week":10,"days":[{"date":"not a date","totals":null}]},{"week":9,"totals":null}],
        "extra":{"nested":[1,2,{"x":null}]}})");
    // Size checks before indexing are ASSERTs throughout: they leave the test at once, where an
    // EXPECT would go on and index past the end of the list.
    ASSERT_EQ(tally.totals.size(), 2);
    EXPECT_EQ(tally.totals[0].itemName, QStringLiteral("Milk"));
    EXPECT_EQ(tally.totals[0].quantity, 0.0);
    // The unit is optional here: an absent key gives no value, while "" two lines on gives a value
    // that is empty. Code that reads the unit has to keep the two apart.
    EXPECT_EQ(tally.totals[0].unit, std::nullopt);
    EXPECT_EQ(tally.totals[0].visitCount, 0);
    EXPECT_EQ(tally.totals[1].quantity, 12.0);  // an integer where a number is expected
    EXPECT_EQ(tally.totals[1].unit, QString()); // an empty unit stays empty
    ASSERT_EQ(tally.weeks.size(), 2);
    EXPECT_EQ(tally.weeks[0].week, 10); // the server's order, not sorted
    EXPECT_EQ(tally.weeks[1].week, 9);
    // Dates are carried as text and not parsed while decoding, so a malformed date reaches the
    // record unchanged instead of failing the whole answer.
    EXPECT_EQ(tally.weeks[0].days[0].date, QStringLiteral("not a date"));
    EXPECT_TRUE(tally.weeks[0].days[0].totals.isEmpty());

    // A missing list and a null list both decode to an empty one: "totals" is absent here and
    // "weeks" is null.
    const auto bare = MonthlyBreakdown::fromJson(R"({"year":2025,"month":3,"weeks":null})");
    EXPECT_TRUE(bare.totals.isEmpty());
    EXPECT_TRUE(bare.weeks.isEmpty());
}

// One answer holds many cases side by side: week 10 is nearly full, week 11 has null stats, week
// 12 has empty stats, and the second machine and the second machine type leave out nearly
// everything.
TEST(MachineDecoding, StatusesStatsDaysAndEmptyTexts) {
    const auto breakdown = MonthlyMachineBreakdown::fromJson(R"({"year":2025,"month":3,"items":[
        {"item_name":"Milk","quantity":1500.5,"unit":"g","visit_count":7,"status":"Critical","machine_types":[
          {"machine_type":"Espresso","weeks":[
            {"week":10,"status":null,"stats":{"threshold_elevated":120,"threshold_critical":180.5,"std_dev":null,
                                              "mean_per_visit":80.5,"median_per_visit":75},
             "machines":[{"serial_number":"SN-1","status":"critical","days":[
                {"date":"2025-03-03","quantity":"forgiven","totals":[{"quantity":1,"unit":"g","visit_count":2},"ignored"]},
                {"date":"2025-03-05","quantity":4,"unit":"kg","visit_count":1,"totals":[]}]},{}]},
            {"week":11,"stats":null},
            {"week":12,"status":"elevated","stats":{}}]},
          {"machine_type":"Vending"}]}]})");
    ASSERT_EQ(breakdown.items.size(), 1);
    const auto& item = breakdown.items[0];
    EXPECT_EQ(item.status, QStringLiteral("Critical")); // stored as sent
    // The anomaly test is case-sensitive. "Critical" with a capital is no anomaly, while the
    // machine sent as "critical" further down does count as critical.
    EXPECT_FALSE(item.hasAnomaly());
    const auto& weeks = item.machineTypes[0].weeks;
    // A null status becomes "normal", as does a missing one, which the empty machine object shows
    // below. Callers therefore need no check for an empty status in these cases.
    EXPECT_EQ(weeks[0].status, QStringLiteral("normal"));
    ASSERT_TRUE(weeks[0].stats.has_value());
    EXPECT_EQ(weeks[0].stats->thresholdElevated, 120.0);
    EXPECT_EQ(weeks[0].stats->thresholdCritical, 180.5);
    EXPECT_EQ(weeks[0].stats->meanPerVisit, 80.5);
    EXPECT_EQ(weeks[0].stats->medianPerVisit, 75.0);
    // Inside stats, a null deviation stays without a value, unlike the thresholds, which fall back
    // to 0.0. A reader must test it before use.
    EXPECT_FALSE(weeks[0].stats->stdDev.has_value());
    // Null stats mean no stats at all, while the empty object of week 12 gives stats that are
    // present with default figures, hence its critical threshold of 0.0.
    EXPECT_FALSE(weeks[1].stats.has_value());
    ASSERT_TRUE(weeks[2].stats.has_value());
    EXPECT_EQ(weeks[2].stats->thresholdCritical, 0.0);
    EXPECT_TRUE(weeks[2].isElevated());
    EXPECT_TRUE(weeks[2].hasAnomaly());
    const auto& machines = weeks[0].machines;
    EXPECT_TRUE(machines[0].isCritical());
    // A day's figures come from its first totals element, else from the day itself; with totals,
    // the day's own keys are not held against it.
    const auto& days = machines[0].days;
    // The first day has totals, so its figures are 1, "g" and 2 from the first element; its own
    // quantity "forgiven" is text and would be refused if read as a number, and the stray string
    // after the first element raises no error. The second day has an empty totals list, so its own
    // 4 and "kg" are used.
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].date, QStringLiteral("2025-03-03"));
    EXPECT_EQ(days[0].quantity, 1.0);
    EXPECT_EQ(days[0].unit, QStringLiteral("g"));
    EXPECT_EQ(days[0].visitCount, 2);
    EXPECT_EQ(days[1].quantity, 4.0);
    EXPECT_EQ(days[1].unit, QStringLiteral("kg"));
    // The machine sent as {} still decodes: no days, an empty serial number and the default
    // status. None of these keys is required.
    EXPECT_TRUE(machines[1].days.isEmpty());
    EXPECT_EQ(machines[1].serialNumber, QString());
    EXPECT_EQ(machines[1].status, QStringLiteral("normal"));
    EXPECT_TRUE(item.machineTypes[1].weeks.isEmpty());
}

// Identifiers and names may arrive as any JSON scalar used here and are turned into text, so an id
// sent as a number or a boolean does not break the answer.
TEST(OperatorDecoding, IdsAndNamesAsText) {
    const auto breakdown = MonthlyOperatorBreakdown::fromJson(R"({"year":2025,"month":3,"items":[
        {"item_name":"Milk","weeks":[{"week":10,"visit_count":3,"status":"x","operators":[
          {"operator_id":42},
          {"operator_id":"op-7","operator_name":""},
          {"operator_id":"op-8","operator_name":"Léa"},
          {},
          {"operator_id":true,"operator_name":12.5,"quantity_per_visit":3,"status":"elevated"}]}]}]})");
    const auto& ops = breakdown.items[0].weeks[0].operators;
    ASSERT_EQ(ops.size(), 5);
    EXPECT_EQ(ops[0].operatorId, QStringLiteral("42"));
    // A missing name falls back to the id after the id has become text: the number 42 gives the id
    // "42" and then the name "42". The empty name of "op-7" falls back in the same way.
    EXPECT_EQ(ops[0].operatorName, QStringLiteral("42"));
    EXPECT_EQ(ops[1].operatorName, QStringLiteral("op-7"));
    EXPECT_EQ(ops[2].operatorName, QStringLiteral("Léa"));
    // With neither id nor name there is nothing to fall back on, so both stay empty and the
    // operator is still kept in the list.
    EXPECT_EQ(ops[3].operatorId, QString());
    EXPECT_EQ(ops[3].operatorName, QString());
    EXPECT_EQ(ops[4].operatorId, QStringLiteral("true"));
    // The number 12.5 given as a name becomes its text, and it is not replaced by the id because
    // it is not empty.
    EXPECT_EQ(ops[4].operatorName, QStringLiteral("12.5"));
    EXPECT_EQ(ops[4].quantityPerVisit, 3.0);
    EXPECT_TRUE(ops[4].isElevated());
}

TEST(ReferenceDecoding, ListsNullsAndDuplicates) {
    // A whole document that is null counts as an empty list, just like [], and is not an error.
    EXPECT_TRUE(Category::listFromJson("null").isEmpty());
    EXPECT_TRUE(Category::listFromJson("[]").isEmpty());
    const auto categories = Category::listFromJson(
        R"([{"category_id":"c1","category_name":"Dairy","category_icon":"🥛"},{"category_id":"c2","category_name":"Sweet","category_icon":null},{"category_id":"c3","category_name":"Other"}])");
    ASSERT_EQ(categories.size(), 3);
    EXPECT_EQ(categories[0].categoryIcon, QStringLiteral("🥛"));
    // Null and missing icons both compare equal to an empty text. QString treats null and empty as
    // equal, so this check does not tell the two apart.
    EXPECT_EQ(categories[1].categoryIcon, QString());
    EXPECT_EQ(categories[2].categoryIcon, QString());

    const auto items = ItemWithCategory::listFromJson(
        R"([{"item_id":"i1","name":"Milk","category_id":null,"category_name":null,"unit":"ml"},{"item_id":"i2","name":"Milk","category_id":"c1"}])");
    ASSERT_EQ(items.size(), 2); // both kept; the section decides
    // A null category id becomes an empty text, which is how an item without a category can be
    // recognised after decoding.
    EXPECT_EQ(items[0].categoryId, QString());
    EXPECT_EQ(items[1].categoryId, QStringLiteral("c1"));
}

} // namespace

namespace {

// Both processor kernels of the decoders give the same records for the same answer, and the one
// chosen is the fastest this processor runs unless the portable one is asked for.
TEST(DecoderKernels, BothKernelsGiveTheSameRecordsAndTheChoiceFollowsTheProcessor) {
    // One data object makes all three answers, and each is turned into bytes once, so both kernels
    // read exactly the same input.
    const devserver::SampleData data({7, 1});
    const auto machineJson = QByteArray::fromStdString(data.machineTypeBreakdownJson({2025, 3}));
    const auto operatorJson = QByteArray::fromStdString(data.operatorBreakdownJson({2025, 3}));
    const auto tallyJson = QByteArray::fromStdString(data.monthlyBreakdownJson({2025, 3}));
    // An ASSERT inside this lambda leaves the lambda, not the test, and requires it to return
    // void. Each size is compared before its loop because the indexes run over the first record
    // and are used on the second as well.
    const auto sameMachine = [](const MonthlyMachineBreakdown& a, const MonthlyMachineBreakdown& b) {
        ASSERT_EQ(a.items.size(), b.items.size());
        for (qsizetype i = 0; i < a.items.size(); ++i) {
            EXPECT_EQ(a.items[i].itemName, b.items[i].itemName);
            ASSERT_EQ(a.items[i].machineTypes.size(), b.items[i].machineTypes.size());
            for (qsizetype t = 0; t < a.items[i].machineTypes.size(); ++t) {
                const auto& x = a.items[i].machineTypes[t];
                const auto& y = b.items[i].machineTypes[t];
                EXPECT_EQ(x.machineType, y.machineType);
                ASSERT_EQ(x.weeks.size(), y.weeks.size());
                for (qsizetype w = 0; w < x.weeks.size(); ++w) {
                    EXPECT_EQ(x.weeks[w].quantity, y.weeks[w].quantity);
                    EXPECT_EQ(x.weeks[w].status, y.weeks[w].status);
                    ASSERT_EQ(x.weeks[w].machines.size(), y.weeks[w].machines.size());
                    for (qsizetype m = 0; m < x.weeks[w].machines.size(); ++m)
                        EXPECT_EQ(x.weeks[w].machines[m].serialNumber, y.weeks[w].machines[m].serialNumber);
                }
            }
        }
    };

#if TESSARO_HAS_AVX2_KERNEL
    // Two conditions guard these calls: the kernel must be compiled in, and the processor must
    // support it. Running AVX2 instructions on a processor without them would end the process with
    // an illegal instruction.
    if (platform::json::avx2KernelAvailable()) {
        sameMachine(decoding::baseline::monthlyMachineBreakdown(machineJson),
                    decoding::avx2::monthlyMachineBreakdown(machineJson));
        const auto operatorsBaseline = decoding::baseline::monthlyOperatorBreakdown(operatorJson);
        const auto operatorsAvx2 = decoding::avx2::monthlyOperatorBreakdown(operatorJson);
        ASSERT_EQ(operatorsBaseline.items.size(), operatorsAvx2.items.size());
        EXPECT_EQ(operatorsBaseline.items[0].weeks[0].operators[0].operatorName,
                  operatorsAvx2.items[0].weeks[0].operators[0].operatorName);
        EXPECT_EQ(decoding::baseline::monthlyBreakdown(tallyJson).totals.size(),
                  decoding::avx2::monthlyBreakdown(tallyJson).totals.size());
        // The same error, word for word, from either kernel.
        const QByteArray wrong =
            R"({"year":2025,"month":3,"items":[{"item_name":"Milk","visit_count":3.0}]})";
        // Both texts start empty, so a kernel that accepts the wrong answer without throwing
        // leaves its text empty and fails the comparison below.
        QString baselineError, avx2Error;
        try {
            decoding::baseline::monthlyMachineBreakdown(wrong);
        } catch (const platform::DecodingException& error) {
            baselineError = error.toString();
        }
        try {
            decoding::avx2::monthlyMachineBreakdown(wrong);
        } catch (const platform::DecodingException& error) {
            avx2Error = error.toString();
        }
        // An integer field refuses 3.0 although its value is whole, and the message quotes the
        // number as it was written. The reverse is allowed: a number field accepts an integer.
        EXPECT_EQ(baselineError, QStringLiteral("items[0].visit_count: expected an integer, got 3.0"));
        EXPECT_EQ(avx2Error, baselineError);
    }
#endif

    // An unset variable reads as an empty byte array, so the choice is forced only by the exact
    // word "baseline". The expectation is worked out from the environment, which lets the test
    // pass on processors with and without AVX2.
    const bool forced = qgetenv("TESSARO_JSON_KERNEL") == "baseline";
    const auto expected = !forced && platform::json::avx2KernelAvailable()
                              ? platform::json::JsonKernel::Avx2
                              : platform::json::JsonKernel::Baseline;
    EXPECT_EQ(platform::json::jsonKernel(), expected);
}

} // namespace

namespace {

// Whether two decodes of a machine-type item hold the same.
bool sameItem(const ItemMachineBreakdown& a, const ItemMachineBreakdown& b) {
    // Sizes are compared before elements at every level, so one index is valid in both records.
    // Quantities are compared exactly because both sides are read from the same digits. Fields not
    // named in this function are not compared; a new field has to be added here to be covered.
    if (a.itemName != b.itemName || a.status != b.status || a.machineTypes.size() != b.machineTypes.size())
        return false;
    for (qsizetype t = 0; t < a.machineTypes.size(); ++t) {
        const auto& x = a.machineTypes[t].weeks;
        const auto& y = b.machineTypes[t].weeks;
        if (a.machineTypes[t].machineType != b.machineTypes[t].machineType || x.size() != y.size())
            return false;
        for (qsizetype w = 0; w < x.size(); ++w) {
            if (x[w].week != y[w].week || x[w].machines.size() != y[w].machines.size())
                return false;
            for (qsizetype m = 0; m < x[w].machines.size(); ++m) {
                const MachineDetail& p = x[w].machines[m];
                const MachineDetail& q = y[w].machines[m];
                if (p.serialNumber != q.serialNumber || p.clientName != q.clientName ||
                    p.locationName != q.locationName || p.status != q.status || p.unit != q.unit ||
                    p.quantity != q.quantity || p.days.size() != q.days.size())
                    return false;
                for (qsizetype d = 0; d < p.days.size(); ++d)
                    if (p.days[d].date != q.days[d].date || p.days[d].quantity != q.days[d].quantity ||
                        p.days[d].unit != q.days[d].unit || p.days[d].visitCount != q.days[d].visitCount)
                        return false;
            }
        }
    }
    return true;
}

// A large answer is read in one pass that gives back what it has read of the parser's index as it
// goes: every record is still read whole, and an error at its very end still names its place.
TEST(MachineDecoding, ALargeAnswerReadsWholeToItsLastRecord) {
    const devserver::SampleData data({7, 1});
    const auto small = QByteArray::fromStdString(data.machineTypeBreakdownJson({2025, 3}));
    // The reference is decoded before the limits below are changed, so it does not depend on the
    // reading that this test examines.
    const MonthlyMachineBreakdown expected = MonthlyMachineBreakdown::fromJson(small);
    // Large from 1 MB on for this test, not 32; read in one pass, not in parts.
    const std::size_t split = platform::json::splitDocumentBytes();
    // The first limit makes the answer count as large; the second, at the greatest possible size,
    // keeps it from being divided into parts, so the one-pass reading is what gets measured.
    platform::json::setLargeDocumentBytes(1024 * 1024);
    platform::json::setSplitDocumentBytes(SIZE_MAX);
    // The guard also runs when an ASSERT or FAIL returns early; otherwise the changed limits would
    // leak into later tests of the same process. The split size returns to its saved value, the
    // large size to the 32 MB written here, which has to follow that setting if it changes.
    const auto restore = qScopeGuard([split] {
        platform::json::setLargeDocumentBytes(32 * 1024 * 1024);
        platform::json::setSplitDocumentBytes(split);
    });
    // An empty list would make the remainder by its size, used further down, a division by zero.
    ASSERT_FALSE(expected.items.isEmpty());
    // The small answer's items again and again, past the size where the index is given back.
    const qsizetype itemsAt = small.indexOf("\"items\"");
    const qsizetype open = small.indexOf('[', itemsAt);
    const qsizetype close = small.lastIndexOf(']');
    const QByteArray items = small.mid(open + 1, close - open - 1);
    QByteArray large = small.left(open + 1);
    int copies = 0;
    // The counter is still 0 on the first turn, so no comma comes first; two turns on the example
    // give {"items":[A,B,A,B with the list still open. The loop stops at the first size of 6 MB or
    // more, well past the 1 MB limit.
    while (large.size() < 6 * 1024 * 1024)
        large += (copies++ ? "," : "") + items;
    const QByteArray end = small.mid(close);
    // The count is taken before and after the decode and the two are subtracted, so what earlier
    // decodes released does not help this check pass.
    const std::size_t releasedBefore = platform::json::releasedIndexBytes();
    // The tail is joined only for this call. The list in the buffer stays open so that a broken
    // item can be appended to it afterwards.
    const MonthlyMachineBreakdown month = MonthlyMachineBreakdown::fromJson(large + end);
    EXPECT_GT(platform::json::releasedIndexBytes() - releasedBefore, 1024u * 1024u);
    ASSERT_EQ(month.items.size(), expected.items.size() * copies);
    // Item i must equal item i modulo the small answer's count: with 5 items, item 12 is compared
    // with item 2. The first difference ends the test instead of flooding the output with one
    // message per item.
    for (qsizetype i = 0; i < month.items.size(); ++i) {
        const ItemMachineBreakdown& want = expected.items[i % expected.items.size()];
        if (!sameItem(month.items[i], want))
            FAIL() << "item " << i << " of " << month.items.size() << " differs";
    }

    // The added item closes the list and the root itself, so the saved tail is not used. Its index
    // equals the number of good items before it, which is what the expected path is filled with.
    // Its day has no totals, so the day's own quantity is read and the text "a lot" is refused.
    const QByteArray broken =
        large + R"(,{"item_name":"Milk","machine_types":[{"machine_type":"X","weeks":[)"
                R"({"week":9,"machines":[{"days":[{"date":"2025-03-01","quantity":"a lot"}]}]}]}]}]})";
    try {
        (void)MonthlyMachineBreakdown::fromJson(broken);
        FAIL() << "decoded";
    } catch (const platform::DecodingException& error) {
        EXPECT_EQ(error.toString(),
                  QStringLiteral("items[%1].machine_types[0].weeks[0].machines[0].days[0].quantity: "
                                 "expected a number, got \"a lot\"")
                      .arg(month.items.size()));
    }
}

// Whether two decodes of an operator item hold the same.
bool sameItem(const ItemOperatorBreakdown& a, const ItemOperatorBreakdown& b) {
    // This overload lets the shared comparison below pick the right function by item type. Stats
    // are compared only by presence and a machine's days only by number, so equal results here do
    // not prove those contents equal.
    if (a.itemName != b.itemName || a.status != b.status || a.weeks.size() != b.weeks.size())
        return false;
    for (qsizetype w = 0; w < a.weeks.size(); ++w) {
        const WeekOperatorBreakdown& x = a.weeks[w];
        const WeekOperatorBreakdown& y = b.weeks[w];
        if (x.week != y.week || x.quantity != y.quantity || x.unit != y.unit ||
            x.operators.size() != y.operators.size() || x.stats.has_value() != y.stats.has_value())
            return false;
        for (qsizetype o = 0; o < x.operators.size(); ++o) {
            const OperatorComparison& p = x.operators[o];
            const OperatorComparison& q = y.operators[o];
            if (p.operatorId != q.operatorId || p.operatorName != q.operatorName || p.status != q.status ||
                p.quantityPerVisit != q.quantityPerVisit || p.machines.size() != q.machines.size())
                return false;
            for (qsizetype m = 0; m < p.machines.size(); ++m)
                if (p.machines[m].serialNumber != q.machines[m].serialNumber ||
                    p.machines[m].machineType != q.machines[m].machineType ||
                    p.machines[m].clientName != q.machines[m].clientName ||
                    p.machines[m].days.size() != q.machines[m].days.size())
                    return false;
        }
    }
    return true;
}

// What a decode gives: its items, or its error word for word.
template <typename Month>
std::variant<decltype(Month::items), QString> decodeOrError(const QByteArray& json) {
    // The error is turned into a value so that two outcomes can be compared like two lists. Only
    // decoding errors are caught; any other exception passes through and fails the test.
    try {
        return Month::fromJson(json).items;
    } catch (const platform::DecodingException& error) {
        return error.toString();
    }
}

// The same answer read in one pass and in parts on two threads.
template <typename Month>
std::pair<std::variant<decltype(Month::items), QString>, std::variant<decltype(Month::items), QString>>
bothWays(const QByteArray& json) {
    // The split limit is saved before it is changed and restored on every way out, exceptions
    // included. At SIZE_MAX practically no document is large enough to be divided; at 0 even the
    // tiny answers of the error table are, so the route in parts can be tested without megabytes
    // of input.
    const std::size_t split = platform::json::splitDocumentBytes();
    const auto restore = qScopeGuard([split] { platform::json::setSplitDocumentBytes(split); });
    platform::json::setSplitDocumentBytes(SIZE_MAX);
    auto whole = decodeOrError<Month>(json);
    platform::json::setSplitDocumentBytes(0);
    auto parts = decodeOrError<Month>(json);
    return {std::move(whole), std::move(parts)};
}

template <typename Items>
void expectSameItems(const Items& whole, const Items& parts) {
    // A difference in size leaves only this helper, before the loop could index past the shorter
    // list; the failure is still recorded for the calling test.
    ASSERT_EQ(whole.size(), parts.size());
    for (qsizetype i = 0; i < whole.size(); ++i)
        EXPECT_TRUE(sameItem(whole[i], parts[i])) << "item " << i;
}

// A large answer's items are read in parts on two threads: the same records as one reading, texts
// with escapes included, and the same error, word for word, the one a reading from the start meets first.
TEST(MonthDecoding, AnswerReadInPartsGivesWhatOneReadingGives) {
    const devserver::SampleData data({7, 1});
    QByteArray machines = QByteArray::fromStdString(data.machineTypeBreakdownJson({2025, 3}));
    // Escaped texts in several items, read into the parser's buffer of each part.
    machines.replace("\"client_name\":\"", "\"client_name\":\"Caf\\u00e9 \\\"");
    const auto [machinesWhole, machinesParts] = bothWays<MonthlyMachineBreakdown>(machines);
    // The message after << is evaluated only when the check fails. Taking the error text from a
    // variant that holds items would otherwise throw.
    ASSERT_TRUE(std::holds_alternative<QList<ItemMachineBreakdown>>(machinesWhole))
        << std::get<QString>(machinesWhole).toStdString();
    const auto& read = std::get<QList<ItemMachineBreakdown>>(machinesWhole);
    ASSERT_GT(read.size(), 2);
    EXPECT_TRUE(read.last().machineTypes[0].weeks[0].machines[0].clientName.startsWith(
        QStringLiteral("Caf\u00e9 \"")));
    ASSERT_TRUE(std::holds_alternative<QList<ItemMachineBreakdown>>(machinesParts))
        << std::get<QString>(machinesParts).toStdString();
    expectSameItems(read, std::get<QList<ItemMachineBreakdown>>(machinesParts));

    const auto operators = QByteArray::fromStdString(data.operatorBreakdownJson({2025, 3}));
    const auto [operatorsWhole, operatorsParts] = bothWays<MonthlyOperatorBreakdown>(operators);
    ASSERT_TRUE(std::holds_alternative<QList<ItemOperatorBreakdown>>(operatorsWhole));
    ASSERT_TRUE(std::holds_alternative<QList<ItemOperatorBreakdown>>(operatorsParts));
    expectSameItems(std::get<QList<ItemOperatorBreakdown>>(operatorsWhole),
                    std::get<QList<ItemOperatorBreakdown>>(operatorsParts));

    // Three building blocks for the table: a valid item, one whose count is text, and one whose
    // machine type lacks its required name.
    const QByteArray item = R"({"item_name":"Milk","machine_types":[]})";
    const QByteArray broken = R"({"item_name":"Sugar","visit_count":"many"})";
    const QByteArray alsoBroken = R"({"item_name":"Tea","machine_types":[{"weeks":[]}]})";
    // An empty error means that only agreement between the two readings is checked, which suits
    // broken JSON, where the wording is not fixed here. Elsewhere document order decides: a
    // missing year can be known only once the root has ended, so the bad item at index 1 is
    // reported first, whereas a year sent as text ahead of the items wins over them.
    const struct {
        const char* what;
        QByteArray json;
        QString error;
    } errors[] = {
        {"an item's error before the missing year after the items",
         R"({"month":3,"items":[)" + item + "," + broken + "]}",
         QStringLiteral("items[1].visit_count: expected an integer, got \"many\"")},
        {"the first of two broken items",
         R"({"year":2025,"month":3,"items":[)" + item + "," + alsoBroken + "," + broken + "]}",
         QStringLiteral("items[1].machine_types[0].machine_type: required, missing or null")},
        {"an element that is no object",
         R"({"year":2025,"month":3,"items":[)" + item + R"(,5,)" + broken + "]}",
         QStringLiteral("items[1]: expected an object, got 5")},
        {"the root's error before the items", R"({"year":"2025","month":3,"items":[)" + broken + "]}",
         QStringLiteral("year: expected an integer, got \"2025\"")},
        {"JSON broken after the items", R"({"year":2025,"month":3,"items":[)" + item + R"(],"x":tru})",
         QString()},
        {"JSON broken between the items", R"({"year":2025,"month":3,"items":[)" + item + " " + item + "]}",
         QString()},
    };
    for (const auto& c : errors) {
        const auto [whole, parts] = bothWays<MonthlyMachineBreakdown>(c.json);
        ASSERT_TRUE(std::holds_alternative<QString>(whole)) << c.what;
        ASSERT_TRUE(std::holds_alternative<QString>(parts)) << c.what;
        // The one-pass reading is held to the expected text first; the reading in parts is then
        // held to the one-pass result, even where no text is given.
        if (!c.error.isEmpty()) {
            EXPECT_EQ(std::get<QString>(whole).toStdString(), c.error.toStdString()) << c.what;
        }
        EXPECT_EQ(std::get<QString>(parts).toStdString(), std::get<QString>(whole).toStdString()) << c.what;
    }
}

// Two parts are read at once, each on its own thread, when the processor has two cores: the same
// two threads answer after answer (the allocator's arenas they use hold the room the month before
// left), each calling done after its last part. Readers busy with one answer leave another to its
// caller.
TEST(MonthDecoding, PartsAreReadOnTwoThreadsAtOnce) {
    // The standard lets this call return 0 when the number of cores is unknown, and that case is
    // skipped too.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    // Reads two parts that each wait for the other to come in; nested, if given, runs in part 0.
    const auto readTogether = [](const std::function<void()>& nested = {}) {
        // The mutex guards the counter, the flag and the set of thread ids, which both parts
        // change. The done count is atomic instead, because its callback runs outside that lock.
        std::mutex mutex;
        std::condition_variable bothIn;
        int in = 0;
        bool together = true;
        std::set<std::thread::id> threads;
        std::atomic<int> done = 0;
        platform::json::forEachPart(
            2,
            [&](std::size_t i) {
                // The first part in waits and thereby releases the lock; the second raises the
                // count to 2 and wakes it. If the parts were read one after the other, the first
                // would give up after 10 seconds and set the flag to false, so the test fails
                // instead of hanging. The flag keeps an earlier false.
                std::unique_lock lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++in;
                bothIn.notify_all();
                // Only a part read beside the other sees it come in.
                together =
                    bothIn.wait_for(lock, std::chrono::seconds(10), [&] { return in == 2; }) && together;
                // The lock is released before the nested work. The other part needs it to return
                // from its wait and would otherwise be held up until the nested reading had ended.
                lock.unlock();
                if (i == 0 && nested)
                    nested();
            },
            [&] { ++done; });
        EXPECT_TRUE(together);
        EXPECT_EQ(done.load(), 2);
        return threads;
    };
    const std::set<std::thread::id> first = readTogether();
    EXPECT_EQ(first.size(), 2u);
    // This set is filled without a lock, which rests on the nested reading staying on the one
    // thread that asked for it, as the checks below expect.
    std::set<std::thread::id> inner;
    const std::set<std::thread::id> second = readTogether([&] {
        platform::json::forEachPart(2, [&](std::size_t) { inner.insert(std::this_thread::get_id()); });
    });
    // Sets of ids are compared, so it does not matter which of the two threads took which part; a
    // newly started thread would show up as a difference.
    EXPECT_EQ(second, first);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_TRUE(first.contains(*inner.begin())) << "read by the reader that asked";

    // The lowest failed index's error, once every part has ended.
    std::atomic<int> ended = 0;
    try {
        // Parts 1 and 2 both throw, possibly on different threads and in either order. The caller
        // must still get "part 1", so the error reported does not depend on timing.
        platform::json::forEachPart(4, [&](std::size_t i) {
            ++ended;
            if (i == 1 || i == 2)
                throw std::runtime_error("part " + std::to_string(i));
        });
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 1");
    }
    // Parts are counted on entry, before they throw. Asking for at least two, not four, leaves
    // open whether the remaining parts are still read after a failure.
    EXPECT_GE(ended.load(), 2);
}

} // namespace
