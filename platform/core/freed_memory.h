#pragma once

namespace platform {

// Gives the memory the allocator holds freed back to the system. Freed, a month's records stay
// resident there, fragmented, and the month that replaces them would come on top of them. Called
// aside, never on the interface thread: it takes a while for a few hundred megabytes.
void giveBackFreedMemory();

// Has the allocator give freed memory back as it goes. Left to itself, once a large answer is
// freed it raises its thresholds so far that each thread's heap keeps tens of megabytes it no
// longer uses, which giveBackFreedMemory cannot reach either (section_bench watch). Called once,
// first thing in main.
void giveBackFreedMemoryAsItGoes();

} // namespace platform
