#include "app/domain/analyses/watch_loader.h"
#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_writer.h"
#include "app/presentation/watch_view.h"
#include "platform/core/env_file.h"
#include "platform/core/errors.h"
#include "platform/core/json/large_documents.h"
#include "platform/core/language.h"
#include "sample_data.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/scripted_months.h"
#include "tests/support/wait.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// A machine's week as the server writes it, with its days when given.
QString machine(const char* serial, const char* client, double quantity, int visits, const char* status,
                const char* unit = "g", const char* days = "[]") {
    return QStringLiteral(R"({"serial_number":"%1","client_name":"%2","location_name":"Hall","quantity":%3,)"
                          R"("unit":"%4","visit_count":%5,"status":"%6","days":%7})")
        .arg(QLatin1String(serial), QLatin1String(client))
        .arg(quantity)
        .arg(QLatin1String(unit))
        .arg(visits)
        .arg(QLatin1String(status), QLatin1String(days));
}

// A week of a machine type; an elevated threshold of 0 sends no statistics.
QString week(int number, double elevated, const QStringList& machines) {
    const QString stats =
        elevated > 0 ? QStringLiteral(R"(,"stats":{"threshold_elevated":%1,"threshold_critical":%2})")
                           .arg(elevated)
                           .arg(2 * elevated)
                     : QString();
    return QStringLiteral(R"({"week":%1,"unit":"g","machines":[%2]%3})")
        .arg(number)
        .arg(machines.join(u','), stats);
}

// Where the names of items and types stand: first, as the server writes them, or after the lists.
enum class Names { First, Last };

QString type(const char* name, const QStringList& weeks, Names names = Names::First) {
    return (names == Names::First ? QStringLiteral(R"({"machine_type":"%1","weeks":[%2]})")
                                  : QStringLiteral(R"({"weeks":[%2],"machine_type":"%1"})"))
        .arg(QLatin1String(name), weeks.join(u','));
}

QString item(const char* name, const QStringList& types, Names names = Names::First) {
    return (names == Names::First ? QStringLiteral(R"({"item_name":"%1","unit":"g","machine_types":[%2]})")
                                  : QStringLiteral(R"({"machine_types":[%2],"unit":"g","item_name":"%1"})"))
        .arg(QLatin1String(name), types.join(u','));
}

QByteArray answerOf(int year, int month, const QStringList& items) {
    return QStringLiteral(R"({"year":%1,"month":%2,"items":[%3]})")
        .arg(year)
        .arg(month)
        .arg(items.join(u','))
        .toUtf8();
}

MonthlyMachineBreakdown monthOf(int year, int month, const QStringList& items) {
    return MonthlyMachineBreakdown::fromJson(answerOf(year, month, items));
}

// One machine's line in a reduced month, by serial number and ingredient.
const WatchLine* lineOf(const WatchMonth& month, const char* serial, const char* itemName) {
    return month.lineOf(QString::fromUtf8(serial), QString::fromUtf8(itemName));
}

// March of a small fleet, with what a reduction must get right.
QStringList march(Names n = Names::First) {
    return {
        item("Milk",
             {type("Espresso",
                   {week(10, 10,
                         {machine("SN-1", "Café A", 50, 2, "critical"),
                          machine("SN-2", "Café B", 12, 1, "elevated"),
                          machine("", "Café C", 90, 1, "critical")}),
                    week(11, 10,
                         {machine("SN-1", "Café A", 15, 1, "elevated"),
                          machine("SN-3", "Café D", 99, 1, "Critical")}),
                    week(12, 10, {machine("SN-1", "Café A", 5, 1, "normal")}),
                    week(13, 0, {machine("SN-2", "Café B", 5, 1, "elevated")})},
                   n),
              // SN-2 moved to another type and client in its last week, in which it was also
              // elevated under its old type; that week gave no thresholds.
              type("Latte",
                   {week(13, 0,
                         {machine("SN-2", "Bistro E", 40, 1, "critical", "g",
                                  R"([{"date":"2025-03-27","quantity":40}])")})},
                   n)},
             n),
        item("Tea", {type("Espresso", {week(10, 10, {machine("SN-1", "Café A", 30, 1, "normal")})}, n)}, n),
        // Kilograms in a week counted in grams: the threshold converts, the line stays in kilograms.
        item("Sugar",
             {type("Espresso",
                   {week(11, 50,
                         {machine("SN-4", "Café F", 1, 10, "elevated", "kg",
                                  R"([{"date":"2025-03-12","quantity":300,"unit":"g"},)"
                                  R"({"date":"2025-03-11","quantity":0.5},)"
                                  R"({"date":"2025-03-12","quantity":0.4}])")})},
                   n)},
             n)};
}

// A month reduced to the machines it flags: weeks by the machine's own status, the quantity above
// the elevated threshold (per visit, in the week's unit; never below zero in a week; only over
// weeks with thresholds), the latest week's type and client, machines without serial left out.
TEST(WatchMonth, ReducesAMonthToTheMachinesItFlags) {
    const WatchMonth reduced = reduceWatchMonth(monthOf(2025, 3, march()));
    EXPECT_EQ(reduced.year, 2025);
    EXPECT_EQ(reduced.month, 3);
    ASSERT_EQ(reduced.lines.size(), 3)
        << "SN-1 Milk, SN-2 Milk, SN-4 Sugar; not Tea, not a capital Critical, not "
           "the machine without serial number";

    const WatchLine* one = lineOf(reduced, "SN-1", "Milk");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->criticalWeeks, 1);
    EXPECT_EQ(one->elevatedWeeks, 1);
    EXPECT_DOUBLE_EQ(one->quantityAbove, 30.0 + 5.0) << "50 − 10 × 2, 15 − 10 × 1, and 5 − 10 counts as 0";
    EXPECT_TRUE(one->hasThresholds);
    EXPECT_DOUBLE_EQ(one->quantity, 70.0);
    EXPECT_EQ(one->visitCount, 4);
    EXPECT_EQ(reduced.placeOf(*one).machineType, QStringLiteral("Espresso"));

    const WatchLine* two = lineOf(reduced, "SN-2", "Milk");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(reduced.placeOf(*two).machineType, QStringLiteral("Latte")) << "as its last week says";
    EXPECT_EQ(reduced.placeOf(*two).clientName, QStringLiteral("Bistro E"));
    EXPECT_EQ(two->criticalWeeks, 1) << "week 13 counts once, as critical";
    EXPECT_EQ(two->elevatedWeeks, 1);
    EXPECT_DOUBLE_EQ(two->quantityAbove, 2.0) << "only the week with thresholds counts";

    const WatchLine* sugar = lineOf(reduced, "SN-4", "Sugar");
    ASSERT_NE(sugar, nullptr);
    EXPECT_EQ(reduced.placeOf(*sugar).unit, QStringLiteral("kg"));
    EXPECT_DOUBLE_EQ(sugar->quantityAbove, 0.5) << "1000 g − 50 g × 10 visits, in kilograms";
    const std::span<const WatchDay> days = reduced.daysOf(*sugar);
    EXPECT_EQ(QList<WatchDay>(days.begin(), days.end()),
              (QList<WatchDay>{{QDate(2025, 3, 11), 0.5}, {QDate(2025, 3, 12), 0.4}}))
        << "by date, in the line's unit, a date given twice the later one";
}

// Read straight from the answer a week at a time, in one pass or in parts on two threads, a month
// reduces as its decoded records do: in the server's order of keys and with the names after the
// lists (those weeks wait for them); a bad answer fails with the decoder's own words, and an answer
// for another month is refused.
TEST(WatchMonth, ReadFromTheAnswerAWeekAtATimeAsFromItsRecords) {
    const devserver::SampleData sample({7, 1});
    const struct {
        const char* name;
        QByteArray answer;
        int year, month;
    } answers[] = {
        {"the server's order", answerOf(2025, 3, march()), 2025, 3},
        {"names after the lists", answerOf(2025, 3, march(Names::Last)), 2025, 3},
        {"the sample server's month", QByteArray::fromStdString(sample.machineTypeBreakdownJson({2025, 3})),
         2025, 3},
    };
    const std::size_t split = platform::json::splitDocumentBytes();
    const auto restore = qScopeGuard([split] { platform::json::setSplitDocumentBytes(split); });
    for (const auto& [name, answer, year, month] : answers)
        for (const std::size_t splitFrom : {std::size_t(SIZE_MAX), std::size_t(0)}) {
            SCOPED_TRACE(std::string(name) + (splitFrom == 0 ? ", in parts" : ", in one pass"));
            platform::json::setSplitDocumentBytes(splitFrom);
            const WatchMonth expected = reduceWatchMonth(MonthlyMachineBreakdown::fromJson(answer));
            const WatchMonth read = readWatchMonth(answer, year, month);
            ASSERT_FALSE(expected.lines.isEmpty());
            EXPECT_EQ(read.itemCount, expected.itemCount);
            EXPECT_EQ(read.lines, expected.lines);
            EXPECT_EQ(read.days, expected.days);
        }

    // A bad figure in a week, and an ingredient without its name (read apart from its types).
    QByteArray badFigure = answerOf(2025, 3, march());
    badFigure.replace(R"("visit_count":1,"status":"normal")", R"("visit_count":"one","status":"normal")");
    QByteArray unnamed = answerOf(2025, 3, march());
    unnamed.replace(R"("item_name":"Tea",)", "");
    for (const QByteArray& bad : {badFigure, unnamed}) {
        QString decoderSays;
        try {
            MonthlyMachineBreakdown::fromJson(bad);
        } catch (const platform::DecodingException& error) {
            decoderSays = error.text();
        }
        ASSERT_FALSE(decoderSays.isEmpty());
        for (const std::size_t splitFrom : {std::size_t(SIZE_MAX), std::size_t(0)}) {
            platform::json::setSplitDocumentBytes(splitFrom);
            try {
                readWatchMonth(bad, 2025, 3);
                ADD_FAILURE() << "a bad answer read";
            } catch (const platform::DecodingException& error) {
                EXPECT_EQ(error.text(), decoderSays);
            }
        }
    }
    EXPECT_THROW(readWatchMonth(answerOf(2025, 2, march()), 2025, 3), platform::DecodingException);

    // A machine a later month flags too keeps no days here: they are shown for the latest month
    // that flags it.
    const auto april = std::make_shared<const WatchMonth>(readWatchMonth(
        answerOf(2025, 4,
                 {item("Sugar",
                       {type("Espresso", {week(14, 50, {machine("SN-4", "Café F", 1, 10, "elevated")})})})}),
        2025, 4));
    const WatchMonth beforeApril = readWatchMonth(answerOf(2025, 3, march()), 2025, 3, {april});
    EXPECT_EQ(beforeApril.lines.size(), 3);
    EXPECT_TRUE(beforeApril.daysOf(*lineOf(beforeApril, "SN-4", "Sugar")).empty());
    EXPECT_EQ(beforeApril.daysOf(*lineOf(beforeApril, "SN-2", "Milk")).size(), 1u);
}

// Six months taken together: only machines flagged in two months or more, the largest quantity
// above the thresholds first, then the most flagged weeks; gaps stay gaps; the texts are the latest
// month's; a month without thresholds adds its weeks but no quantity.
TEST(WatchList, MachinesFlaggedInTwoMonthsRankedByTheQuantityAboveThresholds) {
    const auto flagged = [](const char* serial, const char* client, double quantity, const char* status,
                            double threshold = 10) {
        return item("Milk", {type("Espresso",
                                  {week(10, threshold, {machine(serial, client, quantity, 1, status)})})});
    };
    const QList<WatchMonth> months{
        reduceWatchMonth(monthOf(
            2024, 10, {flagged("SN-1", "Old client", 30, "critical"), flagged("SN-9", "X", 99, "critical")})),
        reduceWatchMonth(monthOf(2024, 11, {flagged("SN-2", "B", 14, "elevated")})),
        WatchMonth{}, // failed: a gap
        reduceWatchMonth(monthOf(2025, 1, {flagged("SN-1", "New client", 20, "critical", 0)})),
        reduceWatchMonth(
            monthOf(2025, 2, {flagged("SN-2", "B", 12, "elevated"), flagged("SN-3", "C", 11, "elevated")})),
        reduceWatchMonth(monthOf(2025, 3, {flagged("SN-3", "C", 11, "elevated")})),
    };
    QList<WatchRun> runs;
    for (int i = 0; i < months.size(); ++i)
        runs.append(WatchRun{i < 2 ? 2024 : 2025, i < 2 ? 10 + i : i - 2,
                             i == 2 ? nullptr : std::make_shared<const WatchMonth>(months[i])});

    const QList<WatchEntry> entries = watchList(runs);
    QStringList order;
    for (const WatchEntry& entry : entries)
        order.append(entry.serialNumber());
    EXPECT_EQ(order.join(u' ').toStdString(), "SN-1 SN-2 SN-3") << "SN-9 was flagged once only";

    const WatchEntry& one = entries[0];
    EXPECT_EQ(one.flaggedMonths, 2);
    EXPECT_EQ(one.criticalWeeks, 2);
    EXPECT_DOUBLE_EQ(one.quantityAbove, 20.0) << "October's 30 − 10; January gave no thresholds";
    EXPECT_EQ(one.place().clientName, QStringLiteral("New client"));
    ASSERT_EQ(one.monthCount(), 6);
    EXPECT_FALSE(one.month(2).arrived);
    EXPECT_TRUE(one.month(1).arrived);
    EXPECT_EQ(one.month(1).line, nullptr);
    EXPECT_DOUBLE_EQ(entries[1].quantityAbove, 6.0);
    EXPECT_DOUBLE_EQ(entries[2].quantityAbove, 2.0);

    EXPECT_EQ(entriesOfIngredient(entries, QStringLiteral("Tea")).size(), 0);
    EXPECT_EQ(entriesOfIngredient(entries, QStringLiteral("Milk")).size(), 3);
    EXPECT_EQ(entriesOfIngredient(entries, QString()).size(), 3);

    // The file: a record per entry, the months that flag it.
    CsvWriter csv;
    writeWatchList(entries.mid(0, 1), csv);
    EXPECT_EQ(
        csv.take().toStdString(),
        "Serial Number,Item,Machine Type,Client,Location,Unit,Flagged Months,Critical Weeks,Elevated Weeks,"
        "Quantity Above Threshold,Flagged In\r\n"
        "SN-1,Milk,Espresso,New client,Hall,g,2,2,0,20.0,2024-10 2025-01");

    // Said in words, in both languages, numbers never following the language.
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    EXPECT_EQ(watchRow(entries[1]).reason,
              QStringLiteral("élevé 2 semaines sur 2 mois · 6 g au-dessus du seuil"));
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
    const WatchDetailView detail = watchDetail(one);
    EXPECT_EQ(detail.row.reason, QStringLiteral("critical 2 weeks in 2 months · 20 g above the threshold"));
    EXPECT_EQ(detail.row.place, QStringLiteral("Espresso · New client · Hall"));
    ASSERT_EQ(detail.table.size(), 7) << "a header and a row per month";
    EXPECT_EQ(detail.table[3].cells[1].text, QStringLiteral("–")) << "the gap";
    EXPECT_EQ(detail.table[1].cells[1].status, QStringLiteral("critical"));
    EXPECT_EQ(detail.table[4].cells[3].text, QStringLiteral("–")) << "January gave no thresholds";
    EXPECT_TRUE(detail.table[6].chosen) << "the month shown";
    ASSERT_EQ(detail.bars.size(), 6);
    EXPECT_FALSE(detail.bars[2].quantity.has_value());
    EXPECT_EQ(detail.bars[0].quantity, 1.0);
}

const QString kPath = QStringLiteral("/api/results/monthly-breakdown-by-machine-type");

// The loader against a scripted server: every month flags the same machine after a delay.
struct Watch : ScriptedMonths<WatchLoader> {
    explicit Watch(int delayMs)
        : ScriptedMonths(
              kPath,
              QStringLiteral(R"({"year":2025,"month":3,"items":[%1]})")
                  .arg(item("Milk",
                            {type("Espresso", {week(10, 10, {machine("SN-1", "A", 30, 1, "critical")})})}))
                  .toUtf8(),
              delayMs) {}
};

// Four months at a time, the latest first; each kept as its flagged machines, its records let go;
// a new month calls off those still on their way.
TEST(WatchLoader, FourAtATimeReducedAsTheyArriveAndAMonthChangeCallsOffTheRest) {
    Watch t(250);
    t.loader->load(2025, 3);
    ASSERT_TRUE(waitUntil([&] { return t.asked() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return !t.arrivals.isEmpty(); }));
    EXPECT_EQ(t.askedAtFirstArrival, 4) << "a fifth only once one came";
    EXPECT_GE(t.arrivals.first(), WatchLoader::kMonths - 4) << "one of the four latest";

    t.arrivals.clear();
    t.loader->load(2025, 6);
    ASSERT_TRUE(waitUntil([&] { return t.loader->isDone(); }, 20000));
    EXPECT_EQ(t.arrivals.size(), WatchLoader::kMonths) << "one arrival per month of June's load";
    EXPECT_EQ(t.loader->months().first().month, 1);
    EXPECT_EQ(t.loader->months().last().month, 6);
    for (int i = 0; i < WatchLoader::kMonths; ++i) {
        const auto* content = std::get_if<monthState::Content>(&t.loader->months()[i].state);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->month, nullptr) << "the records were let go";
        ASSERT_NE(t.loader->watchMonth(i), nullptr);
        EXPECT_EQ(t.loader->watchMonth(i)->lines.size(), 1);
    }
    const QList<WatchEntry> entries = watchList(t.loader->runs());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].flaggedMonths, 6);
    EXPECT_DOUBLE_EQ(entries[0].quantityAbove, 6 * 20.0);
}

} // namespace
