#include "platform/core/release_aside.h"

#include "platform/core/background_priority.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

// What was handed aside and is not freed yet.
struct Pending {
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
};

Pending& pending() {
    static Pending state;
    return state;
}

} // namespace

void releaseAside(std::shared_ptr<const void> value) {
    // Waits, when the program ends, for what it was handed.
    static QThreadPool pool;
    static const bool prepared = [] {
        pool.setObjectName(QStringLiteral("release"));
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)prepared;
    {
        const std::lock_guard lock(pending().mutex);
        ++pending().count;
    }
    (void)QtConcurrent::run(&pool, [kept = std::move(value)]() mutable {
        // The next decode waits for the freeing, which the window's paints still come before.
        runBelowInterface();
        kept.reset();
        const std::lock_guard lock(pending().mutex);
        if (--pending().count == 0)
            pending().none.notify_all();
    });
}

bool waitUntilReleased(std::chrono::milliseconds limit) {
    std::unique_lock lock(pending().mutex);
    return pending().none.wait_for(lock, limit, [] { return pending().count == 0; });
}

} // namespace platform
