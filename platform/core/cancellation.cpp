#include "platform/core/cancellation.h"

#include <utility>

namespace platform {

CancelledException::CancelledException() : Error(QStringLiteral("Cancelled")) {}

Cancellation::Cancellation() : m_state(std::make_shared<State>()) {}

void Cancellation::cancel() {
    if (m_state->cancelled.exchange(true))
        return;
    // Moved out first: the action may drop the last copy of another cancellation, or set a new one.
    if (auto action = std::exchange(m_state->action, {}))
        action();
}

bool Cancellation::isCancelled() const {
    return m_state->cancelled;
}

void Cancellation::throwIfCancelled() const {
    if (m_state->cancelled)
        throw CancelledException();
}

void Cancellation::onCancel(std::function<void()> action) {
    if (m_state->cancelled) {
        if (action)
            action();
        return;
    }
    m_state->action = std::move(action);
}

} // namespace platform
