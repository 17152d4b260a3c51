// Interface timings of the analysis sections, offscreen, against tessaro-devserver (which runs on
// the machine's last core alone):
//   choose      choosing an ingredient until the detail panel has painted (50 choices), the
//               application's own paints alone and with a forced repaint of the whole window after
//   refresh     the longest gap of a 1 ms timer from Refresh until both panes have painted
//   large       a month of 5 000 more ingredients: from the month's state being applied until both
//               panes have painted, and the longest frame while scrolling the ingredient list
//   offline     the devserver stopped, Refresh until the machine-type month kept on disk is shown and
//   painted:
//               the longest gap of a 1 ms timer, and the month applied until painted
//   drill-down  the machine-type section of a month at a large --scale: from the tap on its largest
//               cell (about 5 000 machines at scale 700) until the machines have painted
//   cancel      the machine-type month at a large --scale called off half-way (as Escape does): the
//               resident memory before the load, half-way and once it is called off
//   error-body  a 500 answer of 100 MB of text: opening until the error card has painted, the
//               interface thread's longest events and the resident memory
//   trends      the trends of March 2025: 24 months loaded until painted (the longest gap of a 1 ms
//               timer, and the longest events the interface thread handled meanwhile), then choosing
//               an ingredient until painted
//   watch       the machines to watch of March 2025 at a large --scale: six machine-type months
//               loaded until painted (longest events, peak memory against the largest answer), then
//               choosing a machine until painted (see watch_bench.h)
// Usage: section_bench [SCALE]  (the devserver's --scale for the first two; default 20)
//        section_bench drill-down [SCALE]  (default 700)
//        section_bench trends [SCALE]  (default 20)
//        section_bench cancel [SCALE]  (default 200)
//        section_bench error-body [MEGABYTES]  (default 100: a 500 whose text is that large)
//        section_bench watch [SCALE]  (default 470: months of about 200 MB)
//        section_bench scale [SCALE]  (default 470: answers of about 200 MB; see scale_bench.h, then
//                                      drill-down at the same scale)
#include "bench_support.h"
#include "event_meter.h"
#include "scale_bench.h"
#include "watch_bench.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_notice.h"
#include "app/interface/features/analyses/machine_list.h"
#include "app/interface/features/analyses/trends_section.h"
#include "app/interface/theme/theme_mode.h"
#include "platform/core/background_priority.h"
#include "platform/core/credential_store.h"
#include "platform/core/env_file.h"
#include "platform/core/file_cache.h"
#include "platform/core/freed_memory.h"
#include "platform/core/http_client.h"
#include "platform/core/off_thread.h"
#include "platform/core/preference_store.h"
#include "platform/core/service_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each of 50 choices of an ingredient (in turn): until the application's own layout and paints
// are done (what it posted, delivered as its event loop does), and until a forced repaint of the
// whole window after that (the figure measured before), in milliseconds.
struct Choices {
    std::vector<double> painted, forced;
    void print(const char* what) const {
        std::printf("%s: choosing an ingredient until painted: median %.2f ms, max %.2f ms over 50, the "
                    "first %.2f ms (with a forced repaint of the whole window after: median %.2f ms, max "
                    "%.2f ms)\n",
                    what, median(painted), *std::max_element(painted.begin(), painted.end()), painted.front(),
                    median(forced), *std::max_element(forced.begin(), forced.end()));
    }
};

Choices timeChoices(QWidget& section, QWidget& window) {
    auto* panel = section.findChild<tessaro::IngredientPanel*>();
    QStringList names;
    for (int row = 0; row < panel->model()->rowCount(); ++row)
        if (const auto* entry = panel->model()->entry(row))
            names.append(entry->itemName);
    Choices choices;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer clock;
        clock.start();
        emit panel->ingredientChosen(names[i % names.size()]);
        deliverPosted();
        choices.painted.push_back(double(clock.nsecsElapsed()) / 1e6);
        window.repaint();
        choices.forced.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return choices;
}

// The overview of March 2025 in a shown window of the default size.
tessaro::AnalysisSection* openSection(QWidget& window) {
    window.resize(1280, 800);
    auto* section =
        new tessaro::AnalysisSection(tessaro::DashboardSection::Consumption, 2025, 3, true, &window);
    section->resize(window.size());
    window.show();
    return section;
}

bool loaded(const tessaro::AnalysisSection& section) {
    return std::holds_alternative<tessaro::monthState::Content>(section.state());
}

// The machines of the largest cell of a very large month: from the tap on the cell until the
// drill-down has painted (the cell tapped again closes it between the runs).
int drillDown(int scale, platform::CredentialStore& credentials, tessaro::Settings& preferences,
              platform::HttpClient& http) {
    Devserver server({QStringLiteral("--scale"), QString::number(scale)});
    auto api = client(credentials, preferences, http, server.port);
    QWidget window;
    window.resize(1280, 800);
    auto* section =
        new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 3, true, &window);
    section->resize(window.size());
    window.show();
    waitFor([&] { return loaded(*section); });
    paintNow(window);
    const auto& month = std::get<tessaro::MonthlyMachineBreakdown>(
        *std::get<tessaro::monthState::Content>(section->state()).month);
    // The largest cell of the month, and the smallest cell with machines of the same ingredient.
    struct Cell {
        QString type;
        qint64 week = 0;
        qsizetype machines = 0;
    };
    QString item;
    Cell largest;
    for (const auto& i : month.items)
        for (const auto& t : i.machineTypes)
            for (const auto& w : t.weeks)
                if (w.machines.size() > largest.machines) {
                    item = i.itemName;
                    largest = {t.machineType, w.week, w.machines.size()};
                }
    Cell smallest = largest;
    for (const auto& i : month.items)
        if (i.itemName == item)
            for (const auto& t : i.machineTypes)
                for (const auto& w : t.weeks)
                    if (!w.machines.isEmpty() && w.machines.size() < smallest.machines)
                        smallest = {t.machineType, w.week, w.machines.size()};
    emit section->findChild<tessaro::IngredientPanel*>()->ingredientChosen(item);
    paintNow(window);
    auto* grid = section->findChild<QTableView*>(QStringLiteral("weekGridTable"));
    const auto text = [grid](int r, int c) { return grid->model()->index(r, c).data().toString(); };
    const auto* list = section->findChild<tessaro::MachineList*>();
    // Taps the cell open (timed until painted) and closed again, 30 times.
    const auto centreOf = [&](const Cell& target) {
        QPoint centre;
        for (int r = 1; r < grid->model()->rowCount(); ++r)
            for (int c = 1; c < grid->model()->columnCount(); ++c)
                if (text(r, 0) == target.type && text(0, c).mid(1) == QString::number(target.week))
                    centre = grid->visualRect(grid->model()->index(r, c)).center();
        return centre;
    };
    const auto time = [&](const Cell& target) {
        const QPoint centre = centreOf(target);
        std::vector<double> opens, forced;
        qsizetype made = 0;
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
            deliverPosted();
            opens.push_back(double(clock.nsecsElapsed()) / 1e6);
            window.repaint();
            forced.push_back(double(clock.nsecsElapsed()) / 1e6);
            made = std::max(made, list->machines()->madeCount());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre); // closes
            paintNow(window);
        }
        std::printf(
            "  %lld machines (%s W%lld): median %.2f ms, max %.2f ms, first %.2f ms over 30 (with a "
            "forced repaint of the whole window after: median %.2f ms, max %.2f ms); cards made %lld\n",
            qlonglong(target.machines), qPrintable(target.type), qlonglong(target.week), median(opens),
            *std::max_element(opens.begin(), opens.end()), opens.front(), median(forced),
            *std::max_element(forced.begin(), forced.end()), qlonglong(made));
    };
    std::printf("drill-down (scale %d, %s): from the tap on a cell until its machines have painted\n", scale,
                qPrintable(item));
    time(largest);
    time(smallest);
    printRepaintAlone(window);

    // The print preview with the largest cell open: from the call until the preview has painted.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(largest));
    paintNow(window);
    QElapsedTimer clock;
    clock.start();
    section->_print();
    QPrintPreviewDialog* preview = nullptr;
    waitFor([&] {
        preview = section->findChild<QPrintPreviewDialog*>();
        return preview && preview->isVisible();
    });
    paintNow(*preview);
    const double previewMs = double(clock.nsecsElapsed()) / 1e6;
    const auto* pages = preview->findChild<QPrintPreviewWidget*>();
    std::printf(
        "print preview with the %lld machines open: shown and painted after %.0f ms (goal <= 2000), %d "
        "pages\n",
        qlonglong(largest.machines), previewMs, pages ? pages->pageCount() : -1);
    preview->close();
    return largest.machines > 0 ? 0 : 1;
}

// The machine-type month of a large --scale called off twice: when half of its bytes have come,
// and while it is decoded.
int cancelHalfWay(int scale, platform::CredentialStore& credentials, tessaro::Settings& preferences,
                  platform::HttpClient& http) {
    Devserver server({QStringLiteral("--scale"), QString::number(scale)});
    auto api = client(credentials, preferences, http, server.port);
    // The answer made once by the server first, so that the load measured is the transfer alone.
    finish(api->getMonth(tessaro::MonthAnalysis::ByMachineType, 2025, 3));
    platform::asideThreads().waitForDone();
    malloc_trim(0);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    paintNow(window);
    for (const bool whileDecoding : {false, true}) {
        const double before = residentMegabytes();
        auto* section =
            new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 3, true, &window);
        section->resize(window.size());
        section->show();
        auto* view = section->findChild<tessaro::LoadingNotice*>();
        waitFor([&] {
            const auto& p = view->progress();
            return p && (whileDecoding ? p->decoding : !p->decoding && p->received * 2 >= p->total);
        });
        const double at = residentMegabytes();
        const QString said = tessaro::loadProgressText(*view->progress());
        QElapsedTimer clock;
        clock.start();
        emit view->cancelRequested();
        paintNow(window);
        const double cancelMs = double(clock.nsecsElapsed()) / 1e6;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double after = residentMegabytes();
        platform::asideThreads().waitForDone(); // a decode under way ends, then is dropped
        settleEvents();
        const double settled = residentMegabytes();
        malloc_trim(0);
        const double trimmed = residentMegabytes();
        std::printf(
            "cancel (scale %d, machine types) at \"%s\": resident memory before the load %.1f MB, then %.1f "
            "MB; once called off %.1f MB, after any decode under way %.1f MB, after malloc_trim %.1f "
            "MB; the call until painted %.2f ms\n",
            scale, qPrintable(said), before, at, after, settled, trimmed, cancelMs);
        delete section;
        paintNow(window);
    }
    return 0;
}

// A data server whose error answer holds MEGABYTES of text: from opening the section until its
// error card has painted, the interface thread's longest events (what a click waits for at most)
// and the resident memory against before.
int errorBody(int megabytes, MeteredApplication& app, platform::CredentialStore& credentials,
              tessaro::Settings& preferences, platform::HttpClient& http) {
    Devserver server({QStringLiteral("--fail-status"), QStringLiteral("/api/results/monthly-breakdown=500"),
                      QStringLiteral("--error-body-megabytes"), QString::number(megabytes)});
    auto api = client(credentials, preferences, http, server.port);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    paintNow(window);
    malloc_trim(0);
    const double before = residentMegabytes();
    resetPeakResident();
    EventMeter events(app);
    events.start();
    QElapsedTimer clock;
    clock.start();
    auto* section =
        new tessaro::AnalysisSection(tessaro::DashboardSection::Consumption, 2025, 3, true, &window);
    section->resize(window.size());
    section->show();
    waitFor([&] { return std::holds_alternative<tessaro::monthState::Failed>(section->state()); });
    paintNow(window, &events);
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;
    events.stop();
    const auto* said = section->findChild<QLabel*>(QStringLiteral("loadingErrorText"));
    std::printf("error body of %d MB: opened until the error card painted %.1f ms; its text %lld characters; "
                "resident memory %.1f MB before, peak %.1f MB, after %.1f MB\n",
                megabytes, shownMs, said ? (long long)said->text().size() : -1LL, before,
                peakResidentMegabytes(), residentMegabytes());
    events.print("the longest events of the interface thread meanwhile");
    delete section;
    return said ? 0 : 1;
}

// The trends of March 2025 at a --scale of the seasonal sample: 24 months loaded and painted (the
// longest gap of a 1 ms timer from opening until every month is shown and painted), then choosing
// an ingredient until the detail has painted.
int trends(int scale, MeteredApplication& app, platform::CredentialStore& credentials,
           tessaro::Settings& preferences, platform::HttpClient& http) {
    Devserver server({QStringLiteral("--scale"), QString::number(scale)});
    auto api = client(credentials, preferences, http, server.port);
    QWidget window;
    new QVBoxLayout(&window);
    window.resize(1280, 800);
    window.show();
    paintNow(window); // the window's first paint, made before any section opens in the application
    // The first opening in this process makes its fonts, styles and glyphs for the first time
    // (in the application the home screen has made most of them already); it is told apart.
    std::vector<double> loads, longestEvents;
    std::vector<EventMeter::Event> longest;
    tessaro::TrendsSection* section = nullptr;
    for (int i = 0; i < 6; ++i) {
        delete section;
        StallMeter stall;
        EventMeter events(app);
        stall.start();
        events.start();
        section = new tessaro::TrendsSection(*tessaro::sectionKind(tessaro::DashboardSection::Trends), 2025,
                                             3, true, &window);
        window.layout()->addWidget(section);
        bool shown = false;
        QObject::connect(section, &tessaro::TrendsSection::monthsShown,
                         [&] { shown = section->loader().isDone(); });
        waitFor([&] { return shown; });
        paintNow(window, &events);
        const double gap = stall.stop();
        const auto& run = events.stop();
        if (i == 0) {
            std::printf("trends (scale %d): 24 months loaded and painted, first opening in this process: "
                        "longest gap of a 1 ms timer %.2f ms, longest event %.2f ms (%s)\n",
                        scale, gap, run.front().ms, qPrintable(run.front().what));
            continue;
        }
        loads.push_back(gap);
        longestEvents.push_back(run.front().ms);
        if (longest.empty() || run.front().ms > longest.front().ms)
            longest = run;
    }
    std::printf(
        "trends (scale %d): 24 months loaded and painted, the 5 openings after: longest gap of a 1 ms "
        "timer median %.2f ms, max %.2f ms; longest event median %.2f ms, max %.2f ms\n",
        scale, median(loads), *std::max_element(loads.begin(), loads.end()), median(longestEvents),
        *std::max_element(longestEvents.begin(), longestEvents.end()));
    std::printf("  the longest events of the interface thread in the opening with the longest:\n");
    for (const EventMeter::Event& event : longest)
        std::printf("    %6.2f ms  %s%s\n", event.ms, qPrintable(event.what), qPrintable(waitingNote(event)));
    // Each method's typical error over the sample's ingredients, and how often it was chosen.
    const char* methodNames[] = {"mean of the last 3 months", "same month last year x trend",
                                 "exponential smoothing"};
    for (const tessaro::ForecastMethod method : tessaro::kForecastMethods) {
        double sum = 0.0;
        int tested = 0, chosen = 0;
        for (const tessaro::IngredientTrend& trend : section->trends()) {
            const tessaro::MonthSeries series = tessaro::seriesOf(trend);
            if (const auto error = tessaro::backtest(method, series)) {
                sum += error->typicalError;
                ++tested;
            }
            const auto forecast = tessaro::forecastFor(series);
            chosen += std::holds_alternative<tessaro::Forecast>(forecast) &&
                              std::get<tessaro::Forecast>(forecast).method == method
                          ? 1
                          : 0;
        }
        std::printf("  %s: mean typical error %.1f %% over %d ingredients, chosen for %d\n",
                    methodNames[int(method)], tested ? 100.0 * sum / tested : 0.0, tested, chosen);
    }
    const Choices choices = timeChoices(*section, window);
    printRepaintAlone(window);
    choices.print("trends");
    delete section;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    platform::giveBackFreedMemoryAsItGoes(); // as the program does
    platform::runAsInterface();              // as the program does
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MeteredApplication app(argc, argv);
    const bool drillDownOnly = argc > 1 && qstrcmp(argv[1], "drill-down") == 0;
    const bool trendsOnly = argc > 1 && qstrcmp(argv[1], "trends") == 0;
    const bool cancelOnly = argc > 1 && qstrcmp(argv[1], "cancel") == 0;
    const bool scaleOnly = argc > 1 && qstrcmp(argv[1], "scale") == 0;
    const bool errorBodyOnly = argc > 1 && qstrcmp(argv[1], "error-body") == 0;
    const bool watchOnly = argc > 1 && qstrcmp(argv[1], "watch") == 0;
    const int scale = drillDownOnly            ? (argc > 2 ? std::max(1, atoi(argv[2])) : 700)
                      : trendsOnly             ? (argc > 2 ? std::max(1, atoi(argv[2])) : 20)
                      : cancelOnly             ? (argc > 2 ? std::max(1, atoi(argv[2])) : 200)
                      : scaleOnly || watchOnly ? (argc > 2 ? std::max(1, atoi(argv[2])) : 470)
                                               : (argc > 1 ? std::max(1, atoi(argv[1])) : 20);
    tessaro::ThemeMode theme;
    theme.applyTheme(false);
    QTemporaryDir settings;
    platform::MemoryCredentialStore credentials;
    tessaro::Settings preferences(std::make_shared<platform::PreferenceStore>(
        std::make_unique<QSettings>(settings.filePath(QStringLiteral("p.ini")), QSettings::IniFormat)));
    finish(credentials.write(tessaro::ApiService::kApiKeyKey, QStringLiteral("bench")));
    platform::HttpClient http;
    // Each mode alone, the registered client dropped before the stores it uses go.
    const auto alone = [](int status) {
        platform::ServiceRegistry::instance().clear();
        return status;
    };
    if (watchOnly)
        return alone(watchBench(scale, argc > 3 && qstrcmp(argv[3], "shared") == 0, app, credentials,
                                preferences, http));
    if (scaleOnly) {
        const int status = scaleBench(scale, app, credentials, preferences, http);
        return alone(status | drillDown(scale, credentials, preferences, http));
    }
    if (cancelOnly)
        return alone(cancelHalfWay(scale, credentials, preferences, http));
    if (errorBodyOnly)
        return alone(
            errorBody(argc > 2 ? std::max(1, atoi(argv[2])) : 100, app, credentials, preferences, http));
    if (trendsOnly)
        return alone(trends(scale, app, credentials, preferences, http));
    if (drillDownOnly)
        return alone(drillDown(scale, credentials, preferences, http));

    {
        Devserver server({QStringLiteral("--scale"), QString::number(scale)});
        auto api = client(credentials, preferences, http, server.port);
        QWidget window;
        auto* section = openSection(window);
        waitFor([&] { return loaded(*section); });
        paintNow(window);
        auto* panel = section->findChild<tessaro::IngredientPanel*>();
        const Choices choices = timeChoices(*section, window);
        qsizetype names = 0;
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            names += panel->model()->entry(row) ? 1 : 0;
        printRepaintAlone(window);
        choices.print(qPrintable(QStringLiteral("choose (scale %1, %2 ingredients)").arg(scale).arg(names)));

        // The interface thread's longest stall while a month reloads, and its longest events.
        StallMeter stall;
        EventMeter events(app);
        std::vector<double> stalls;
        for (int i = 0; i < 10; ++i) {
            section->_loadData();
            stall.start();
            events.start(i == 0);
            waitFor([&] { return loaded(*section); });
            paintNow(window, &events);
            stalls.push_back(stall.stop());
            events.stop();
        }
        std::printf(
            "refresh: longest gap of a 1 ms timer until painted: median %.2f ms, max %.2f ms over 10\n",
            median(stalls), *std::max_element(stalls.begin(), stalls.end()));
        events.print("the longest events of the interface thread over the 10");

        // The first paint of a loaded month with the comparison against the month before off and
        // on (the month before loads only after that paint), and the interface thread's longest
        // stall until the comparison is shown.
        auto* compare = section->findChild<QCheckBox*>(QStringLiteral("compareMonthSwitch"));
        // Off and on taken in turn, so that the machine's drift falls on both alike.
        std::vector<double> firstPaints[2], untilCompared[2];
        for (int i = 0; i < 20; ++i) {
            const bool on = i % 2;
            compare->setChecked(on);
            QElapsedTimer clock;
            bool timing = false, compared = false;
            auto shown = QObject::connect(section, &tessaro::AnalysisSection::stateShown, [&] {
                if (loaded(*section)) {
                    clock.start();
                    timing = true;
                }
            });
            auto done = QObject::connect(section, &tessaro::AnalysisSection::comparisonShown,
                                         [&] { compared = true; });
            section->_loadData();
            waitFor([&] { return timing; });
            paintNow(window);
            firstPaints[on].push_back(double(clock.nsecsElapsed()) / 1e6);
            stall.start();
            if (on)
                waitFor([&] { return compared; });
            paintNow(window);
            untilCompared[on].push_back(stall.stop());
            QObject::disconnect(shown);
            QObject::disconnect(done);
        }
        for (const bool on : {false, true})
            std::printf(
                "month comparison %s: month applied until painted: median %.2f ms, max %.2f ms; then the "
                "longest gap of a 1 ms timer until compared and painted: median %.2f ms, max %.2f ms "
                "over 10\n",
                on ? "on " : "off", median(firstPaints[on]),
                *std::max_element(firstPaints[on].begin(), firstPaints[on].end()), median(untilCompared[on]),
                *std::max_element(untilCompared[on].begin(), untilCompared[on].end()));
    }
    {
        // The month kept on disk while the server is down: read and decoded off the interface
        // thread, then shown under the offline banner.
        Devserver server({QStringLiteral("--scale"), QString::number(scale)});
        QTemporaryDir cacheDir;
        auto cache = std::make_shared<platform::FileCache>(cacheDir.path(), tessaro::kMonthCacheBytes);
        auto api = client(credentials, preferences, http, server.port, cache);
        // The machine-type answer, the largest of the three (every machine of every week).
        QWidget window;
        window.resize(1280, 800);
        auto* section =
            new tessaro::AnalysisSection(tessaro::DashboardSection::ByMachineType, 2025, 3, true, &window);
        section->resize(window.size());
        window.show();
        waitFor([&] { return loaded(*section); });
        QElapsedTimer clock;
        StallMeter stall;
        bool shown = false;
        // Any state but loading ends a run, so a failure cannot leave the bench waiting.
        QObject::connect(section, &tessaro::AnalysisSection::stateShown, [&] {
            if (!std::holds_alternative<tessaro::monthState::Loading>(section->state())) {
                clock.start();
                shown = true;
            }
        });
        // The same month from the server and from the disk, 10 refreshes each.
        EventMeter events(app);
        const auto refreshes = [&](const char* what) {
            std::vector<double> stalls, paints;
            for (int i = 0; i < 10; ++i) {
                shown = false;
                section->_loadData();
                stall.start();
                events.start(i == 0);
                waitFor([&] { return shown; });
                paintNow(window, &events);
                paints.push_back(double(clock.nsecsElapsed()) / 1e6);
                stalls.push_back(stall.stop());
                events.stop();
            }
            std::printf(
                "%s (scale %d, machine types, %.1f MB answer): longest gap of a 1 ms timer from Refresh "
                "until painted: median %.2f ms, max %.2f ms; month applied until painted: median %.2f ms, "
                "max %.2f ms over 10\n",
                what, scale,
                double(QFileInfo(cacheDir.filePath(tessaro::ApiService::_cacheKey(
                                     QStringLiteral("/results/monthly-breakdown-by-machine-type"), 2025, 3)))
                           .size()) /
                    1e6,
                median(stalls), *std::max_element(stalls.begin(), stalls.end()), median(paints),
                *std::max_element(paints.begin(), paints.end()));
            events.print("the longest events of the interface thread over the 10");
        };
        refreshes("online ");
        cache->waitForDone();
        server.process.kill();
        server.process.waitForFinished();
        refreshes("offline");
        if (!section->offlineSince()) {
            std::printf("FAILED the kept month was not shown\n");
            return 1;
        }
    }
    {
        Devserver server({QStringLiteral("--ingredients"), QStringLiteral("5000")});
        auto api = client(credentials, preferences, http, server.port);
        QWidget window;
        auto* section = openSection(window);
        std::vector<double> firstPaints;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            bool timing = false;
            auto link = QObject::connect(section, &tessaro::AnalysisSection::stateShown, [&] {
                if (loaded(*section)) {
                    clock.start();
                    timing = true;
                }
            });
            if (i > 0)
                section->_loadData();
            waitFor([&] { return timing; });
            paintNow(window);
            firstPaints.push_back(double(clock.nsecsElapsed()) / 1e6);
            QObject::disconnect(link);
        }
        auto* panel = section->findChild<tessaro::IngredientPanel*>();
        QScrollBar* bar = panel->list()->verticalScrollBar();
        double longestFrame = 0;
        for (int value = 0; value <= bar->maximum(); value += 120) {
            QElapsedTimer clock;
            clock.start();
            bar->setValue(value);
            paintNow(window);
            longestFrame = std::max(longestFrame, double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("large (%d rows): month applied until painted: median %.2f ms, max %.2f ms over 5; "
                    "longest scrolling frame %.2f ms\n",
                    panel->model()->rowCount(), median(firstPaints),
                    *std::max_element(firstPaints.begin(), firstPaints.end()), longestFrame);
    }
    platform::ServiceRegistry::instance().clear();
    return 0;
}
