/*
 * Tests an analysis section against a scripted server: its states, the ingredient list, the week
 * grid, the download, month changes, late answers and reference data. A test scripts the answer
 * for a path, opens a section through the Section fixture, waits for a state, then reads widgets
 * by object name or the requests the server received. A later script for the same path must be set
 * before the refresh that is to use it. The interface language belongs to the process, so tests
 * that switch to French set English again.
 */
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/startup.h"
#include "app/interface/widgets/connection_error_widget.h"
#include "app/interface/widgets/week_grid.h"
#include "platform/core/language.h"
#include "platform/widgets/painted_text.h"
#include "tests/support/accessibility_audit.h"
#include "tests/support/analysis_section_fixture.h"
#include "tests/support/app_services.h"
#include "tests/support/fixture_server.h"
#include "tests/support/run_sync.h"
#include "tests/support/wait.h"

#include "app/presentation/ingredient_entries.h"
#include "tests/support/grid_reading.h"
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tessaro;

// The figures disagree on purpose, so a test can tell which one is shown: Milk has 1500 g in the
// month but 700 g in week 10. The days are out of order, one has a quantity of 0 and one a date
// that cannot be read, and Beans has an entry of 0 in week 11.
const QByteArray kTally = R"({"year":2025,"month":3,
  "totals":[{"item_name":"Milk","quantity":1500,"unit":"g","visit_count":12},
            {"item_name":"Beans","quantity":900,"unit":"g","visit_count":4}],
  "weeks":[{"week":10,"totals":[{"item_name":"Milk","quantity":700,"unit":"g","visit_count":5}],
            "days":[{"date":"2025-03-03","totals":[{"item_name":"Milk","quantity":300,"unit":"g","visit_count":2}]},
                    {"date":"2025-03-09","totals":[{"item_name":"Milk","quantity":400,"unit":"g","visit_count":3}]},
                    {"date":"2025-03-04","totals":[{"item_name":"Milk","quantity":0,"unit":"g","visit_count":1}]},
                    {"date":"not a date","totals":[{"item_name":"Milk","quantity":9,"unit":"g","visit_count":1}]}]},
           {"week":11,"totals":[{"item_name":"Beans","quantity":0,"unit":"g","visit_count":0}],"days":[]}]})";

// Follows one load from start to grid. The checks for loading stand directly after open, before
// the event loop runs again, so the answer cannot have come yet.
TEST(AnalysisFrame, LoadingFirstThenBothPanesAndTheChosenIngredientsGrid) {
    Section s;
    s.month("/api/results/monthly-breakdown", 200, kTally);
    s.open(DashboardSection::Consumption);
    EXPECT_TRUE(std::holds_alternative<monthState::Loading>(s.section->state()));
    EXPECT_NE(s.find("sectionLoading"), nullptr);
    EXPECT_FALSE(s.canDownload());
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    EXPECT_TRUE(s.canDownload());
    EXPECT_NE(s.find("selectionPrompt"), nullptr);

    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    ASSERT_NE(panel, nullptr);
    // rowOf gives the row in the shown list, headers included. With no reference data there is one
    // group: its header at row 0, then Beans, then Milk, by name and not in the server's order.
    const int milk = panel->model()->rowOf(QStringLiteral("Milk"));
    ASSERT_GT(milk, 0); // after the "Autres" header strip
    EXPECT_LT(panel->model()->rowOf(QStringLiteral("Beans")), milk);
    // By keyboard: the current row and Enter.
    panel->list()->setFocus();
    panel->list()->setCurrentIndex(panel->model()->index(milk));
    QTest::keyClick(panel->list(), Qt::Key_Return);
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Milk"));
    ASSERT_TRUE(waitUntil([&] { return s.find<QTableView>("weekGridTable") != nullptr; }));
    // The heading uses the month's own total: 1500 g is shown as 1.5 kg, and 1.5 / 12 = 0.125 is
    // rounded to 0.1 kg per visit.
    EXPECT_EQ(s.find<QLabel>("detailTotal")->text(), QStringLiteral("1.5 kg"));
    EXPECT_EQ(s.find<QLabel>("detailSummary")->text(), QStringLiteral("12 visits · avg/vis 0.1 kg"));

    QTableView* grid = s.find<QTableView>("weekGridTable");
    const GridReader reader{grid};
    const auto cell = [&](int row, int column) { return reader.text(row, column); };
    // Rows are laid out as 0 for the week titles, 1 to 7 for Monday to Sunday and 8 for the
    // totals. With two weeks the total is in column 3 and the visits in column 4.
    ASSERT_EQ(reader.columns(), 5); // label, W10, W11, Total, Visits
    // The header and total rows are tinted, the day rows are not.
    const QImage painted = grid->grab().toImage();
    const auto shade = [&](int row) {
        const QRect cell = reader.rect(row, 1);
        // Sampled 3 pixels from the cell's left edge at half its height, to read the background
        // colour.
        return painted.pixelColor(cell.left() + 3, cell.center().y());
    };
    // Row 3 is Wednesday, an ordinary day row without a figure, and serves as the untinted
    // reference for both comparisons.
    EXPECT_NE(shade(0), shade(3));
    EXPECT_NE(shade(8), shade(3));

    EXPECT_EQ(cell(0, 1), QStringLiteral("W10"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("300 g")); // Monday
    EXPECT_EQ(cell(2, 1), QString());               // a quantity of 0 leaves Tuesday empty
    EXPECT_EQ(cell(7, 1), QStringLiteral("400 g")); // the Sunday fills the last day row
    EXPECT_EQ(cell(7, 3), QStringLiteral("400 g"));
    EXPECT_EQ(cell(7, 4), QStringLiteral("3"));
    EXPECT_EQ(cell(8, 1), QStringLiteral("700 g")); // the week's own figure, not the days' sum
    EXPECT_EQ(cell(8, 2), QString());               // no entry for Milk in week 11
    // The grand total adds up the week entries, here 700 g and nothing, and is not the month's
    // 1500 g shown in the heading.
    EXPECT_EQ(cell(8, 3), QStringLiteral("700 g"));
    EXPECT_EQ(cell(8, 4), QStringLiteral("5"));
}

// Uses data in which a week or a visit count is missing, to fix what the grid shows then. The
// language is set before the section opens, so its texts are French from the start.
TEST(AnalysisFrame, OverviewGridEdgesInFrench) {
    Section s;
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    // Sugar is in no week; a Monday with 0 visits; two weeks with the same number, higher first.
    s.month("/api/results/monthly-breakdown", 200, R"({"year":2025,"month":3,
      "totals":[{"item_name":"Sugar","quantity":2,"unit":"kg","visit_count":3},
                {"item_name":"Tea","quantity":5,"unit":"g","visit_count":1}],
      "weeks":[{"week":12,"totals":[],"days":[{"date":"2025-03-17","totals":[{"item_name":"Tea","quantity":5,"unit":"g","visit_count":0}]}]},
               {"week":12,"totals":[],"days":[]}]})");
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    // Sugar has a month total but no entry in any week, so the heading and the grid draw on
    // different data: 2 kg over 3 visits gives 0.7 kg above, and 0 below.
    emit panel->ingredientChosen(QStringLiteral("Sugar"));
    const GridReader reader{s.find<QTableView>("weekGridTable")};
    const auto cell = [&](int row, int column) { return reader.text(row, column); };
    // Two weeks of the same number stay two columns; they are not merged into one.
    EXPECT_EQ(cell(0, 1), QStringLiteral("S12"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("S12"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("Visites"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Lun"));
    EXPECT_EQ(cell(7, 0), QStringLiteral("Dim"));
    EXPECT_EQ(cell(8, 3), QStringLiteral("0 kg")); // the grand total in the month unit, from no week entry
    EXPECT_EQ(cell(8, 4), QStringLiteral("0"));
    EXPECT_EQ(s.find<QLabel>("detailSummary")->text(), QStringLiteral("3 visites · moy/vis 0.7 kg"));

    // The reader made for Sugar is used again, which works because choosing another ingredient
    // fills the same table instead of making a new one.
    emit panel->ingredientChosen(QStringLiteral("Tea"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("5 g")); // the day shows
    EXPECT_EQ(cell(1, 3), QString());             // but with no visit, no row total
    EXPECT_EQ(cell(1, 4), QString());

    // Totals without weeks still count as content: Tea can be chosen, but its detail shows the
    // no-data text in place of the grid.
    s.month("/api/results/monthly-breakdown", 200,
            R"({"year":2025,"month":3,"totals":[{"item_name":"Tea","quantity":5,"unit":"g"}],"weeks":[]})");
    QTest::mouseClick(s.find<QToolButton>("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    // The refresh cleared the choice, so Tea has to be chosen again.
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Tea"));
    EXPECT_TRUE(s.find<QLabel>("detailNoData")->isVisible());
    EXPECT_EQ(s.find<QLabel>("detailNoData")->text(), QStringLiteral("Aucune donnée pour cette période"));
    EXPECT_FALSE(s.find("weekGrid")->isVisible());
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
}

// Space chooses like Enter; two records of one name are both shown as chosen; dots only for an
// anomaly, said in words.
TEST(AnalysisFrame, IngredientListByKeyboardAndItsStatuses) {
    // Has four records under three names, with Milk once critical and once normal, plus a status
    // the application does not know.
    Section s;
    s.month("/api/results/monthly-breakdown-by-machine-type", 200, R"({"year":2025,"month":3,"items":[
      {"item_name":"Milk","status":"critical"},{"item_name":"Beans","status":"elevated"},
      {"item_name":"Milk","status":"normal"},{"item_name":"Sugar","status":"unexpected"}]})");
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    IngredientListModel* model = panel->model();
    const int milk = model->rowOf(QStringLiteral("Milk"));
    panel->list()->setFocus();
    panel->list()->setCurrentIndex(model->index(milk));
    QTest::keyClick(panel->list(), Qt::Key_Space);
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Milk"));
    EXPECT_TRUE(model->isSelected(milk));
    // Selection goes by name, not by row, so one key press marks both records.
    EXPECT_TRUE(model->isSelected(milk + 1)); // the second Milk, right after the first
    EXPECT_FALSE(model->isSelected(model->rowOf(QStringLiteral("Beans"))));
    // Reads what a screen reader would say for the first row of that name. For Milk that is the
    // critical record, listed ahead of the normal one.
    const auto spoken = [&](const char* name) {
        return model->data(model->index(model->rowOf(QLatin1String(name))), Qt::AccessibleTextRole)
            .toString();
    };
    EXPECT_TRUE(spoken("Beans").endsWith(QStringLiteral(", elevated")));
    EXPECT_TRUE(spoken("Milk").endsWith(QStringLiteral(", critical")));
    // An unknown status is left out of the spoken text and not passed on as the raw word.
    EXPECT_FALSE(spoken("Sugar").contains(QStringLiteral("unexpected")));
}

// Calls the functions that build the entries directly, without a server or a window, so the edges
// of counting can be set up by hand.
TEST(AnalysisFrame, TheEndingsOfTheSecondLine) {
    const auto type = [](const char* name, int types) {
        ItemMachineBreakdown item;
        item.itemName = QString::fromLatin1(name);
        item.machineTypes.resize(types);
        return item;
    };
    // Zero and one both take the singular here; the plural starts above one.
    const MonthData machines = MonthlyMachineBreakdown{{type("a", 0), type("b", 1), type("c", 3)}};
    const auto machineEntries = machineTypeEntries(machines);
    EXPECT_EQ(machineEntries[0].ending, QStringLiteral(" · 0 type"));
    EXPECT_EQ(machineEntries[1].ending, QStringLiteral(" · 1 type"));
    EXPECT_EQ(machineEntries[2].ending, QStringLiteral(" · 3 types"));

    ItemOperatorBreakdown item;
    item.itemName = QStringLiteral("Milk");
    const auto op = [](const char* id) {
        OperatorComparison comparison;
        comparison.operatorId = QString::fromLatin1(id);
        return comparison;
    };
    WeekOperatorBreakdown first, second;
    // Operators are counted once over all the weeks: op-1 appears in both and counts once, and the
    // empty id counts as an operator too, so op-1, op-2 and the empty one make 3.
    first.operators = {op("op-1"), op("op-2"), op("")};
    second.operators = {op("op-1"), op("")};
    item.weeks = {first, second};
    const MonthData operators = MonthlyOperatorBreakdown{{item}};
    EXPECT_EQ(operatorEntries(operators)[0].ending, QStringLiteral(" · 3 op."));

    // Without visits the average is given as 0 and not divided, even though the quantity is 4. The
    // missing unit appears as a dash.
    IngredientEntry idle;
    idle.figures.visitCount = 0;
    idle.figures.quantity = 4;
    EXPECT_EQ(ingredientSecondLine(idle), QStringLiteral("0 visits · avg/vis 0 -"));
}

// Made without a year and a month, the section has to pick the month itself. The scripted answer
// is March 2025 whatever is asked, so the proof lies in the query of the requests, not in what is
// shown.
TEST(AnalysisFrame, AStandaloneSectionShowsTheCurrentMonthWithoutAMenu) {
    Section s;
    s.month("/api/results/monthly-breakdown", 200, kTally);
    s.section =
        std::make_unique<AnalysisSection>(DashboardSection::Consumption, std::nullopt, std::nullopt, true);
    s.section->show();
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    EXPECT_FALSE(s.find("showMenuButton")->isVisible());
    const QDate today = QDate::currentDate();
    const QString current = QStringLiteral("/api/results/monthly-breakdown?year=%1&month=%2")
                                .arg(today.year())
                                .arg(today.month());
    QTest::mouseClick(s.find<QToolButton>("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    const auto requests =
        s.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"));
    // One request comes from showing the section and one from the refresh, and both must ask for
    // today's month.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].target, current);
    EXPECT_EQ(requests[1].target, current);
}

// Download: the save dialog, the file of the loaded month, and the outcome said at the bottom.
TEST(AnalysisFrame, DownloadSavesTheLoadedMonthAndSaysSo) {
    Section s;
    s.month("/api/results/monthly-breakdown", 200, kTally);
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("march.csv"));
    QTimer answer;
    // The click below may not return until the dialog is closed, so the answer has to come from a
    // timer that is already running. It looks every 10 ms and takes only a visible dialog, so one
    // already closed is not answered twice.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                // The suggested name carries the section and the loaded month, with the month
                // padded to two digits. The folder in front is cut off, as it depends on the
                // machine.
                EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1),
                          QStringLiteral("consumption_2025-03.csv"));
                dialog->selectFile(path);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
    });
    answer.start(10);
    QTest::mouseClick(s.find<QToolButton>("downloadCsvButton"), Qt::LeftButton);
    // The message is the sign that the export has ended; reading the file earlier could find it
    // missing or partly written.
    ASSERT_TRUE(waitUntil([&] { return s.find<QLabel>("transientMessage") != nullptr; }));
    answer.stop();
    EXPECT_EQ(s.find<QLabel>("transientMessage")->text(), QStringLiteral("Export completed"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith("Category,Item,Week,Quantity,Unit,Visits\r\n")) << csv.left(60).toStdString();
    // The file keeps the server's unit: 1500.0 g, not the 1.5 kg of the screen. The total row is
    // the month's figure.
    EXPECT_TRUE(csv.contains(",Milk,TOTAL,1500.0,g,12\r\n")) << csv.toStdString();
}

// A 404 and a successful answer with empty lists lead to the same state and card. The difference
// is that the second did bring a month, so there is something to export.
TEST(AnalysisFrame, NotFoundAndEmptyMonthsShowNoDataAndDifferOnlyInTheDownload) {
    Section s;
    s.month("/api/results/monthly-breakdown", 404, R"({"error":"no data"})");
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::NoData>());
    EXPECT_NE(s.find("noDataCard"), nullptr);
    EXPECT_EQ(s.find<QLabel>("noDataText")->text(), QStringLiteral("No data for this period"));
    EXPECT_FALSE(s.canDownload());

    s.month("/api/results/monthly-breakdown", 200, R"({"year":2025,"month":3,"totals":[],"weeks":[]})");
    QTest::mouseClick(s.find<QToolButton>("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(s.waitFor<monthState::NoData>());
    EXPECT_TRUE(s.canDownload());
}

// The same status 500 is shown in two ways: the consumption section gives a card with the server's
// text, while the machine-type section gives the connection notice. The path is scripted anew
// before each step that loads.
TEST(AnalysisFrame, AServerErrorIsACardInTheOverviewAndANoticeElsewhereAndRetryReloads) {
    Section s;
    s.month("/api/results/monthly-breakdown", 500, R"({"error":"boom"})");
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    EXPECT_EQ(s.find<QLabel>("loadingErrorTitle")->text(), QStringLiteral("Loading Error"));
    EXPECT_EQ(s.find<QLabel>("loadingErrorText")->text(), QStringLiteral("ApiException: 500 - boom"));
    EXPECT_FALSE(s.canDownload());

    s.month("/api/results/monthly-breakdown-by-machine-type", 500, R"({"error":"boom"})");
    s.open(DashboardSection::ByMachineType);
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    auto* notice = s.find<ConnectionErrorWidget>("connectionError");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->errorType(), ConnectionErrorType::serverUnavailable);

    s.month(
        "/api/results/monthly-breakdown-by-machine-type", 200,
        R"({"year":2025,"month":3,"items":[{"item_name":"Milk","machine_types":[{"machine_type":"A"}]}]})");
    QTest::mouseClick(s.find<QWidget>("retryButton"), Qt::LeftButton);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    const auto requests = s.server.requestsTo(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown-by-machine-type"));
    // Two requests and no more: the one from opening and the one from Retry, which must not change
    // the month.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].target, requests[0].target); // the same month again
}

// Checks the choice directly after each action, before any answer can come, so it must be cleared
// when the load starts and not when it ends.
TEST(AnalysisFrame, AMonthChangeOrRefreshClearsTheSelectionAndOnlyAMonthChangeReloads) {
    Section s;
    s.month("/api/results/monthly-breakdown", 200, kTally);
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    auto* panel = s.find<IngredientPanel>("ingredientPanel");
    emit panel->ingredientChosen(QStringLiteral("Beans"));
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Beans"));

    s.section->setMonth(2025, 3); // the same month: nothing happens
    EXPECT_TRUE(std::holds_alternative<monthState::Content>(s.section->state()));
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Beans"));

    // A filter typed and changes against a month before, in March.
    const int allRows = panel->model()->rowCount();
    // Narrows the list to Beans and marks a change on it, so that there is something of March left
    // over to be removed by the new month.
    panel->filter()->setText(QStringLiteral("bea"));
    panel->setChanges({{QStringLiteral("Beans"), 12.5}});
    ASSERT_LT(panel->model()->rowCount(), allRows);

    // The server answers February with the same body, so the same number of rows is expected
    // afterwards, and a smaller one would mean that the filter was still at work.
    s.section->setMonth(2025, 2);
    EXPECT_FALSE(s.section->selectedItemName().has_value());
    EXPECT_FALSE(panel->isVisible()); // set aside while February loads
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    EXPECT_EQ(s.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"))
                  .last()
                  .target,
              QStringLiteral("/api/results/monthly-breakdown?year=2025&month=2"));
    // The same panes, showing February as new ones would: no filter, no changes of March.
    EXPECT_EQ(s.find<IngredientPanel>("ingredientPanel"), panel);
    // The panel is hidden and shown again, not rebuilt, which is why its filter and changes have
    // to be reset explicitly.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->filter()->text().isEmpty());
    EXPECT_EQ(panel->model()->rowCount(), allRows);
    EXPECT_FALSE(panel->model()->change(panel->model()->rowOf(QStringLiteral("Beans"))).has_value());

    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    QTest::mouseClick(s.find<QToolButton>("refreshButton"), Qt::LeftButton);
    EXPECT_FALSE(s.section->selectedItemName().has_value());
}

// Sets up a race with scripted delays: March answers after 400 ms, the first February at once, the
// second February after 500 ms. An answer that belongs to an earlier load must be dropped when it
// comes.
TEST(AnalysisFrame, OnlyTheLatestLoadIsShownWhenASlowerEarlierAnswerArrivesLater) {
    Section s;
    const QByteArray march =
        R"({"year":2025,"month":3,"totals":[{"item_name":"Beans","quantity":1}],"weeks":[]})";
    const QByteArray february =
        R"({"year":2025,"month":2,"totals":[{"item_name":"Milk","quantity":2}],"weeks":[]})";
    // The answers are handed out in the order in which requests arrive, not by month, so the test
    // has to control that order.
    s.server.scriptSequence(
        QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"),
        {{200, march, "application/json", 400}, {200, february}, {200, february, "application/json", 500}});
    s.open(DashboardSection::Consumption);
    // The first request is on its way when the month changes.
    ASSERT_TRUE(waitUntil([&] {
        return !s.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/results/monthly-breakdown"))
                    .isEmpty();
    }));
    // Changed only once the server has seen the first request; otherwise February could take the
    // slow answer meant for March.
    s.section->setMonth(2025, 2);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    const auto shownNames = [&] {
        // The loaded month is a variant behind a pointer, and a consumption section holds a
        // MonthlyBreakdown in it. std::get throws if the state or the kind of month is another
        // one.
        const auto& month =
            std::get<MonthlyBreakdown>(*std::get<monthState::Content>(s.section->state()).month);
        return month.totals.value(0).itemName;
    };
    EXPECT_EQ(shownNames(), QStringLiteral("Milk"));
    // A refresh answered after the slow March answer would have come: March never shows.
    s.section->_loadData();
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    EXPECT_EQ(shownNames(), QStringLiteral("Milk"));
}

// As a screen reader and a keyboard meet it: the content, the error card and the notice.
TEST(AnalysisFrame, EveryStateReadsInWordsAndIsReachedByTab) {
    Section s;
    for (const char* language : {"en", "fr"}) {
        platform::LanguageSelection::instance().update({QString::fromLatin1(language)});
        s.month("/api/results/monthly-breakdown", 200, kTally);
        s.open(DashboardSection::Consumption);
        QApplication::setActiveWindow(s.section.get());
        ASSERT_TRUE(s.waitFor<monthState::Content>());
        emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
        QStringList findings = auditAccessibility(s.section.get());
        EXPECT_TRUE(findings.isEmpty()) << language << ": " << findings.join(u'\n').toStdString();

        s.month("/api/results/monthly-breakdown", 500, R"({"error":"boom"})");
        s.open(DashboardSection::Consumption);
        QApplication::setActiveWindow(s.section.get());
        ASSERT_TRUE(s.waitFor<monthState::Failed>());
        findings = auditAccessibility(s.section.get());
        EXPECT_TRUE(findings.isEmpty()) << language << ": " << findings.join(u'\n').toStdString();

        s.month("/api/results/monthly-breakdown-by-machine-type", 500, R"({"error":"boom"})");
        s.open(DashboardSection::ByMachineType);
        QApplication::setActiveWindow(s.section.get());
        ASSERT_TRUE(s.waitFor<monthState::Failed>());
        findings = auditAccessibility(s.section.get());
        EXPECT_TRUE(findings.isEmpty()) << language << ": " << findings.join(u'\n').toStdString();
    }
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
}

// A long name in a narrow section, in French: shortened to its room, nothing cut.
TEST(AnalysisFrame, ALongNameInANarrowSectionIsShortenedNotCut) {
    Section s;
    platform::LanguageSelection::instance().update({QStringLiteral("fr")});
    QByteArray tally = kTally;
    // Replaces the name in the totals and in week 11 alike, so the long name still has its week
    // entry and the grid appears. The shared constant is left as it is, because this works on a
    // copy.
    tally.replace("\"Beans\"", "\"Sirop de caramel salé au beurre demi-sel de Bretagne\"");
    s.month("/api/results/monthly-breakdown", 200, tally);
    s.open(DashboardSection::Consumption);
    s.section->resize(550, 560);
    QApplication::setActiveWindow(s.section.get());
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    // The name must match the one put into the answer letter by letter, as ingredients are chosen
    // by name.
    emit s.find<IngredientPanel>("ingredientPanel")
        ->ingredientChosen(QStringLiteral("Sirop de caramel salé au beurre demi-sel de Bretagne"));
    ASSERT_TRUE(waitUntil([&] { return s.find<QTableView>("weekGridTable") != nullptr; }));
    settle();
    const QStringList findings = auditAccessibility(s.section.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    platform::LanguageSelection::instance().update({QStringLiteral("en")});
}

// Nothing listens on port 1, so no HTTP answer exists at all. That is what separates it from the
// status 500, for which the consumption section shows its card instead of the notice.
TEST(AnalysisFrame, ARefusedConnectionShowsTheNoticeInEverySection) {
    Section s(QStringLiteral("http://127.0.0.1:1/api"));
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    EXPECT_NE(s.find("connectionError"), nullptr);
    EXPECT_EQ(s.find<QLabel>("loadingErrorTitle"), nullptr);
    s.open(DashboardSection::ByOperator);
    ASSERT_TRUE(s.waitFor<monthState::Failed>());
    EXPECT_EQ(s.find<ConnectionErrorWidget>("connectionError")->errorType(),
              ConnectionErrorType::serverUnavailable);
}

} // namespace

namespace {

// The groups as the list shows them, each "name: ingredients".
QStringList shownGroups(const Section& s) {
    QStringList groups;
    const auto* panel = s.find<IngredientPanel>("ingredientPanel");
    if (!panel)
        return groups;
    const auto* model = panel->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->entry(row))
            groups.last() += QLatin1Char(' ') + model->entry(row)->itemName;
        else
            groups.append(model->group(row).displayName + QLatin1Char(':'));
    }
    return groups;
}

// Items and categories are applied together or not at all: items whose categories failed would
// each make a group of their own. Refresh asks again for what failed, and when the lists come
// after the month, the list regroups keeping the chosen ingredient.
TEST(AnalysisFrame, ReferenceDataIsBothListsOrNeitherAndRefreshRetriesIt) {
    // In the first part the items arrive and the categories fail, in the second both arrive, but
    // later than the month.
    Section s;
    s.month("/api/results/monthly-breakdown", 200, kTally);
    s.server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/items"),
                    {200, R"([{"item_id":"i1","name":"Milk","category_id":"c-dairy"},
                              {"item_id":"i2","name":"Beans","category_id":"c-coffee"}])"});
    s.server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"),
                    {500, R"({"error":"down"})"});
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    // The month and the two lists are loaded independently, so content on screen does not mean
    // that the categories were asked for yet.
    ASSERT_TRUE(waitUntil([&] {
        return s.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/enums/categories")).size() ==
               1;
    }));
    // The request was seen, but its answer may still be on its way, so the single group has to
    // hold for a while. One look could pass before a wrong regrouping happens.
    EXPECT_TRUE(
        stillHolds([&] { return shownGroups(s) == QStringList{QStringLiteral("Autres: Beans Milk")}; }, 100))
        << shownGroups(s).join(u'|').toStdString();

    // The delay of 500 ms leaves time for the month to be shown and an ingredient to be chosen
    // before the lists are complete.
    s.server.script(QStringLiteral("GET"), QStringLiteral("/api/enums/categories"),
                    {200, R"([{"category_id":"c-dairy","category_name":"Dairy"},
                              {"category_id":"c-coffee","category_name":"Coffee"}])",
                     "application/json", 500});
    QTest::mouseClick(s.find("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    ASSERT_EQ(shownGroups(s).size(), 1) << "the lists are still on their way";
    // Chosen while the list still has one group, so that the regrouping has a choice to keep.
    emit s.find<IngredientPanel>("ingredientPanel")->ingredientChosen(QStringLiteral("Milk"));
    ASSERT_TRUE(waitUntil([&] { return shownGroups(s).size() == 2; }))
        << shownGroups(s).join(u'|').toStdString() << " "
        << s.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/enums/categories")).size();
    // Groups follow their names, Coffee before Dairy, although the server sends Dairy first. The
    // empty group Autres is gone.
    EXPECT_EQ(shownGroups(s), (QStringList{QStringLiteral("Coffee: Beans"), QStringLiteral("Dairy: Milk")}));
    EXPECT_EQ(s.section->selectedItemName(), QStringLiteral("Milk"));
}

} // namespace

namespace {

// A figure wider than its usual box widens the box; the name beside it gives way.
TEST(AnalysisFrame, APaintedFigureIsNeverCut) {
    Section s;
    // Both sides ask for too much room: a name that cannot fit and a figure of nine digits with a
    // decimal, so one has to yield.
    s.month("/api/results/monthly-breakdown", 200, R"({"year":2025,"month":3,"totals":[
        {"item_name":"A very long ingredient name that cannot fit beside its figure","quantity":123456789.5,
         "unit":"ml","visit_count":12}],"weeks":[]})");
    s.open(DashboardSection::Consumption);
    ASSERT_TRUE(s.waitFor<monthState::Content>());
    // Recording covers just the grab that follows, which paints the section at once; take then
    // hands over what was drawn.
    platform::PaintedTextLog::start();
    (void)s.section->grab();
    const QList<platform::PaintedText> painted = platform::PaintedTextLog::take();
    bool figureSeen = false;
    bool nameShortened = false;
    for (const platform::PaintedText& text : painted) {
        // Holds for each recorded text: the width it needs as drawn, after any shortening, is
        // within the room it was given.
        EXPECT_LE(text.needed, text.room) << text.drawn.toStdString();
        figureSeen |= text.figure && text.drawn == QStringLiteral("123456789.5 ml");
        // 0x2026 is the ellipsis character. The full text is used to recognise the name, the drawn
        // one to see that it was shortened.
        nameShortened |= !text.figure && text.full.startsWith(QStringLiteral("A very long")) &&
                         text.drawn.endsWith(QChar(0x2026));
    }
    // The two flags make sure that the figure and the name were painted at all; with nothing
    // recorded the loop would pass without checking anything.
    EXPECT_TRUE(figureSeen);
    EXPECT_TRUE(nameShortened);
}

} // namespace
