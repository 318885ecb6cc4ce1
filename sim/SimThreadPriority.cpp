#include "SimThreadPriority.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Low in the real-time range: above every ordinary thread, below the
// kernel's own real-time work.
constexpr int RT_PRIORITY = 5;

std::atomic<bool> g_refusalSaid{false};

} // namespace

void SimThreadPriority::raise()
{
    // Bytes leave at their due time, not up to the default 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    param.sched_priority = RT_PRIORITY;
    // Round-robin, not FIFO: two simulated devices on one core share it.
    // The thread only ever sleeps in ppoll or a condition between its
    // bytes, so it takes little of the core it is given.
    const int rc = ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param);
    if (rc == 0) {
        return;
    }
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -10);
    if (!g_refusalSaid.exchange(true)) {
        std::fprintf(stderr,
                     "simulated device: no real-time priority (%s); on a busy machine its replies may come late\n",
                     std::strerror(rc));
    }
}

