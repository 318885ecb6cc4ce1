#pragma once

#include "tests/support/TempDir.h"

#include <cstdio>

// The set-up benchmark programs share. Files go in a TempDir, removed
// with its contents when the program ends.

// Sends standard error to /dev/null: log lines written there would
// measure the console, not the code.
inline bool silenceStandardError()
{
    return std::freopen("/dev/null", "w", stderr) != nullptr;
}
