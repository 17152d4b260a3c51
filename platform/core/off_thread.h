#pragma once

#include "platform/core/background_priority.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

// The threads our work aside runs on (decodes, the cache's reads, exports). Not Qt's shared pool:
// Qt's painting splits a large fill over that pool's threads and waits for them, and a decode
// holding one of them, or having left it below the window's priority, held the window's paints.
QThreadPool& asideThreads();

// Runs work on a thread pool (asideThreads() unless another is given), below the interface thread,
// and resumes the caller on its own thread with the result, or with the work's error rethrown
// unchanged. The result is handed over, not copied: a copy kept by the future would be freed with
// it, on whichever thread lets go of the future last (a few hundred megabytes: tens of
// milliseconds on the window's).
template <typename F>
QCoro::Task<std::invoke_result_t<F>> offThread(F work, QThreadPool* pool = &asideThreads()) {
    using Result = std::invoke_result_t<F>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    QFuture<void> pending = QtConcurrent::run(pool, [work = std::move(work), outcome]() mutable {
        runBelowInterface();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    co_await pending;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

} // namespace platform
