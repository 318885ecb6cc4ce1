#pragma once

#include "base/Logger.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

// wx started and the log silenced, once per fuzz run.
inline void fuzzQuietStart()
{
    static wxInitializer init;
    static const bool quiet = [] {
        Logger::setNullSink();
        return true;
    }();
    (void)quiet;
}

// Ends the run, naming the promise, when it does not hold.
inline void check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}
