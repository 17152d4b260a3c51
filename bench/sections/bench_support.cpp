#include "bench_support.h"

#include "app/domain/services/api_service.h"
#include "app/domain/services/settings.h"
#include "platform/core/env_file.h"
#include "platform/core/off_thread.h"
#include "platform/core/service_registry.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// The cores this process was given, as it started.
const cpu_set_t& givenCores() {
    static const cpu_set_t cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            CPU_SET(0, &set);
        return set;
    }();
    return cores;
}

// The devserver's core: the last one given, when there are two or more; otherwise none (-1).
int serverCore() {
    if (CPU_COUNT(&givenCores()) < 2)
        return -1;
    int last = -1;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &givenCores()))
            last = core;
    return last;
}

} // namespace

Devserver::Devserver(QStringList extra) {
    QTcpServer a, b;
    a.listen(QHostAddress::LocalHost);
    b.listen(QHostAddress::LocalHost);
    port = a.serverPort();
    const quint16 pairing = b.serverPort();
    a.close();
    b.close();
    // The server runs on another computer for a user, so its work must not count against the
    // window here: on the last core and below the interface thread (nice 10, as the program's own
    // work aside; its threads inherit it). Pinned alone, at the window's priority, it still held
    // the interface thread (and Qt's painting helpers, which the window waits for) off that core
    // for a slice of up to 16 ms whenever the scheduler woke them there.
    // (Only async-signal-safe calls after the fork: the core is chosen before.)
    process.setChildProcessModifier([core = serverCore()] {
        if (core >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        (void)setpriority(PRIO_PROCESS, 0, 10);
    });
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tessaro-devserver"),
                  QStringList{QStringLiteral("--data-port"), QString::number(port),
                              QStringLiteral("--pairing-port"), QString::number(pairing),
                              QStringLiteral("--api-key"), QStringLiteral("bench")} +
                      extra);
    process.setReadChannel(QProcess::StandardError);
    process.waitForStarted();
    process.waitForReadyRead(10000);
}

Devserver::~Devserver() {
    process.kill();
    process.waitForFinished();
}

namespace {

// Every thread of this process on the given cores (a thread's cores are its own under Linux; the
// threads it starts take them over).
void runThreadsOn(const cpu_set_t& cores) {
    const QStringList threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads)
        sched_setaffinity(pid_t(thread.toInt()), sizeof cores, &cores);
}

} // namespace

ServerCoreApart::ServerCoreApart() {
    const int core = serverCore();
    if (core < 0)
        return;
    cpu_set_t set = givenCores();
    CPU_CLR(core, &set);
    runThreadsOn(set);
    m_apart = true;
}

ServerCoreApart::~ServerCoreApart() {
    if (m_apart)
        runThreadsOn(givenCores());
}

void waitFor(const std::function<bool()>& condition) {
    // The thread sleeps between events as the application's own loop does: a loop that only polled
    // would take a core from the decode. The timer wakes it for what changes without an event.
    QTimer wake;
    wake.start(2);
    while (!condition())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void deliverPosted() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void paintNow(QWidget& window, EventMeter* events) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (events)
        events->timeOutside("the whole window's repaint the bench forces", [&] { window.repaint(); });
    else
        window.repaint();
}

StallMeter::StallMeter() {
    m_tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_tick, &QTimer::timeout, [this] { mark(); });
}

void StallMeter::start() {
    m_clock.start();
    m_last = 0;
    m_longest = 0;
    m_tick.start(1);
}

double StallMeter::stop() {
    mark();
    m_tick.stop();
    return double(m_longest) / 1e6;
}

void StallMeter::mark() {
    const qint64 now = m_clock.nsecsElapsed();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRepaintAlone(QWidget& window) {
    std::vector<double> paints;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        paintNow(window);
        paints.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("a repaint of the whole window alone: median %.2f ms\n", median(paints));
}

std::shared_ptr<tessaro::ApiService> client(platform::CredentialStore& credentials,
                                            tessaro::Settings& preferences, platform::HttpClient& http,
                                            quint16 port, std::shared_ptr<platform::FileCache> cache) {
    platform::EnvSettings::set(
        {{QStringLiteral("TESSARO_API_URL"), QStringLiteral("http://127.0.0.1:%1/api").arg(port)}});
    auto api = std::make_shared<tessaro::ApiService>(credentials, preferences, http, std::move(cache));
    finish(api->init());
    platform::ServiceRegistry::instance().registerInstance<tessaro::ApiService>(api);
    return api;
}

namespace {

double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

double peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

double idleWindowMegabytes(QWidget& window) {
    window.resize(1280, 800);
    window.show();
    paintNow(window);
    platform::asideThreads().waitForDone();
    malloc_trim(0);
    return residentMegabytes();
}

void resetPeakResident() {
    // Linux: 5 written to clear_refs starts the peak over.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void settleEvents() {
    for (int round = 0; round < 5; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
