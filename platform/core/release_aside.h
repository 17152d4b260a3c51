#pragma once

#include <chrono>
#include <memory>
#include <utility>

namespace platform {

// Hands what is left of a large value (a month of records) to a thread of its own, at the lowest
// priority, which frees it there: freeing a few hundred megabytes of small records holds the
// thread that does it for a tenth of a second. Only for values nobody touches after; parts of it
// still referred to elsewhere are freed by whoever lets go of them last.
void releaseAside(std::shared_ptr<const void> value);

// Waits, up to the limit, until what was handed aside so far is freed; false when the time ran
// out. A month's decode waits for it first, so the month it replaces is gone before the new one is
// built: a slow freeing would otherwise put the two months in memory at once.
bool waitUntilReleased(std::chrono::milliseconds limit);

template <typename T>
void releaseAside(T value) {
    releaseAside(std::shared_ptr<const void>(std::make_shared<T>(std::move(value))));
}

} // namespace platform
