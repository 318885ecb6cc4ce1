#pragma once

#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"

// The sample description the program ships, with its dependency graph.
inline bool readSampleDescription(MTConfigData& description)
{
    N3iniParser parser;
    parser.setMTConfigData(&description);
    if (parser.parse(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini", true) != 0) {
        return false;
    }
    description.buildDependencyGraph();
    return true;
}

// Repeated runs of a long benchmark, reported by their fastest.
#define ORVEX_CORE_BENCH(fn, repetitions)                                                          \
    BENCHMARK(fn)                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(repetitions)                                                                 \
        ->ComputeStatistics("min", fastestRepetition)                                              \
        ->ReportAggregatesOnly(true)
