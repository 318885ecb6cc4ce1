#pragma once

// The priority of a simulated device's thread. A real unit or receiver has
// a processor of its own: nothing the PC runs makes its replies late. The
// thread that stands in for it runs in the real-time round-robin class
// where the system allows it (as root, or with an RLIMIT_RTPRIO); there a
// machine whose every core is busy with ordinary work still gets its
// bytes on time. Elsewhere it is only favoured with a niceness, and the
// first refusal is said once on standard error.
class SimThreadPriority
{
public:
    // For the calling thread; call it first thing on the device's thread.
    static void raise();
};
