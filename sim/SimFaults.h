#pragma once

// Switches that make the simulated unit misbehave, each deterministic.
struct SimFaults
{
    // Takes bytes in (they show in the transcript) and does nothing else.
    bool silent = false;
    // Replies lose this many bytes at their end.
    int shortBy = 0;
    // Replies gain this many junk bytes at their end.
    int longBy = 0;
    // Replies start this many milliseconds late.
    int lateMs = 0;
    // Junk bytes in front of every reply.
    int junkBefore = 0;
    // The next this many transition commands are ignored.
    int refuseTransitions = 0;
    // Junk without pause, whatever the state.
    bool junkFlood = false;
};
