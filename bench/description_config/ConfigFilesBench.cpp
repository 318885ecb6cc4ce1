// Loading the program folder's global.h, config.txt and tables.txt and
// building the upload list, beside a bare line read of the same three
// files (the baseline); and the key=value matcher beside the regular
// expression it stands for.
#include "base/Logger.h"
#include "description/FirmwareConfig.h"
#include "description/ParserUtil.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/regex.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

wxString sample(const char* name)
{
    return wxString(ORVEX_TEST_PROGRAM_DIR) + "/config/" + name;
}

// Reads the two files before the timed loops start, so neither the matcher nor the regular
// expression figure contains any file access. A file that cannot be opened simply adds no lines.
std::vector<wxString> sampleLines()
{
    std::vector<wxString> lines;
    for (const char* name : {"config.txt", "tables.txt"}) {
        std::ifstream in(std::string(sample(name).fn_str()));
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(wxString::FromUTF8(line));
        }
    }
    return lines;
}

} // namespace

static void BM_LoadAndBuildUploadList(benchmark::State& state)
{
    for (auto _ : state) {
        // Built afresh in each iteration, so nothing carries over from the previous load; its
        // construction and destruction count towards the measured time.
        FirmwareConfig config;
        config.parseHeader(sample("global.h"));
        config.load(sample("config.txt"));
        config.load(sample("tables.txt"));
        config.printKeyValueHash(false);
        benchmark::DoNotOptimize(config.getUploadCommands().size());
    }
}
BENCHMARK(BM_LoadAndBuildUploadList);

static void BM_BaselineReadLines(benchmark::State& state)
{
    for (auto _ : state) {
        // Summing the line lengths gives the loop a result to hand to DoNotOptimize. Opening the
        // three files falls inside the timed loop as well.
        size_t n = 0;
        for (const char* name : {"global.h", "config.txt", "tables.txt"}) {
            std::ifstream in(std::string(sample(name).fn_str()));
            std::string line;
            while (std::getline(in, line)) {
                n += line.size();
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BaselineReadLines);

static void BM_MatchKeyValue(benchmark::State& state)
{
    const std::vector<wxString> lines = sampleLines();
    wxString key;
    wxString value;
    for (auto _ : state) {
        for (const wxString& l : lines) {
            benchmark::DoNotOptimize(ParserUtil::matchKeyValue(l, key, value));
        }
    }
}
BENCHMARK(BM_MatchKeyValue);

static void BM_BaselineMatchKeyValueRegex(benchmark::State& state)
{
    const std::vector<wxString> lines = sampleLines();
    // Compiled once, outside the timed loop, so the figure covers matching and copying out the two
    // groups but not building the expression.
    wxRegEx re(ParserUtil::KEY_VALUE_PATTERN, wxRE_ADVANCED);
    wxString key;
    wxString value;
    for (auto _ : state) {
        for (const wxString& l : lines) {
            // GetMatch is valid only after a successful Matches, so a line that does not match
            // leaves key and value as the last matching line set them.
            if (re.Matches(l)) {
                key = re.GetMatch(l, 1);
                value = re.GetMatch(l, 2);
            }
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_BaselineMatchKeyValueRegex);

int main(int argc, char** argv)
{
    wxInitializer init;
    Logger::setNullSink();
    benchmark::Initialize(&argc, argv);
    // Each pair is a figure followed by its baseline. The plain function names are enough because
    // these benchmarks are registered without options, which would be appended to their names.
    RatioReporter reporter({{"BM_LoadAndBuildUploadList", "BM_BaselineReadLines"},
                            {"BM_MatchKeyValue", "BM_BaselineMatchKeyValueRegex"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
