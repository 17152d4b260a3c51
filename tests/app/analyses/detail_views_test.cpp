#include "app/presentation/consumption_detail.h"
#include "app/presentation/machine_type_detail.h"
#include "app/presentation/operator_detail.h"
#include "tests/support/breakdown_months.h"

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// A grid's meaning in a line per row: the kind (H, B, T), "*" for the chosen row, the marker's
// first letter; then per cell "-" (inert), "o" (a plain filled cell), "e" or "c" (elevated,
// critical), upper case when chosen.
QString meaning(const QList<GridRow>& rows) {
    QStringList lines;
    for (const GridRow& row : rows) {
        QString line = row.kind == GridRowKind::Header   ? QStringLiteral("H")
                       : row.kind == GridRowKind::Totals ? QStringLiteral("T")
                                                         : QStringLiteral("B");
        if (row.chosen)
            line += u'*';
        if (row.marker == u"critical" || row.marker == u"elevated")
            line += row.marker.front();
        line += u':';
        for (qsizetype c = 1; c < row.cells.size(); ++c) {
            const GridCell& cell = row.cells[c];
            QChar mark = !cell.clickable ? u'-' : cell.status.isEmpty() ? u'o' : cell.status.front();
            line += cell.chosen ? mark.toUpper() : mark;
        }
        lines.append(line);
    }
    return lines.join(u' ');
}

const QByteArray kConsumption = R"({"year":2025,"month":3,
  "totals":[{"item_name":"Milk","quantity":1.5,"unit":"kg","visit_count":6}],
  "weeks":[{"week":10,"totals":[{"item_name":"Milk","quantity":1.2,"unit":"kg","visit_count":5}],
            "days":[{"date":"2025-03-03","totals":[{"item_name":"Milk","quantity":300,"unit":"g","visit_count":2}]},
                    {"date":"2025-03-03","totals":[{"item_name":"Milk","quantity":0.9,"unit":"kg","visit_count":3}]}]},
           {"week":11,"totals":[{"item_name":"Milk","quantity":300,"unit":"g","visit_count":1}],
            "days":[{"date":"2025-03-10","totals":[{"item_name":"Milk","quantity":300,"unit":"g","visit_count":1}]}]}]})";

// The three sections' view functions, on the same kinds of choice.
TEST(DetailViews, EachSectionsViewOfAChoice) {
    const MonthlyBreakdown consumption = MonthlyBreakdown::fromJson(kConsumption);
    const MonthlyMachineBreakdown machines = MonthlyMachineBreakdown::fromJson(kMachineTypeMonth);
    const MonthlyOperatorBreakdown operators = MonthlyOperatorBreakdown::fromJson(kOperatorMonth);
    struct Case {
        const char* name;
        std::function<DetailView(const DetailSelection&)> view;
        DetailSelection selection;
        int variant;      // 0 no ingredient, 1 not in the month, 2 an item
        QString headline; // name, total, summary
        QString grid;     // tab-separated, empty without a grid
        QString meaning;
        QString drillDown; // title · subtitle, empty without
    };
    const auto overview = [&](const DetailSelection& s) { return consumptionView(consumption, s); };
    const auto byType = [&](const DetailSelection& s) { return machineTypeView(machines, s); };
    const auto byOperator = [&](const DetailSelection& s) { return operatorView(operators, s); };
    const QString milk = QStringLiteral("Milk");
    const Case cases[] = {
        {"overview, nothing chosen", overview, {}, 0, {}, {}, {}, {}},
        // The later Monday of W10 replaces the first; totals in the month's unit.
        {"overview, an ingredient",
         overview,
         {milk, {}, {}},
         2,
         "Milk | 1.5 kg | 6 visits · avg/vis 0.3 kg",
         "\tW10\tW11\tTotal\tVisits\nMon\t0.9 kg\t300 g\t1.2 kg\t4\nTue\t\t\t\t\nWed\t\t\t\t\nThu\t\t\t\t\n"
         "Fri\t\t\t\t\nSat\t\t\t\t\nSun\t\t\t\t\nTotal\t1.2 kg\t300 g\t1.5 kg\t6\n",
         "H:---- B:---- B:---- B:---- B:---- B:---- B:---- B:---- T:----",
         {}},
        {"overview, a name the month lacks",
         overview,
         {QStringLiteral("Tea"), {}, {}},
         2,
         "Tea | 0 - | 0 visits · avg/vis 0 -",
         "\tW10\tW11\tTotal\tVisits\nMon\t\t\t\t\nTue\t\t\t\t\nWed\t\t\t\t\nThu\t\t\t\t\nFri\t\t\t\t\nSat\t\t"
         "\t\t\n"
         "Sun\t\t\t\t\nTotal\t\t\t0 -\t0\n",
         "H:---- B:---- B:---- B:---- B:---- B:---- B:---- B:---- T:----",
         {}},
        {"by type, a name the month lacks", byType, {QStringLiteral("Tea"), {}, {}}, 1, {}, {}, {}, {}},
        // Weeks merged by number; a critical and an elevated week mark the row critical; a type listed
        // twice shows the cells of its name on both rows.
        {"by type, an ingredient",
         byType,
         {milk, {}, {}},
         2,
         "Milk | 2.5 kg | 9 visits · avg/vis 0.3 kg · 3 types",
         "\tW5\tW6\tW7\tTotal\tVisits\nEspresso Pro\t700 g\t\t800 g\t1.5 kg\t6\nCapsule\t\t600 g\t\t1 kg\t3\n"
         "Capsule\t\t600 g\t\t1 g\t0\nTotal\t700 g\t\t800 g\t2.5 kg\t9\n",
         "H:----- Bc:e-c-- B:-o--- B:-o--- T:-----",
         {}},
        {"by type, a cell chosen",
         byType,
         {milk, QStringLiteral("Espresso Pro"), 7},
         2,
         "Milk | 2.5 kg | 9 visits · avg/vis 0.3 kg · 3 types",
         "\tW5\tW6\tW7\tTotal\tVisits\nEspresso Pro\t700 g\t\t800 g\t1.5 kg\t6\nCapsule\t\t600 g\t\t1 kg\t3\n"
         "Capsule\t\t600 g\t\t1 g\t0\nTotal\t700 g\t\t800 g\t2.5 kg\t9\n",
         "H:----- B*c:e-C-- B:-o--- B:-o--- T:-----",
         "Espresso Pro · W7 | 800 g · 2 mach. · 3 visits"},
        // Operators by name; the server's week totals; grams converted into the item's kilograms; the
        // last record of an operator's week fills the cell and marks the row.
        {"by operator, a cell chosen",
         byOperator,
         {QStringLiteral("Sugar"), QStringLiteral("b2"), 10},
         2,
         "Sugar | 10 kg | 20 visits · avg/vis 0.5 kg · 5 op.",
         "\tW10\tW11\tW12\tW13\tTotal\tVisits\n\t0.2 kg\t\t\t\t0.2 kg\t1\nAna\t500 g\t0.3 kg\t\t\t0.8 kg\t2\n"
         "Ana\t0.3 kg\t\t\t\t0.3 kg\t1\nZed\t1 kg\t\t2 kg\t\t3 kg\t6\nbob\t\t\t\t0.7 kg\t0.7 kg\t1\n"
         "Total\t2 kg\t1 kg\t5 kg\t0.7 kg\t10 kg\t20\n",
         "H:------ B:o----- Bc:ec---- B:o----- B*e:E-o--- B:---o-- T:------",
         "Zoé · W10 | 1 kg · 2 mach. · 2 visits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DetailView view = c.view(c.selection);
        ASSERT_EQ(int(view.index()), c.variant);
        const auto* item = std::get_if<ItemDetailView>(&view);
        if (!item)
            continue;
        EXPECT_EQ(
            QStringList({item->name, item->total, item->summary}).join(QStringLiteral(" | ")).toStdString(),
            c.headline.toStdString());
        ASSERT_TRUE(item->grid.has_value());
        EXPECT_EQ(tabSeparated(item->grid->rows).toStdString(), c.grid.toStdString());
        EXPECT_EQ(meaning(item->grid->rows).toStdString(), c.meaning.toStdString());
        EXPECT_EQ((item->drillDown
                       ? item->drillDown->title + QStringLiteral(" | ") + item->drillDown->subtitle
                       : QString())
                      .toStdString(),
                  c.drillDown.toStdString());
    }
}

// A month without weeks: the headline, and no grid (the panel says there is no data).
TEST(DetailViews, AMonthWithoutWeeksHasNoGrid) {
    const MonthlyBreakdown month = MonthlyBreakdown::fromJson(
        R"({"year":2025,"month":3,"totals":[{"item_name":"Milk","quantity":2,"unit":"kg","visit_count":1}],"weeks":[]})");
    const DetailView view = consumptionView(month, {QStringLiteral("Milk"), {}, {}});
    ASSERT_TRUE(std::holds_alternative<ItemDetailView>(view));
    EXPECT_EQ(std::get<ItemDetailView>(view).total, QStringLiteral("2 kg"));
    EXPECT_FALSE(std::get<ItemDetailView>(view).grid.has_value());
}

} // namespace
