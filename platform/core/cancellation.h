#pragma once

#include "platform/core/errors.h"

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// The work it was handed to was called off by its caller. Not a failure: nobody shows it.
class CancelledException : public Error {
public:
    CancelledException();
};

// A way to call off work that is under way (a request, the decoding after it). Copies share one
// state: the caller keeps one and hands the other to the work. cancel() and onCancel() belong to
// the thread that made it; whether it was cancelled may be read from any thread.
class Cancellation {
public:
    Cancellation();

    // Calls the work off; the work ends with CancelledException at its next check.
    void cancel();
    bool isCancelled() const;
    void throwIfCancelled() const;

    // What to do at once on cancel() (close a connection). Replaces the one set before; an empty
    // function clears it. Called at once when the work is cancelled already.
    void onCancel(std::function<void()> action);

private:
    struct State {
        std::atomic<bool> cancelled = false;
        std::function<void()> action;
    };
    std::shared_ptr<State> m_state;
};

} // namespace platform
