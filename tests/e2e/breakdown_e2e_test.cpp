#include "app/interface/features/consumption/analysis_contents.h"
#include "app/interface/features/consumption/ingredient_panel.h"
#include "app/interface/features/consumption/machine_list.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/startup.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "tests/support/app_services.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using tessaro::AnalysisSection;
using tessaro::DashboardSection;

// The resident set of this process, in kilobytes.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The heap in use, in kilobytes, where the sanitizer can tell (freed memory it holds back excluded).
long liveHeapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

// The dashboard against a running tessaro-devserver, over real HTTP, in December 2025.
struct LiveDashboard {
    RunningDevserver server;
    AppServices services;
    std::unique_ptr<tessaro::DashboardScreen> screen;

    explicit LiveDashboard(QStringList serverOptions = {})
        : server(QStringList{QStringLiteral("--api-key"), QStringLiteral("e2e-key")} + serverOptions) {
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("e2e-key")));
        runSync(tessaro::_initializeServices());
        screen = std::make_unique<tessaro::DashboardScreen>([] { return QDate(2025, 12, 14); });
        screen->resize(1280, 800);
        screen->show();
        QApplication::setActiveWindow(screen.get());
    }
    template <typename W = QWidget>
    W* find(const QString& name) const {
        return screen->findChild<W*>(name);
    }
    void click(const QString& name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
    void open(DashboardSection section) const {
        click(QStringLiteral("navItem") + tessaro::sectionKey(section));
    }
    // The section on screen (one that was switched away may wait for its deletion).
    AnalysisSection* section() const {
        for (AnalysisSection* s : screen->findChildren<AnalysisSection*>())
            if (!s->isHidden())
                return s;
        return nullptr;
    }
    bool loaded() const {
        return waitUntil(
            [&] {
                return section() && std::holds_alternative<tessaro::section::Content>(section()->state());
            },
            20000);
    }
    bool settled() const {
        return waitUntil(
            [&] {
                return section() && !std::holds_alternative<tessaro::section::Loading>(section()->state());
            },
            20000);
    }
    template <typename W = QWidget>
    W* inSection(const char* name) const {
        return section()->findChild<W*>(QLatin1String(name));
    }
    // Clicks the first flagged ingredient of the list, as a user would.
    QString chooseFlaggedIngredient() const {
        auto* panel = inSection<tessaro::IngredientPanel>("ingredientPanel");
        auto* list = panel->findChild<QListView*>();
        for (int row = 0; row < panel->model()->rowCount(); ++row) {
            const auto* entry = panel->model()->entry(row);
            if (!entry || entry->status != QStringLiteral("critical"))
                continue;
            const QModelIndex index = panel->model()->index(row);
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            return entry->itemName;
        }
        return {};
    }
    // Memory measured in the same state each time: on the home page, with what was in flight
    // finished or called off and every section that was left deleted.
    void measureAtHome(long& resident, long& heap) const {
        open(DashboardSection::Home);
        waitUntil([] { return false; }, 150);
        resident = residentKb();
        heap = liveHeapKb();
    }
    QTableWidget* grid() const { return inSection<QTableWidget>("weekGridTable"); }
    // The grid's filled cells, in reading order.
    QList<QPoint> filledCells() const {
        QList<QPoint> cells;
        for (int r = 0; r < grid()->rowCount(); ++r)
            for (int c = 0; c < grid()->columnCount(); ++c)
                if (grid()->item(r, c) && (grid()->item(r, c)->flags() & Qt::ItemIsSelectable))
                    cells.append({c, r});
        return cells;
    }
    bool drillDownShown() const { return !inSection("machinesDrillDown")->isHidden(); }
    // The machine count the drill-down's subtitle states ("4.2 kg · 3 mach. · 7 visits").
    int statedMachines() const {
        const QString subtitle = inSection<QLabel>("drillDownSubtitle")->text();
        return subtitle.section(QStringLiteral(" · "), 1, 1).section(QLatin1Char(' '), 0, 0).toInt();
    }
    int listedMachines() const {
        return inSection<tessaro::MachineList>("machineList")->machines()->rowCount();
    }
};

// Opens a breakdown section, picks a flagged ingredient, chooses a cell by mouse and another by
// keyboard, reads the machines, and closes them with Escape.
void driveBreakdown(LiveDashboard& d, DashboardSection which) {
    d.open(which);
    ASSERT_TRUE(d.loaded());
    const QString ingredient = d.chooseFlaggedIngredient();
    ASSERT_FALSE(ingredient.isEmpty());
    EXPECT_EQ(d.section()->selectedItemName(), ingredient);
    ASSERT_NE(d.grid(), nullptr);
    const QList<QPoint> cells = d.filledCells();
    ASSERT_GE(cells.size(), 2);

    const QRect first = d.grid()->visualItemRect(d.grid()->item(cells[0].y(), cells[0].x()));
    QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(d.drillDownShown());
    const QString title = d.inSection<QLabel>("drillDownTitle")->text();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" · W") + d.grid()->item(0, cells[0].x())->text().mid(1)))
        << title.toStdString();
    EXPECT_GT(d.listedMachines(), 0);
    EXPECT_EQ(d.listedMachines(), d.statedMachines());

    // By keyboard: in the grid, the next filled cell, Enter.
    d.grid()->setFocus();
    d.grid()->setCurrentCell(cells[0].y(), cells[0].x());
    QTest::keyClick(d.grid(), Qt::Key_Right);
    EXPECT_EQ(QPoint(d.grid()->currentColumn(), d.grid()->currentRow()), cells[1]);
    QTest::keyClick(d.grid(), Qt::Key_Return);
    ASSERT_TRUE(d.drillDownShown());
    EXPECT_EQ(d.section()->selectedWeek(), d.grid()->item(0, cells[1].x())->text().mid(1).toLongLong());
    EXPECT_EQ(d.listedMachines(), d.statedMachines());

    QTest::keyClick(d.grid(), Qt::Key_Escape);
    EXPECT_FALSE(d.drillDownShown());
    EXPECT_FALSE(d.section()->selectedRowKey().has_value());
}

TEST(BreakdownEndToEnd, MachineTypesAndOperatorsDownToMachinesAgainstTheDevserver) {
    LiveDashboard d({QStringLiteral("--latency-ms"), QStringLiteral("60")});
    {
        SCOPED_TRACE("by machine type");
        driveBreakdown(d, DashboardSection::ByMachineType);
    }
    {
        SCOPED_TRACE("by operator");
        driveBreakdown(d, DashboardSection::ByOperator);
    }

    // Months and sections switched while answers are on their way: the last choice is shown.
    for (int i = 0; i < 6; ++i) {
        d.click(QStringLiteral("previousMonthButton"));
        d.open(i % 2 ? DashboardSection::ByMachineType : DashboardSection::ByOperator);
        QTest::qWait(i * 15);
    }
    d.click(QStringLiteral("nextMonthButton"));
    ASSERT_TRUE(d.loaded());
    EXPECT_EQ(d.find<QLabel>(QStringLiteral("monthText"))->text(), QStringLiteral("July 2025"));
    EXPECT_EQ(d.section()->_selectedYear(), 2025);
    EXPECT_EQ(d.section()->_selectedMonth(), 7);
    EXPECT_NE(dynamic_cast<tessaro::ByMachineTypeContent*>(d.section()), nullptr);
}

// A thousand switches of section and month with answers in flight, then a clean close. Run under
// AddressSanitizer by the test script: a crash, a use after free or a leak fails it; so does
// memory that keeps growing after the first hundred switches.
TEST(BreakdownSoak, AThousandSwitchesWithAnswersInFlight) {
    long afterHundred = 0, heapAfterHundred = 0;
    long afterAll = 0, heapAfterAll = 0;
    int landed = 0;
    {
        LiveDashboard d({QStringLiteral("--latency-ms"), QStringLiteral("15")});
        const DashboardSection sections[] = {DashboardSection::Consumption, DashboardSection::ByMachineType,
                                             DashboardSection::ByOperator};
        QRandomGenerator random(7);
        for (int i = 1; i <= 1000; ++i) {
            if (i % 2)
                d.open(sections[random.bounded(3)]);
            else
                d.click(random.bounded(2) ? QStringLiteral("previousMonthButton")
                                          : QStringLiteral("nextMonthButton"));
            // Every fourth switch waits for its answer to land and be shown; the others leave theirs
            // in flight.
            if (i % 4 == 0)
                d.settled();
            else
                QTest::qWait(int(random.bounded(3)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (d.section() && std::holds_alternative<tessaro::section::Content>(d.section()->state()))
                ++landed;
            if (i == 100) {
                d.measureAtHome(afterHundred, heapAfterHundred);
                d.open(sections[1]);
            }
        }
        ASSERT_TRUE(d.settled()) << "the last choice is still shown";
        d.measureAtHome(afterAll, heapAfterAll);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf(
        "resident after 100 switches: %ld kB, after 1000: %ld kB (%+.1f %%); heap in use %ld kB, %ld kB "
        "(-1: not known here); %d answers shown\n",
        afterHundred, afterAll, 100.0 * double(afterAll - afterHundred) / double(afterHundred),
        heapAfterHundred, heapAfterAll, landed);
    EXPECT_GT(landed, 150) << "answers landed between the switches, not only calls";
    ASSERT_GT(afterHundred, 0);
    EXPECT_LE(afterAll, afterHundred * 11 / 10);
}

} // namespace
