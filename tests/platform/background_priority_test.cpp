#include "platform/core/background_priority.h"
#include "platform/core/off_thread.h"

#include "tests/support/run_sync.h"

#include <QFile>
#include <QThreadPool>

#include <cstdio>
#include <optional>
#include <thread>

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct Schedule {
    int nice = 0;
    std::optional<long long> turnNanoseconds; // what the kernel tells, where it does
};

Schedule ownSchedule() {
    Schedule schedule;
    schedule.nice = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    QFile file(QStringLiteral("/proc/thread-self/sched"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("se.slice"))
                schedule.turnNanoseconds = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return schedule;
}

// Linux 6.12 and later grant a thread its own turn's length.
bool kernelGrantsTurns() {
    utsname names{};
    int major = 0, minor = 0;
    return ::uname(&names) == 0 && std::sscanf(names.release, "%d.%d", &major, &minor) == 2 &&
           (major > 6 || (major == 6 && minor >= 12));
}

// Each call on a thread of its own, which starts at `startNice`.
Schedule scheduleAfter(int startNice, void (*call)()) {
    Schedule seen;
    std::thread thread([&] {
        (void)::setpriority(PRIO_PROCESS, id_t(::gettid()), startNice);
        call();
        seen = ownSchedule();
    });
    thread.join();
    return seen;
}

// Work aside goes below the window and never up; the window keeps the nice value it was started
// with (raising it needs a right, and a refused call would also lose the short turns) and asks
// for the scheduler's shortest turn.
TEST(BackgroundPriority, WorkAsideBelowTheWindowTheWindowOnShortTurns) {
    struct Case {
        const char* name;
        int startNice;
        void (*call)();
        int expectedNice;
    };
    const Case cases[] = {
        {"aside, from the window's priority", 0, &platform::runBelowInterface, 10},
        {"aside, started lower still", 15, &platform::runBelowInterface, 15},
        {"the window", 0, &platform::runAsInterface, 0},
        {"the window, started at nice 5", 5, &platform::runAsInterface, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Schedule seen = scheduleAfter(c.startNice, c.call);
        EXPECT_EQ(seen.nice, c.expectedNice);
        if (c.call == &platform::runAsInterface && kernelGrantsTurns() && seen.turnNanoseconds) {
            EXPECT_EQ(*seen.turnNanoseconds, 100'000);
        }
    }
}

// Every task handed to offThread runs below the window, on any pool, with no call of its own.
TEST(BackgroundPriority, OffThreadWorkRunsBelowTheWindow) {
    QThreadPool pool;
    const int nice = runSync(platform::offThread([] { return ownSchedule().nice; }, &pool));
    EXPECT_GE(nice, 10);
}

} // namespace
