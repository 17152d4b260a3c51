/*
 * Times two interactions with one section widget against a local server and prints the figures.
 * Three openings each start from a trimmed heap, and each gives a load time, a peak above the idle
 * window and a list of events. The section of the third opening then stays alive for the measure
 * of held memory and for choosing rows one by one. The order matters: the idle figure comes before
 * any section exists, because peaks and held memory are differences from it.
 */
#include "watch_bench.h"

#include "bench_support.h"
#include "event_meter.h"

#include "app/domain/services/api_service.h"
#include "app/interface/features/analyses/section_kinds.h"
#include "app/interface/features/analyses/watch_section.h"
#include "platform/core/file_cache.h"
#include "platform/core/off_thread.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The size of each month's answer, fetched by curl to /dev/null (the server makes its copy then).
double largestAnswerMegabytes(quint16 port) {
    // The largest of six sizes, each fetched in turn. curl is a process of its own, so the bodies
    // don't enter this process's resident memory. Output that is no number converts to 0 and
    // leaves the maximum as it was.
    double largest = 0.0;
    for (const auto& [year, month] :
         {std::pair{2024, 10}, {2024, 11}, {2024, 12}, {2025, 1}, {2025, 2}, {2025, 3}}) {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    QStringLiteral("-w"), QStringLiteral("%{size_download}"), QStringLiteral("-H"),
                    QStringLiteral("Authorization: Bearer bench"),
                    QStringLiteral(
                        "http://127.0.0.1:%1/api/results/monthly-breakdown-by-machine-type?year=%2&month=%3")
                        .arg(port)
                        .arg(year)
                        .arg(month)});
        // Up to ten minutes for each month, since Qt's default of 30 seconds could end the wait
        // early.
        curl.waitForFinished(600000);
        // curl writes the byte count alone, so 200000000 becomes 200.0 decimal megabytes.
        largest = std::max(largest, curl.readAllStandardOutput().toDouble() / 1e6);
    }
    return largest;
}

} // namespace

// Returns 0 when at least one machine could be chosen, otherwise 1. The goals in the printed lines
// don't affect the result.
int watchBench(int scale, bool shared, MeteredApplication& app, platform::CredentialStore& credentials,
               tessaro::Settings& preferences, platform::HttpClient& http) {
    Devserver server({QStringLiteral("--scale"), QString::number(scale)});
    // Held in an optional so that, once made, it lasts until the function returns rather than just
    // for the branch.
    std::optional<ServerCoreApart> apart;
    if (!shared)
        apart.emplace();
    // Months are kept on this computer as they come, as the program keeps them.
    QTemporaryDir cacheDir;
    auto cache = std::make_shared<platform::FileCache>(cacheDir.path(), tessaro::kMonthCacheBytes);
    auto api = client(credentials, preferences, http, server.port, cache);
    const double largest = largestAnswerMegabytes(server.port);
    QWidget window;
    new QVBoxLayout(&window);
    const double idle = idleWindowMegabytes(window);

    std::vector<double> loads, peaks, longestEvents;
    std::vector<EventMeter::Event> longest;
    tessaro::WatchSection* section = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Deleting null is harmless in the first pass. Later the old section must go first, then
        // its background work and pending events, so that malloc_trim can give the freed pages
        // back before the peak is reset. Otherwise the new peak would start from the previous
        // opening's memory.
        delete section;
        platform::asideThreads().waitForDone();
        settleEvents();
        malloc_trim(0);
        resetPeakResident();
        EventMeter events(app);
        events.start();
        QElapsedTimer clock;
        clock.start();
        section = new tessaro::WatchSection(*tessaro::sectionKind(tessaro::DashboardSection::Watch), 2025, 3,
                                            true, &window);
        window.layout()->addWidget(section);
        bool shown = false;
        // The signal alone isn't enough: each emission evaluates both conditions again, so one
        // that comes while months are still loading leaves the wait running.
        QObject::connect(section, &tessaro::WatchSection::entriesShown,
                         [&] { shown = section->loader().isDone() && section->entriesCurrent(); });
        waitFor([&] { return shown; });
        paintNow(window, &events);
        loads.push_back(double(clock.nsecsElapsed()) / 1e6);
        peaks.push_back(peakResidentMegabytes() - idle);
        // The front event is taken as the longest. The whole list is copied when it beats the
        // earlier openings, because this meter ends with the iteration.
        const auto& run = events.stop();
        longestEvents.push_back(run.front().ms);
        if (longest.empty() || run.front().ms > longest.front().ms)
            longest = run;
        std::printf(
            "  opening %d: six months loaded until painted %.0f ms, peak resident above the idle "
            "window %.0f MB = %.2f x the largest answer, longest event %.2f ms; %lld machines listed\n",
            i + 1, loads.back(), peaks.back(), peaks.back() / largest, run.front().ms,
            (long long)section->entries().size());
    }
    // What stays once the months are in: the section's entries and the months' flagged lines.
    // The last answer is written to the cache first (as the scale bench does); the cache outlives
    // this function in the registry's client, and its folder must not go while it writes there.
    cache->waitForDone();
    platform::asideThreads().waitForDone();
    settleEvents();
    malloc_trim(0);
    const double held = residentMegabytes() - idle;
    std::printf(
        "watch (scale %d, %s): answers up to %.1f MB, idle window %.0f MB, held after the load %.0f MB\n",
        scale, shared ? "the server's core shared" : "off the server's core", largest, idle, held);
    // Time is a median but memory and events are maxima: with a largest answer of 200 MB, peaks of
    // 260, 280 and 270 MB print as 280 MB and 1.40 x.
    std::printf("  six months loaded until painted: median %.0f ms; peak resident above the idle window max "
                "%.0f MB = %.2f x the largest answer (goal <= 1.5); longest event max %.2f ms (goal <= 16)\n",
                median(loads), *std::max_element(peaks.begin(), peaks.end()),
                *std::max_element(peaks.begin(), peaks.end()) / largest,
                *std::max_element(longestEvents.begin(), longestEvents.end()));
    std::printf("  the longest events of the interface thread in the opening with the longest:\n");
    for (const EventMeter::Event& event : longest)
        std::printf("    %6.2f ms  %s%s\n", event.ms, qPrintable(event.what), qPrintable(waitingNote(event)));

    // Choosing each of the first twenty machines until painted.
    std::vector<double> choices;
    EventMeter events(app);
    events.start();
    // With fewer than twenty shown entries, all of them are chosen; with none, the loop is skipped
    // and the function returns 1.
    const int count = std::min<int>(20, int(section->shownEntries().size()));
    for (int row = 0; row < count; ++row) {
        QElapsedTimer clock;
        clock.start();
        // Queued, so the choice runs within an event that deliverPosted hands out, as a user's
        // click would, and not as a plain call from this loop.
        QMetaObject::invokeMethod(
            section, [section, row] { section->chooseEntry(row); }, Qt::QueuedConnection);
        deliverPosted();
        paintNow(window, &events);
        choices.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (choices.back() > 16)
            std::printf("  choosing machine %d until painted took %.1f ms\n", row + 1, choices.back());
    }
    const auto& chosen = events.stop();
    events.print("the longest events of the interface thread while choosing");
    // With no choices there is no maximum to dereference, so the line is left out.
    if (!choices.empty())
        std::printf(
            "  choosing a machine until painted (%d): median %.2f ms, max %.2f ms; longest event %.2f ms\n",
            count, median(choices), *std::max_element(choices.begin(), choices.end()),
            chosen.empty() ? 0.0 : chosen.front().ms);
    // Deleting the child takes it out of the window first, so the window's destructor won't delete
    // it again.
    delete section;
    return count > 0 ? 0 : 1;
}
