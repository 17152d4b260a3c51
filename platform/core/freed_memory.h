#pragma once

namespace platform {

// Has the allocator give freed memory back to the system as it goes. Left to itself, once a large
// answer is freed it raises its thresholds so far that each thread's heap keeps tens of megabytes
// it no longer uses (section_bench watch). A trim of every heap at a time of our choosing does
// no better here, and holds each heap's lock while it runs: the interface thread would wait on it.
// Called once, first thing in main.
void giveBackFreedMemoryAsItGoes();

} // namespace platform
