#pragma once

#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "description/MTConfigData.h"
#include "description/N3iniParser.h"

#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// What the main of a benchmark program over the sample description does
// around its own data: the toolkit started, standard error silenced (log
// and expression warnings would measure the console), the description read
// and a folder for the files the benchmarks write; then the runs.
class DescriptionBenchMain
{
public:
    // Points description at the sample description. A program that cannot
    // set up has nothing to measure: it ends here with exit code 1.
    explicit DescriptionBenchMain(MTConfigData*& description)
    {
        if (!silenceStandardError() || !readSampleDescription(m_description)) {
            std::exit(1);
        }
        description = &m_description;
        m_folder = std::make_unique<TempDir>();
    }

    // Removed with its contents when the program ends.
    std::string folder() const { return std::string(m_folder->path().fn_str()); }

    // Runs the benchmarks the command line picks, each reported by its
    // fastest repetition; the fastest time of each function named, in that
    // order (0 for one that did not run).
    std::vector<double> run(int& argc, char** argv, const std::vector<std::string>& functions)
    {
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter({}, RatioReporter::OO_Defaults);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::vector<double> fastest;
        for (const std::string& f : functions) {
            fastest.push_back(reporter.fastest(f));
        }
        return fastest;
    }

private:
    wxInitializer m_init;
    MTConfigData m_description;
    std::unique_ptr<TempDir> m_folder;
};
