#pragma once

#include <QtGlobal>

#include <functional>

namespace tessaro {

// How far the load of a month has come: its bytes as they arrive (of the size the server announced,
// -1 when it announced none), then its decoding.
struct LoadProgress {
    qint64 received = 0;
    qint64 total = -1;
    bool decoding = false;
};

using LoadProgressHandler = std::function<void(const LoadProgress&)>;

} // namespace tessaro
