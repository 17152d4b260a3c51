#pragma once

#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/features/dashboard/screens/dashboard_screen.h"
#include "app/interface/startup.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "tests/support/app_services.h"
#include "tests/support/grid_reading.h"
#include "tests/support/run_sync.h"
#include "tests/support/running_devserver.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The resident set of this process, in kilobytes.
inline long residentKb() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The heap in use, in kilobytes, where the sanitizer can tell (freed memory it holds back excluded).
inline long liveHeapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

// The dashboard against a running tessaro-devserver, over real HTTP, on a day the test chooses
// (December 2025 unless told).
struct LiveDashboard {
    RunningDevserver server;
    AppServices services;
    std::unique_ptr<tessaro::DashboardScreen> screen;

    explicit LiveDashboard(QStringList serverOptions = {}, QDate today = QDate(2025, 12, 14))
        : server(QStringList{QStringLiteral("--api-key"), QStringLiteral("e2e-key")} + serverOptions) {
        platform::EnvSettings::set({{QStringLiteral("TESSARO_API_URL"), server.apiUrl()}});
        runSync(services.credentials->write(QStringLiteral("api_key"), QStringLiteral("e2e-key")));
        runSync(tessaro::_initializeServices());
        screen = std::make_unique<tessaro::DashboardScreen>([today] { return today; });
        screen->resize(1280, 800);
        screen->show();
        QApplication::setActiveWindow(screen.get());
    }
    template <typename W = QWidget>
    W* find(const QString& name) const {
        return screen->findChild<W*>(name);
    }
    void click(const QString& name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
    void open(tessaro::DashboardSection section) const {
        click(QStringLiteral("navItem") + tessaro::sectionKey(section));
    }
    // The section on screen (one that was switched away may wait for its deletion).
    tessaro::AnalysisSection* section() const {
        for (tessaro::AnalysisSection* s : screen->findChildren<tessaro::AnalysisSection*>())
            if (!s->isHidden())
                return s;
        return nullptr;
    }
    bool loaded() const {
        return waitUntil(
            [&] {
                return section() && std::holds_alternative<tessaro::monthState::Content>(section()->state());
            },
            20000);
    }
    bool settled() const {
        return waitUntil(
            [&] {
                return section() && !std::holds_alternative<tessaro::monthState::Loading>(section()->state());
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
        open(tessaro::DashboardSection::Home);
        EXPECT_TRUE(waitUntil([&] { return screen->findChildren<tessaro::AnalysisSection*>().isEmpty(); }))
            << "a section left is still there";
        settle();
        resident = residentKb();
        heap = liveHeapKb();
    }
    // Clicks an ingredient of the list by its name.
    void chooseIngredient(const QString& name) const {
        auto* panel = inSection<tessaro::IngredientPanel>("ingredientPanel");
        auto* list = panel->findChild<QListView*>();
        const QModelIndex index = panel->model()->index(panel->model()->rowOf(name));
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    QTableView* grid() const { return inSection<QTableView>("weekGridTable"); }
    GridReader reader() const { return {grid()}; }
    // The grid's cell of a row (by its label) and a week (by its number); invalid when there is none.
    QModelIndex cell(const QString& row, qint64 week) const {
        const QPoint at = reader().find(row, week);
        return at.x() < 0 ? QModelIndex() : reader().at(at.y(), at.x());
    }
    void click(const QModelIndex& cell) const {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
    }
    // The grid's filled cells, in reading order.
    QList<QPoint> filledCells() const {
        QList<QPoint> cells;
        for (int r = 0; r < reader().rows(); ++r)
            for (int c = 0; c < reader().columns(); ++c)
                if (reader().filled(r, c))
                    cells.append({c, r});
        return cells;
    }
    bool drillDownShown() const {
        const QWidget* machines = inSection("machinesDrillDown");
        return machines && !machines->isHidden();
    }
    // The machine count the drill-down's subtitle states ("4.2 kg · 3 mach. · 7 visits").
    int statedMachines() const {
        const QString subtitle = inSection<QLabel>("drillDownSubtitle")->text();
        return subtitle.section(QStringLiteral(" · "), 1, 1).section(QLatin1Char(' '), 0, 0).toInt();
    }
    int listedMachines() const {
        return inSection<tessaro::MachineList>("machineList")->machines()->rowCount();
    }
};
