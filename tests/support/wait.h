#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// Runs the event loop until the condition holds or the time is up; true when it held.
[[nodiscard]] inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A running event loop would delete what deleteLater left; processEvents alone does not.
        // Before each look: what a click's own processing left (a hidden widget on its way out)
        // must not be found after a condition that already held.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Runs the event loop for `forMs` while the condition holds; false as soon as it does not. For a
// check that something does not happen: a fixed wait followed by one look misses what comes and
// goes in between.
[[nodiscard]] inline bool stillHolds(const std::function<bool()>& condition, int forMs) {
    QDeadlineTimer deadline(forMs);
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!condition())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
    return condition();
}

// Delivers what is already posted (layout requests, deferred deletions, queued calls) until none
// is left: layouts settled, nothing waited for.
inline void settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
