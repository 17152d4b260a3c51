#pragma once

namespace platform {

// Puts the calling thread below the interface thread (nice 10 on Linux; the first call on a
// thread does it, for good): work done aside (a large decode, freeing a month, the cache's reads and
// writes) then gives the core up at once when the window wakes to paint, and still has it whole
// while the window idles.
// Qt's own thread priorities below normal do nothing under Linux's default scheduler, and its
// idle priority starves the work whenever anything else runs.
void runBelowInterface();

// Called once on the interface thread, first: it asks for short turns on a core (Linux 6.12 and
// later), so that when it wakes the scheduler hands it the core at once instead of letting the
// running work aside finish its turn, which lasts until the next tick (4 ms, often more).
// Threads it starts inherit that; runBelowInterface() gives work aside the usual turns back.
void runAsInterface();

} // namespace platform
