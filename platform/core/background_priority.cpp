#include "platform/core/background_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

void runBelowInterface() {
#if defined(__linux__)
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    // On Linux a thread is scheduled on its own: its id stands for it alone.
    (void)::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
#endif
}

} // namespace platform
