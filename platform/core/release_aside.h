#pragma once

#include <memory>
#include <utility>

namespace platform {

// Hands what is left of a large value (a month of records) to a thread of its own, at the lowest
// priority, which frees it there: freeing a few hundred megabytes of small records holds the
// thread that does it for a tenth of a second. Only for values nobody touches after; parts of it
// still referred to elsewhere are freed by whoever lets go of them last.
void releaseAside(std::shared_ptr<const void> value);

template <typename T>
void releaseAside(T value) {
    releaseAside(std::shared_ptr<const void>(std::make_shared<T>(std::move(value))));
}

} // namespace platform
