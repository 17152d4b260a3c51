#include "platform/core/background_priority.h"

#include <algorithm>
#include <cerrno>

#if defined(__linux__)
#include <linux/sched.h>
#include <linux/sched/types.h> // not with <sched.h>: both define sched_param
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__linux__)
namespace {

// The thread's own nice value (a thread is scheduled on its own under Linux); 0 when unknown.
int currentNice() {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    return errno == 0 ? nice : 0;
}

// The C library has no wrapper for it; on a thread, the id 0 stands for the calling thread alone.
// The nice value and the turn's length are set together; a nice value is never raised (that needs
// a right the program does not have, and the whole call would be refused).
void schedule(int nice, unsigned long long turnNanoseconds) {
    sched_attr attributes{};
    attributes.size = sizeof attributes;
    attributes.sched_policy = SCHED_NORMAL;
    attributes.sched_nice = nice;
    // Nought: the scheduler's own length. A kernel that knows no custom length ignores it.
    attributes.sched_runtime = turnNanoseconds;
    (void)::syscall(SYS_sched_setattr, 0, &attributes, 0U);
}

} // namespace
#endif

void runBelowInterface() {
#if defined(__linux__)
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    schedule(std::max(10, currentNice()), 0);
#endif
}

void runAsInterface() {
#if defined(__linux__)
    // The shortest turn the scheduler grants (0.1 ms): a shorter turn than the running thread's
    // lets the waking thread take the core from it straight away.
    schedule(currentNice(), 100'000);
#endif
}

} // namespace platform
