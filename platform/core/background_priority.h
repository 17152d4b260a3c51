#pragma once

namespace platform {

// Puts the calling thread below the interface thread (nice 10 on Linux; the first call on a
// thread does it, for good): work done aside (a large decode, freeing a month, the cache's reads and
// writes) then gives the core up at once when the window wakes to paint, and still has it whole
// while the window idles.
// Qt's own thread priorities below normal do nothing under Linux's default scheduler, and its
// idle priority starves the work whenever anything else runs.
void runBelowInterface();

} // namespace platform
