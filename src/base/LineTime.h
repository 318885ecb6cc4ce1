#pragma once

#include <chrono>

// How many times slower than real time the serial line runs: 1, always,
// for a real port. The test runs of scripts/test raise it for the program
// and the simulated unit together, so that every time the line
// takes (characters, reply time-outs, quiet gaps, a unit's pauses) keeps
// its proportions while a busy machine's delays shrink beside them.
class LineTime
{
public:
    static int scale();
    // Values below 1 count as 1.
    static void setScale(int scale);
    // Takes the scale from the environment variable ORVEX_LINE_TIME_SCALE
    // when it holds one; for the test programs and the simulated unit.
    static void setScaleFromEnvironment();

    template <class Rep, class Period>
    static std::chrono::duration<Rep, Period> of(std::chrono::duration<Rep, Period> d)
    {
        return d * scale();
    }
    static int ms(int ms) { return ms * scale(); }
};
