#pragma once

#include <QDateTime>

namespace tessaro {

// An answer as it was last loaded from the server, kept for when the server cannot be reached: the
// record, and when it was loaded.
template <typename Record>
struct Cached {
    Record record;
    QDateTime savedAt;
};

} // namespace tessaro
