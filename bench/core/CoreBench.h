#pragma once

#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"

#include <wx/init.h>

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

// What a core benchmark program sets up first: the toolkit, standard
// error silenced (log and expression warnings would measure the console)
// and the sample description; ok is false when one of them failed.
struct CoreBenchSetup
{
    wxInitializer init;
    MTConfigData description;
    bool ok = silenceStandardError() && readSampleDescription(description);
};

// Repeated runs of a long benchmark, reported by their fastest.
#define ORVEX_CORE_BENCH(fn, repetitions) ORVEX_FASTEST_OF(fn, repetitions, benchmark::kMillisecond)
