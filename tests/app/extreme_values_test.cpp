/*
 * Builds server answers as JSON text around a handful of limiting figures, decodes them and passes
 * the results through the views, the change texts, the watch list, the CSV writers, the trends,
 * the forecast and the purchase list. One Seen object gathers the texts throughout and searches
 * them once, at the very end. First each figure fills one March in each of three analyses,
 * compared with every figure as the month before; then the figures alternate through two years of
 * months. Forecast values are tested as numbers instead, with std::isfinite.
 */
#include "app/domain/analyses/forecast.h"
#include "app/domain/analyses/month_analyses.h"
#include "app/domain/analyses/purchase_list.h"
#include "app/domain/analyses/trend_series.h"
#include "app/domain/analyses/watch_list.h"
#include "app/domain/services/csv_writer.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/trend_chart.h"
#include "app/presentation/consumption_detail.h"
#include "app/presentation/ingredient_entries.h"
#include "app/presentation/machine_type_detail.h"
#include "app/presentation/month_change.h"
#include "app/presentation/operator_detail.h"
#include "app/presentation/trend_view.h"
#include "app/presentation/watch_view.h"

#include <charconv>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The largest, smallest and strangest figures an answer may hold, each through every function that
// sums, divides or prints them. Run under UndefinedBehaviorSanitizer, an overflow or a NaN
// converted to an integer stops the test; the texts must name no infinity, no NaN and no wrapped
// integer.
struct Extreme {
    // Names the figure in a failure's trace while the first loop runs.
    const char* name;
    double quantity;
    // Written to the JSON without a fraction, since the decoder refuses a visit count such as 4.0.
    qint64 visits;
};
// The first two rows sit exactly on the decoder's bounds, 1e12 for a quantity and 1,000,000,000
// for a visit count either way; a step further would be refused before reaching the code under
// test. The others aim at divisions: 0 / 0 is NaN, 1e12 / 0 is infinite, and 5e-324 /
// 1,000,000,000 is too small for a double and becomes 0.
constexpr Extreme kExtremes[] = {
    {"largest", 1e12, 1'000'000'000},
    {"largest below zero", -1e12, -1'000'000'000},
    {"tiny", 1e-300, 1},
    {"smallest denormal", 5e-324, 1'000'000'000},
    {"nothing", 0.0, 0},
    {"much for no visit", 1e12, 0},
};

// Gives the shortest text that reads back as the same double, so 5e-324 reaches the decoder
// unrounded.
QByteArray number(double value) {
    char buffer[64];
    // std::to_chars writes no terminator, so the length has to come from the end pointer it
    // returns.
    return QByteArray(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
}

// "quantity":…,"unit":…,"visit_count":… of one figure.
QByteArray figures(const Extreme& e, const char* unit) {
    // Returns bare members with neither braces nor outer commas; the caller supplies both, which
    // lets the same figures go into any object.
    return "\"quantity\":" + number(e.quantity) + ",\"unit\":\"" + unit +
           "\",\"visit_count\":" + QByteArray::number(e.visits);
}

// Milk in kg and sugar in g hold the same number, so code that adds units up has to convert one of
// them. Only milk has a day. The compact spelling of the year and the month matters: the two-year
// loop below finds and replaces exactly those bytes.
QByteArray consumptionMonth(const Extreme& e) {
    const QByteArray milk = "{\"item_name\":\"Milk\"," + figures(e, "kg") + "}";
    const QByteArray sugar = "{\"item_name\":\"Sugar\"," + figures(e, "g") + "}";
    return R"({"year":2025,"month":3,"totals":[)" + milk + "," + sugar +
           R"(],"weeks":[{"week":10,"totals":[)" + milk + "," + sugar +
           R"(],"days":[{"date":"2025-03-03","totals":[)" + milk + "]}]}]}";
}

QByteArray machine(const Extreme& e) {
    return R"({"serial_number":"S-1","client_name":"C","location_name":"L",)" + figures(e, "kg") +
           R"(,"status":"critical","days":[{"date":"2025-03-03",)" + figures(e, "kg") + "}]}";
}

// Thresholds, mean, median and deviation all repeat the quantity they stand beside, so a
// difference between them is 0 and a ratio of them is 0 / 0 for the "nothing" row.
QByteArray stats(const Extreme& e) {
    const QByteArray q = number(e.quantity);
    return R"("stats":{"threshold_elevated":)" + q + R"(,"threshold_critical":)" + q +
           R"(,"mean_per_visit":)" + q + R"(,"median_per_visit":)" + q + R"(,"std_dev":)" + q + "}";
}

// One item, one type, one week, one machine and one day: with a single child at each level, the
// same figures are a correct sum all the way up. The type "E" and week 10 are what a selection
// further down asks for.
QByteArray machineTypeMonth(const Extreme& e) {
    const QByteArray week = R"({"week":10,"status":"critical",)" + figures(e, "kg") + "," + stats(e) +
                            R"(,"machines":[)" + machine(e) + "]}";
    return R"({"year":2025,"month":3,"items":[{"item_name":"Milk","status":"critical",)" + figures(e, "kg") +
           R"(,"machine_types":[{"machine_type":"E",)" + figures(e, "kg") + R"(,"weeks":[)" + week + "]}]}]}";
}

// quantity_per_visit takes the quantity itself instead of a quotient, so "much for no visit" still
// states 1e12 per visit. The operator "o1" and week 10 match a selection further down.
QByteArray operatorMonth(const Extreme& e) {
    const QByteArray op = R"({"operator_id":"o1","operator_name":"Ann","status":"critical",)" +
                          figures(e, "kg") + ",\"quantity_per_visit\":" + number(e.quantity) +
                          R"(,"machines":[)" + machine(e) + "]}";
    return R"({"year":2025,"month":3,"items":[{"item_name":"Milk","status":"critical",)" + figures(e, "kg") +
           R"(,"weeks":[{"week":10,"status":"critical",)" + figures(e, "kg") + "," + stats(e) +
           R"(,"operators":[)" + op + "]}]}]}";
}

struct Seen {
    QStringList texts;
    void operator()(const QString& text) { texts.append(text); }
    // Collects the texts of an item's detail, with its grid and drill-down where they are present.
    // A selection that leads to another kind of view adds nothing and is no failure.
    void view(const DetailView& view) {
        const auto* item = std::get_if<ItemDetailView>(&view);
        if (!item)
            return;
        texts << item->name << item->total << item->summary;
        if (item->grid)
            for (const GridRow& row : item->grid->rows)
                for (const GridCell& cell : row.cells)
                    texts << cell.text << cell.toolTip;
        if (const auto& drill = item->drillDown) {
            texts << drill->title << drill->subtitle << drill->explanation;
            for (qsizetype i = 0; i < drill->machineCount; ++i) {
                // Cards are asked for one at a time by index, so reading each of them also runs
                // the code that builds it.
                const MachineCard card = drill->machine(i);
                texts << card.quantity << QString::number(card.visitCount);
            }
        }
    }
    // Nothing says an infinity, a NaN or an integer that wrapped.
    void check() const {
        // A plain substring search that ignores case: a harmless word containing "inf" or "nan"
        // would fail too, so the names in the JSON must avoid those letters. 9223372036854775808
        // is 2^63, the digits of the smallest qint64 without its sign.
        for (const QString& text : texts)
            for (const char* wrong : {"inf", "nan", "∞", "9223372036854775808", "NaN"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(wrong), Qt::CaseInsensitive))
                    << text.toStdString();
    }
};

TEST(ExtremeValues, EverySumPercentageAndTextStaysFinite) {
    Seen seen;
    for (const Extreme& e : kExtremes) {
        SCOPED_TRACE(e.name);
        const MonthData consumption =
            decodeMonth(monthAnalysisInfo(MonthAnalysis::Consumption), consumptionMonth(e), 2025, 3);
        const MonthData byType =
            decodeMonth(monthAnalysisInfo(MonthAnalysis::ByMachineType), machineTypeMonth(e), 2025, 3);
        const MonthData byOperator =
            decodeMonth(monthAnalysisInfo(MonthAnalysis::ByOperator), operatorMonth(e), 2025, 3);

        // The month before is a consumption month whichever analysis the entries come from. Large
        // after tiny is the hard pair: 1e12 divided by 5e-324 exceeds the largest double, about
        // 1.8e308, so a plain ratio would be infinite.
        for (const QList<IngredientEntry>& entries :
             {consumptionEntries(consumption), machineTypeEntries(byType), operatorEntries(byOperator)}) {
            for (const IngredientEntry& entry : entries)
                seen(ingredientSecondLine(entry));
            for (const IngredientGroup& group : groupIngredients(entries, {}, {}))
                seen(QString::number(group.totalGrams));
            // Against every other extreme as the month before.
            for (const Extreme& before : kExtremes) {
                const MonthData previous = decodeMonth(monthAnalysisInfo(MonthAnalysis::Consumption),
                                                       consumptionMonth(before), 2025, 3);
                for (const double change : monthChanges(entries, consumptionEntries(previous)))
                    seen(monthChangeText(change));
            }
        }
        // Each selection goes to all three views, so a view also meets a machine type or an
        // operator its month doesn't hold.
        for (const DetailSelection& selection :
             {DetailSelection{QStringLiteral("Milk"), std::nullopt, std::nullopt},
              DetailSelection{QStringLiteral("Milk"), QStringLiteral("E"), 10},
              DetailSelection{QStringLiteral("Milk"), QStringLiteral("o1"), 10}}) {
            seen.view(consumptionView(std::get<MonthlyBreakdown>(consumption), selection));
            seen.view(machineTypeView(std::get<MonthlyMachineBreakdown>(byType), selection));
            seen.view(operatorView(std::get<MonthlyOperatorBreakdown>(byOperator), selection));
        }
        // Pairs hold pointers because an initializer list copies its elements, and the decoded
        // months needn't be copied.
        for (const auto& [analysis, month] : {std::pair{MonthAnalysis::Consumption, &consumption},
                                              std::pair{MonthAnalysis::ByMachineType, &byType},
                                              std::pair{MonthAnalysis::ByOperator, &byOperator}}) {
            CsvWriter csv;
            monthAnalysisInfo(analysis).writeCsv(*month, csv);
            seen(QString::fromUtf8(csv.take()));
        }
        // The same machine flagged in six months: its quantity above the thresholds summed, its
        // words, its months and days, its CSV.
        const auto flagged =
            std::make_shared<const WatchMonth>(reduceWatchMonth(std::get<MonthlyMachineBreakdown>(byType)));
        QList<WatchRun> runs;
        for (int m = 1; m <= 6; ++m)
            runs.append(WatchRun{2025, m, flagged});
        const QList<WatchEntry> entries = watchList(runs);
        // Six months of one machine must fold into a single entry. ASSERT stops here otherwise, as
        // first() may not be called on an empty list.
        ASSERT_EQ(entries.size(), 1);
        const WatchDetailView detail = watchDetail(entries.first());
        seen(detail.row.reason);
        for (const GridRow& row : detail.table)
            for (const GridCell& cell : row.cells)
                seen(cell.text);
        for (const QList<TrendBar>& bars : {detail.bars, detail.days})
            for (const TrendBar& bar : bars)
                seen(bar.text);
        CsvWriter csv;
        writeWatchList(entries, csv);
        seen(QString::fromUtf8(csv.take()));
    }

    // Two years of months, each extreme after each other: the trends, the forecast and the
    // purchase list.
    QList<TrendsLoader::Month> months;
    for (int i = 0; i < 24; ++i) {
        // A step of 5 through six rows visits them all before repeating: 0, 5, 4, 3, 2, 1, then 0
        // again. Twelve months are two full rounds, so a month and the same month a year later
        // hold the same figure.
        const Extreme& e = kExtremes[(i * 5) % std::size(kExtremes)];
        const int year = 2024 + i / 12;
        const int month = i % 12 + 1;
        // Only the month's own year and number are rewritten; the day inside keeps its date of
        // 2025-03-03.
        QByteArray json = consumptionMonth(e);
        json.replace("\"month\":3", "\"month\":" + QByteArray::number(month))
            .replace("\"year\":2025", "\"year\":" + QByteArray::number(year));
        months.append({year, month,
                       monthState::Content{
                           std::make_shared<const MonthData>(MonthlyBreakdown::fromJson(json)), std::nullopt},
                       nullptr});
    }
    const QList<IngredientTrend> trends = ingredientTrends(months);
    // Without a trend the loop below would check nothing and pass.
    ASSERT_FALSE(trends.isEmpty());
    for (const IngredientTrend& trend : trends) {
        const TrendView view = trendView(trend);
        seen.texts << view.total << view.changes << view.forecast << view.method;
        for (const GridRow& row : view.table)
            for (const GridCell& cell : row.cells)
                seen(cell.text);
        for (const TrendBar& bar : view.bars)
            seen(bar.text);
        TrendChart chart;
        chart.resize(480, 200);
        chart.setBars(view.bars);
        // grab() paints the widget at once without showing it, at the size set above.
        chart.grab(); // painted
        // Forecasts from the first month alone, then the first two, up to the whole series, so
        // different extremes take their turn as the latest month. A stretch that yields no
        // Forecast is passed over.
        for (qsizetype end = 1; end <= trend.months.size(); ++end) {
            const auto forecast = forecastFor(seriesOf(trend).first(end));
            if (const auto* next = std::get_if<Forecast>(&forecast)) {
                EXPECT_TRUE(std::isfinite(next->value));
                EXPECT_TRUE(std::isfinite(next->error.typicalError));
            }
        }
    }
    for (const IngredientEntry& entry : trendEntries(trends))
        seen(ingredientSecondLine(entry));
    CsvWriter csv;
    writePurchaseList(purchaseList(trends, {}), csv);
    seen(QString::fromUtf8(csv.take()));
    // Runs after the loops' traces have ended, so a failure is recognised by the text it prints.
    seen.check();
}

} // namespace
