#pragma once

#include <QCoroTask>
#include <QString>

namespace platform {

// Lets a started task run on without anybody awaiting it (copying a text, saving a file, loading
// a value for later). A failure that escapes the task is not lost: it is logged as one line,
// "[Task] <what> failed: <error>", where `what` says what was being done. A cancelled task is not
// a failure and logs nothing. The error's text form is what is logged, never a request's headers.
void detach(QCoro::Task<> task, QString what);

template <typename T>
void detach(QCoro::Task<T> task, QString what) {
    // Named before it is awaited: g++ 12 mishandles temporaries inside a co_await expression.
    auto dropResult = [](QCoro::Task<T> running) -> QCoro::Task<> { co_await std::move(running); };
    detach(dropResult(std::move(task)), std::move(what));
}

} // namespace platform
