#pragma once

#include "support/DescriptionBenchMain.h"

// Repeated runs of a long benchmark, reported by their fastest.
#define ORVEX_CORE_BENCH(fn, repetitions) ORVEX_FASTEST_OF(fn, repetitions, benchmark::kMillisecond)
