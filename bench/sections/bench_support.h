#pragma once

// What the section benches share: the devserver they run against, the client of it, waiting,
// painting and measuring on the interface thread, and the process's memory.
#include "event_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {
class CredentialStore;
class FileCache;
class HttpClient;
} // namespace platform

namespace tessaro {
class ApiService;
class Settings;
} // namespace tessaro

// tessaro-devserver on free ports, with the API key "bench", on the machine's last core alone.
struct Devserver {
    QProcess process;
    quint16 port = 0;
    explicit Devserver(QStringList extra);
    ~Devserver();
};

// Keeps every thread of this process, and those it starts later, off the devserver's core while it
// lives, as when the server runs on another computer: its work in the kernel (sending, faulting
// its pages in) is not preempted there, and on a core it shares with the window it delays the
// window by milliseconds no user meets. Nothing on a machine of one core.
class ServerCoreApart {
public:
    ServerCoreApart();
    ~ServerCoreApart();
    ServerCoreApart(const ServerCoreApart&) = delete;
    ServerCoreApart& operator=(const ServerCoreApart&) = delete;

private:
    bool m_apart = false;
};

template <typename Task>
void finish(Task&& task) {
    while (!task.isReady())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void waitFor(const std::function<bool()>& condition);

// What a change posted (layouts, paints, deletions) delivered as the event loop delivers it: the
// application's own paints, nothing forced.
void deliverPosted();

// The section's window painted now, with every pending layout and deletion done first. With a
// meter, the events delivered are timed as the event loop's are, and the whole window's repaint it
// forces as one more.
void paintNow(QWidget& window, EventMeter* events = nullptr);

// The interface thread's longest stall while it runs: the longest gap between two ticks of a 1 ms
// timer, from start() to stop().
class StallMeter {
public:
    StallMeter();
    void start();
    // The longest stall, in milliseconds.
    double stop();

private:
    void mark();
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0, m_longest = 0;
};

double median(std::vector<double> values);

// What a repaint of the whole window costs with nothing changed: the floor of every timing.
void printRepaintAlone(QWidget& window);

// A client of the server, registered for the sections.
std::shared_ptr<tessaro::ApiService> client(platform::CredentialStore& credentials,
                                            tessaro::Settings& preferences, platform::HttpClient& http,
                                            quint16 port,
                                            std::shared_ptr<platform::FileCache> cache = nullptr);

// The resident set of this process now (VmRSS), and its peak (VmHWM), in megabytes.
double residentMegabytes();
double peakResidentMegabytes();
// Starts the peak over from the resident set now.
void resetPeakResident();
// The window at 1280x800, shown and painted, the aside threads idle and freed memory trimmed: the
// resident set a bench's peaks are counted from, in megabytes.
double idleWindowMegabytes(QWidget& window);

// Delivers what is posted until nothing is (a coroutine resumed by a finished future, say).
void settleEvents();
