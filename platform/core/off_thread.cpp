#include "platform/core/off_thread.h"

#include <QThread>

#include <algorithm>

namespace platform {

QThreadPool& asideThreads() {
    // Waits, when the program ends, for the work it was handed.
    static QThreadPool pool;
    static const bool prepared = [] {
        pool.setObjectName(QStringLiteral("aside"));
        // No fewer than two: a month and the month before decode side by side.
        pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return true;
    }();
    (void)prepared;
    return pool;
}

} // namespace platform
