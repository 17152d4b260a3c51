#include "platform/core/freed_memory.h"

// Any C library header says which library this is; only then can it be asked.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void giveBackFreedMemoryAsItGoes() {
#if defined(__GLIBC__)
    // A fixed threshold also keeps large blocks mapped on their own, and given back when freed.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace platform
