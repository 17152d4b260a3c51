/*
 * Times one loaded month against what curl and simdjson need for the same bytes, and prints the
 * figures next to their goals. For each kind of month, measure() starts its own server, takes the
 * floors first, then drives one section through loading, filtering, export, offline reading and
 * deletion. The steps build on each other: the loads fill the disk cache that the offline step
 * reads, and the month left in the section is the one exported. The memory figures are differences
 * from the idle window, so background work is waited for before they are taken. Missing a goal
 * only shows in the output; the returned status depends on the offline step alone.
 */
#include "scale_bench.h"

#include "bench_support.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/csv_export_service.h"
#include "app/domain/services/settings.h"
#include "app/interface/features/analyses/analysis_section.h"
#include "app/interface/features/analyses/ingredient_panel.h"
#include "app/interface/features/analyses/loading_notice.h"
#include "platform/core/file_cache.h"
#include "platform/core/off_thread.h"
#include "platform/core/service_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include <malloc.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using tessaro::DashboardSection;

// A failed month counts as not loaded, just as one still loading does.
bool loaded(const tessaro::AnalysisSection& section) {
    return std::holds_alternative<tessaro::monthState::Content>(section.state());
}

// Times are medians in milliseconds, and megabytes are millions of bytes: an answer of 200,000,000
// bytes gives 200. parseMs stays 0 when the downloaded file cannot be read back.
struct Floors {
    double fetchMs = 0, parseMs = 0, megabytes = 0;
    // Kept in memory, as any client that then parses them must: curl into a file in /dev/shm.
    double fetchKeptMs = 0;
};

// curl fetching the answer to /dev/null (the median of three, the server's copy made before), and
// simdjson's DOM parse of the same bytes from memory (the median of three).
Floors floorsOf(quint16 port, const QString& path) {
    // The same year and month as the section opens below, so that both sides handle the same
    // answer.
    const QString url = QStringLiteral("http://127.0.0.1:%1/api%2?year=2025&month=3").arg(port).arg(path);
    // The body goes to the file named, so standard output holds only curl's total time in seconds:
    // "0.250" becomes 250 ms. Output that is not a number, or none at all, gives 0. The wait
    // blocks this thread for up to ten minutes without running its event loop.
    const auto curl = [&](const QString& to) {
        QProcess process;
        process.start(QStringLiteral("curl"),
                      {QStringLiteral("-s"), QStringLiteral("-o"), to, QStringLiteral("-w"),
                       QStringLiteral("%{time_total}"), QStringLiteral("-H"),
                       QStringLiteral("Authorization: Bearer bench"), url});
        process.waitForFinished(600000);
        return process.readAllStandardOutput().toDouble() * 1000.0;
    };
    // Removed with its contents on return, so the answer stays on disk until simdjson has loaded
    // it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("answer.json"));
    curl(file); // the server makes its copy
    Floors floors;
    std::vector<double> fetches;
    for (int i = 0; i < 3; ++i)
        fetches.push_back(curl(QStringLiteral("/dev/null")));
    floors.fetchMs = median(fetches);
    floors.megabytes = double(QFileInfo(file).size()) / 1e6;
    std::vector<double> kept;
    // The port keeps the name apart from that of a bench running beside this one on another port.
    // Each copy is removed before the next fetch, so every fetch fills a new file and none of them
    // goes on occupying memory.
    const QString inMemory = QStringLiteral("/dev/shm/tessaro-scale-bench-%1.json").arg(port);
    for (int i = 0; i < 3; ++i) {
        kept.push_back(curl(inMemory));
        QFile::remove(inMemory);
    }
    floors.fetchKeptMs = median(kept);
    // simdjson reads a little past the end of its input, which the padding of this string allows
    // for. Loading it before the clock starts keeps the file read out of the parse time.
    simdjson::padded_string json;
    if (simdjson::padded_string::load(file.toStdString()).get(json))
        return floors;
    std::vector<double> parses;
    for (int i = 0; i < 3; ++i) {
        // A new parser for each pass, so that each time includes allocating its buffers; a parser
        // used again would already have them.
        simdjson::dom::parser parser;
        QElapsedTimer clock;
        clock.start();
        simdjson::dom::element root;
        if (parser.parse(json).get(root))
            std::printf("FAILED simdjson could not parse the answer\n");
        parses.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    floors.parseMs = median(parses);
    return floors;
}

// For lists copied out of a meter, which can be printed after that meter has started again.
void printEvents(const std::vector<EventMeter::Event>& events) {
    for (const EventMeter::Event& event : events)
        std::printf("      %7.2f ms  %s%s\n", event.ms, qPrintable(event.what),
                    qPrintable(waitingNote(event)));
}

// Types each letter into the field, each key until painted.
std::vector<double> typeTimed(QWidget& window, QLineEdit* field, const QString& text) {
    // The key code is 0, so the field gets the letter from the event's text. sendEvent() returns
    // once the press is handled, and paintNow() then does the layouts and the painting it caused,
    // so one figure covers the whole way from key to screen.
    std::vector<double> keys;
    for (const QChar c : text) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        paintNow(window);
        keys.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return keys;
}

// Returns 0 when the month was kept on disk and shown with the server gone, else 1.
int measure(DashboardSection kind, const char* name, const QString& path, int scale, MeteredApplication& app,
            platform::CredentialStore& credentials, tessaro::Settings& preferences,
            platform::HttpClient& http) {
    Devserver server({QStringLiteral("--scale"), QString::number(scale)});
    // Taken before the client loads anything: the first fetch in there makes the server prepare
    // its copy, so the opening below does not wait for that either.
    const Floors floors = floorsOf(server.port, path);
    // With a fetch of 100 ms and a parse of 60 ms the floor is 160 ms, and the goal printed for
    // Refresh is 240 ms.
    const double floorMs = floors.fetchMs + floors.parseMs;
    std::printf("%s (scale %d): the answer %.1f MB\n", name, scale, floors.megabytes);
    std::printf("  floors: fetched to /dev/null by curl %.0f ms, simdjson DOM parse %.0f ms: together %.0f "
                "ms (goal for Refresh until painted: at most 1.5 x = %.0f ms)\n",
                floors.fetchMs, floors.parseMs, floorMs, 1.5 * floorMs);

    // A new directory, so the cache starts empty and what is read offline later can only come from
    // this run.
    QTemporaryDir cacheDir;
    auto cache = std::make_shared<platform::FileCache>(cacheDir.path(), tessaro::kMonthCacheBytes);
    auto api = client(credentials, preferences, http, server.port, cache);
    QWidget window;
    new QVBoxLayout(&window);
    const double idle = idleWindowMegabytes(window);

    // The first opening, then three Refreshes: until painted, the peak above the idle window, and
    // the interface thread's longest events.
    EventMeter events(app);
    // These two hold the three Refreshes only; phases holds the opening as well, at index 0.
    std::vector<double> refreshes, peaks;
    std::vector<std::array<double, 4>> phases;
    tessaro::AnalysisSection* section = nullptr;
    for (int i = 0; i < 4; ++i) {
        // Each from a quiet start, as the floors are: the month before written to the disk cache
        // and its decode's threads done, as they are a moment after it shows.
        cache->waitForDone();
        platform::asideThreads().waitForDone();
        resetPeakResident();
        events.start(i == 0); // the events of all four kept together
        QElapsedTimer clock;
        clock.start();
        if (i == 0) {
            // Created after the clock has started, so the opening includes building the section's
            // widgets, which a Refresh does not.
            section = new tessaro::AnalysisSection(kind, 2025, 3, true, &window);
            window.layout()->addWidget(section);
        } else {
            // As a click on Refresh does it: inside an event, which the meter times.
            QMetaObject::invokeMethod(
                section, [section] { section->_loadData(); }, Qt::QueuedConnection);
            // The call is only queued, and the section still shows the month before. Without
            // waiting for that state to go, the wait for a loaded month below would end at once
            // and time nothing.
            waitFor([&] { return !loaded(*section); });
        }
        // Where the time goes: the first bytes, the last (the decoding starts), the month shown.
        double firstByteMs = -1, decodingMs = -1;
        // Each mark keeps the time of the first check that saw its phase, so it can be late by the
        // time between two checks. A phase that no check saw stays at -1 and is printed so. The
        // notice is looked up anew each time, since it need not exist at every check.
        waitFor([&] {
            if (const auto* view = section->findChild<tessaro::LoadingNotice*>()) {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (view->progress() && view->progress()->received > 0 && firstByteMs < 0)
                    firstByteMs = now;
                if (view->progress() && view->progress()->decoding && decodingMs < 0)
                    decodingMs = now;
            }
            return loaded(*section);
        });
        const double shownMs = double(clock.nsecsElapsed()) / 1e6;
        paintNow(window, &events);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        phases.push_back({firstByteMs, decodingMs, shownMs, ms});
        // Stopping leaves the events kept so far in the meter, and the next start(false) adds to
        // them. The waits between two loads are thus not metered.
        events.stop();
        const double peak = peakResidentMegabytes() - idle;
        if (i == 0) {
            std::printf(
                "  first opening until painted %.0f ms, peak resident above the idle window %.0f MB\n", ms,
                peak);
            continue;
        }
        refreshes.push_back(ms);
        peaks.push_back(peak);
    }
    // What the month alone holds can be read only once the cache write and the decoding threads
    // are done and their results delivered. malloc_trim() then gives freed heap pages back to the
    // system, which would otherwise still count as resident.
    cache->waitForDone();
    platform::asideThreads().waitForDone();
    settleEvents();
    malloc_trim(0);
    const double held = residentMegabytes() - idle;
    // A median of 200 ms over floors of 160 ms is printed as 1.25 x.
    std::printf(
        "  Refresh until painted: median %.0f ms, max %.0f ms over 3 = %.2f x the floors (goal <= 1.5)\n",
        median(refreshes), *std::max_element(refreshes.begin(), refreshes.end()),
        median(refreshes) / floorMs);
    // curl to /dev/null never touches memory for the bytes; we, like the DOM parse, need them in it.
    std::printf("    against the bytes kept in memory: curl into /dev/shm %.0f ms + the DOM parse = %.0f ms; "
                "Refresh = %.2f x\n",
                floors.fetchKeptMs, floors.fetchKeptMs + floors.parseMs,
                median(refreshes) / (floors.fetchKeptMs + floors.parseMs));
    // The highest of the three Refresh peaks counts, not their median: 500 MB above the idle
    // window for an answer of 200 MB is 2.50 x.
    std::printf(
        "  peak resident above the idle window (%.0f MB): max %.0f MB = %.2f x the answer (goal <= 3); "
        "the month held afterwards %.0f MB\n",
        idle, *std::max_element(peaks.begin(), peaks.end()),
        *std::max_element(peaks.begin(), peaks.end()) / floors.megabytes, held);
    for (std::size_t i = 0; i < phases.size(); ++i)
        std::printf(
            "  %s: first bytes after %.0f ms, all of them (decoding) after %.0f ms, the month applied "
            "after %.0f ms, painted after %.0f ms\n",
            i == 0 ? "opening" : "Refresh", phases[i][0], phases[i][1], phases[i][2], phases[i][3]);
    // A copy, because stop() returns the meter's own list and the start() of the offline step
    // clears it. The list has a first entry, as paintNow() notes at least the repaint it forces.
    const std::vector<EventMeter::Event> loadEvents = events.stop();
    std::printf("  longest interface-thread event over the opening and the Refreshes: %.2f ms (goal <= 16); "
                "the longest:\n",
                loadEvents.front().ms);
    printEvents(loadEvents);

    // Typing in the filter, each key until painted.
    auto* panel = section->findChild<tessaro::IngredientPanel*>();
    const std::vector<double> keys = typeTimed(window, panel->filter(), QStringLiteral("coffee"));
    // Emptied and painted again outside the timings, so that the later steps do not run on a
    // filtered list.
    panel->filter()->clear();
    paintNow(window);
    std::printf(
        "  typing \"coffee\" in the filter, each key until painted: median %.2f ms, max %.2f ms (goal "
        "<= 16)\n",
        median(keys), *std::max_element(keys.begin(), keys.end()));

    // The CSV export, written as it is made: its peak above what was resident before it.
    {
        // A reference into the section's state, good only until that state is replaced; this block
        // ends before the offline Refreshes do so.
        const auto& content = std::get<tessaro::monthState::Content>(section->state());
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("month.csv"));
        // Trimmed first: the export could otherwise fill freed pages that still count as resident,
        // and its peak would look smaller than it is.
        malloc_trim(0);
        resetPeakResident();
        const double before = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        tessaro::CsvExportService::writeFile(file, [&](tessaro::CsvWriter& csv) {
            // The month holds one of several types, and the one found chooses the writer; for any
            // other type no rows are written.
            if (const auto* m = std::get_if<tessaro::MonthlyMachineBreakdown>(content.month.get()))
                tessaro::CsvExportService::writeMachineType(*m, csv);
            else if (const auto* o = std::get_if<tessaro::MonthlyOperatorBreakdown>(content.month.get()))
                tessaro::CsvExportService::writeOperator(*o, csv);
        });
        std::printf("  CSV export: %.1f MB written in %.0f ms, peak resident %.1f MB above before it (the "
                    "month's own: %.0f MB)\n",
                    double(QFileInfo(file).size()) / 1e6, double(clock.nsecsElapsed()) / 1e6,
                    peakResidentMegabytes() - before, held);
    }

    // The month kept on disk, read back with the server gone.
    const qint64 kept = QFileInfo(cacheDir.filePath(tessaro::ApiService::_cacheKey(path, 2025, 3))).size();
    // The last Refresh's month is on disk by now, since the cache was waited for after the loads.
    // Waiting for the process to end makes sure that no Refresh below can still be answered by it.
    server.process.kill();
    server.process.waitForFinished();
    std::vector<double> offline;
    events.start();
    for (int i = 0; i < 3; ++i) {
        bool shown = false;
        QElapsedTimer clock;
        // Any state but loading ends the wait, a failure too, so the loop cannot hang on a month
        // that is not shown; offlineSince() tells the two apart afterwards. The flag starts false
        // for each run, so the month already on screen does not end the wait.
        auto link = QObject::connect(section, &tessaro::AnalysisSection::stateShown, [&] {
            shown = !std::holds_alternative<tessaro::monthState::Loading>(section->state());
        });
        clock.start();
        QMetaObject::invokeMethod(
            section, [section] { section->_loadData(); }, Qt::QueuedConnection);
        waitFor([&] { return shown; });
        paintNow(window, &events);
        offline.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The handler refers to this pass's own flag and must be gone before the flag is.
        QObject::disconnect(link);
    }
    const std::vector<EventMeter::Event> offlineEvents = events.stop();
    const bool shownOffline = section->offlineSince().has_value();
    std::printf("  kept on disk: %.1f MB (the cache's bound %lld MB); read back with the server gone, "
                "Refresh until painted: median %.0f ms; %s; longest interface-thread event %.2f ms:\n",
                double(kept) / 1e6, tessaro::kMonthCacheBytes / (1024 * 1024), median(offline),
                shownOffline ? "shown under the offline banner" : "FAILED not shown",
                offlineEvents.front().ms);
    printEvents(offlineEvents);

    // Leaving the section, as a switch to another does: it goes with the month it holds.
    QPointer<tessaro::AnalysisSection> leaving(section);
    // Starts with an empty list, so the offline events do not count as part of leaving.
    events.start();
    section->hide();
    section->deleteLater();
    // deleteLater() only posts the deletion. The pointer turns null once the section is destroyed,
    // so the destruction happens inside an event that the meter times; section must not be used
    // after this loop.
    while (leaving)
        settleEvents();
    const std::vector<EventMeter::Event> leaveEvents = events.stop();
    std::printf("  leaving the section: longest interface-thread event %.2f ms (goal <= 16)\n",
                leaveEvents.empty() ? 0.0 : leaveEvents.front().ms);
    printEvents(leaveEvents);
    // Drops the registered client before the server and the cache directory go, and before the
    // next measure() registers its own.
    platform::ServiceRegistry::instance().clear();
    // A missing cache file has size 0, so it counts as a failure as well.
    return shownOffline && kept > 0 ? 0 : 1;
}

} // namespace

int scaleBench(int scale, MeteredApplication& app, platform::CredentialStore& credentials,
               tessaro::Settings& preferences, platform::HttpClient& http) {
    // The two months run one after the other, each with its own server and cache. The second runs
    // even if the first fails, and either failure makes the status 1.
    int status = measure(DashboardSection::ByMachineType, "machine types",
                         QStringLiteral("/results/monthly-breakdown-by-machine-type"), scale, app,
                         credentials, preferences, http);
    status |= measure(DashboardSection::ByOperator, "operators",
                      QStringLiteral("/results/monthly-breakdown-by-operator"), scale, app, credentials,
                      preferences, http);
    return status;
}
