#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace platform {

// Runs work on a thread pool (the shared one unless another is given) and resumes the caller on
// its own thread with the result, or with the work's error rethrown unchanged.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> offThread(F work, QThreadPool* pool = QThreadPool::globalInstance()) {
    using Result = std::invoke_result_t<F>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    QFuture<Outcome> pending = QtConcurrent::run(pool, [work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await pending;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

} // namespace platform
