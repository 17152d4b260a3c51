#include "platform/core/cancellation.h"
#include "platform/core/detached_task.h"
#include "platform/core/errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait.h"

#include "platform/core/off_thread.h"

#include <QThreadPool>
#include <QTimer>

#include <atomic>

#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Suspends for a moment, so the task is still running when it is detached.
QCoro::Task<int> aMoment() {
    return platform::offThread([] {
        std::this_thread::sleep_for(5ms);
        return 0;
    });
}

QCoro::Task<int> failLater(QString text) {
    co_await aMoment();
    throw platform::Error(std::move(text));
}

QCoro::Task<> finishLater(bool& done, bool cancelled) {
    co_await aMoment();
    done = true;
    if (cancelled)
        throw platform::CancelledException();
}

TEST(DetachedTask, AFailureThatEscapesIsLoggedOnceWithWhatWasBeingDone) {
    LogCapture log;
    platform::detach(failLater(QStringLiteral("Cannot write /tmp/x.csv:\nDisk full")),
                     QStringLiteral("Saving the export"));
    ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); }));
    // Nothing more comes after the one line: a later failure's line follows it directly.
    platform::detach(failLater(QStringLiteral("end")), QStringLiteral("Marking the end"));
    ASSERT_TRUE(waitUntil([&] { return log.lines().size() == 2; }));
    EXPECT_EQ(
        log.lines(),
        (QStringList{QStringLiteral("[Task] Saving the export failed: Cannot write /tmp/x.csv: Disk full"),
                     QStringLiteral("[Task] Marking the end failed: end")}));
}

TEST(DetachedTask, ASuccessOrACancellationLogsNothing) {
    LogCapture log;
    bool succeeded = false;
    bool cancelled = false;
    platform::detach(finishLater(succeeded, false), QStringLiteral("Copying"));
    platform::detach(finishLater(cancelled, true), QStringLiteral("Loading the month"));
    ASSERT_TRUE(waitUntil([&] { return succeeded && cancelled; }));
    // A failure detached after both is the first line logged.
    platform::detach(failLater(QStringLiteral("end")), QStringLiteral("Marking the end"));
    ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Task] Marking the end failed: end")});
}

} // namespace

namespace {

// The result of work done aside reaches its caller alone: nothing else holds it, so it is freed
// where the caller lets go of it, not where some copy happens to go last.
TEST(OffThread, HandsTheResultOverWithoutKeepingACopy) {
    std::shared_ptr<int> received;
    long holders = 0;
    auto receive = [&]() -> QCoro::Task<> {
        received = co_await platform::offThread([] { return std::make_shared<int>(42); });
        holders = received.use_count();
    };
    auto task = receive();
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, 42);
    EXPECT_EQ(holders, 1);
}

// Qt's painting splits a large fill over its shared pool's threads and waits for them: work aside
// that held them would hold the window's paints. Two tasks at once (a month and the month before)
// leave that pool idle, and run side by side.
TEST(OffThread, LeavesQtsSharedPoolToItsPainting) {
    std::atomic<int> running = 0;
    std::atomic<bool> release = false;
    int sharedBusy = -1;
    const auto hold = [&] {
        ++running;
        while (!release)
            std::this_thread::sleep_for(1ms);
        return 0;
    };
    auto first = platform::offThread(hold);
    auto second = platform::offThread(hold);
    const bool bothRan = waitUntil([&] { return running == 2; });
    sharedBusy = QThreadPool::globalInstance()->activeThreadCount();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return first.isReady() && second.isReady(); }));
    EXPECT_TRUE(bothRan);
    EXPECT_EQ(sharedBusy, 0);
}

} // namespace
