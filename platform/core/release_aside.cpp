#include "platform/core/release_aside.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace platform {

void releaseAside(std::shared_ptr<const void> value) {
    // Waits, when the program ends, for what it was handed.
    static QThreadPool pool;
    static const bool prepared = [] {
        pool.setMaxThreadCount(1);
        // Below the interface thread, which paints meanwhile, but not idle: the next month's
        // decoding gives back to the system what is free when it starts, so the freeing must not
        // wait for the whole load.
        pool.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    (void)prepared;
    (void)QtConcurrent::run(&pool, [kept = std::move(value)]() mutable { kept.reset(); });
}

} // namespace platform
