#pragma once

namespace platform {

// Gives the memory the allocator holds freed back to the system. Freed, a month's records stay
// resident there, fragmented, and the month that replaces them would come on top of them. Called
// aside, never on the interface thread: it takes a while for a few hundred megabytes.
void giveBackFreedMemory();

} // namespace platform
