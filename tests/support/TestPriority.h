#pragma once

#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>

// Takes the priority ctest gives the program in ORVEX_TEST_NICE: a niceness,
// or "idle" for the idle scheduling class. Tests that do not talk to the
// simulated unit run at idle priority, so that beside a test on the line
// they leave the cores to its timing: the unit's pacing, the kernel's
// hand-over of pseudo-terminal bytes (a worker thread at ordinary priority)
// and the program's reads. A niceness is not enough: a niced neighbour
// still delayed the byte after a frame past its one character time. Called first in main, before any thread
// starts, so every thread of the program inherits it.
inline void applyTestPriority()
{
    const char* nice = std::getenv("ORVEX_TEST_NICE");
    if (nice != nullptr && std::strcmp(nice, "idle") == 0) {
        // Runs only on time no ordinary thread wants.
        const sched_param param{};
        ::sched_setscheduler(0, SCHED_IDLE, &param);
    } else if (nice != nullptr && *nice != '\0') {
        ::setpriority(PRIO_PROCESS, 0, std::atoi(nice));
    }
}
