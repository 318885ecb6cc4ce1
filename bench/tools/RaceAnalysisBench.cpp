// Analysing a folder of race logs (10 files of 20 000 rows of 12 columns,
// about 100 races): reading + race detection, binning and the races table,
// and reading + the mixture table, each beside the plain folder read of the
// same files in the same run (fastest of five repetitions each).
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "expr/QUORLogParser.h"
#include "tools/MixtureTable.h"
#include "tools/RaceLogAnalyser.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>

namespace {

const int kFiles = 10;
const int kRows = 20000;
// Each cycle cruises, runs one race from 1500 to 6900 rpm and cruises
// again, so no race is cut by the end of a file.
const int kCycle = 2000;
const int kRampStart = 1000;
const int kRamp = 600;

std::string& folder()
{
    static std::string path;
    return path;
}

void writeLogs()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (int f = 0; f < kFiles; ++f) {
        std::ofstream out(folder() + "/log" + std::to_string(f) + ".xls", std::ios::binary);
        out << "#orVEX\nTime\tRPM\tMAP\tTPS\tlambda\tlambdaTarget\tEGT #1\tSpark\tCLT\tIAT\tBattery\tSpeed\n";
        char line[256];
        for (int i = 0; i < kRows; ++i) {
            const int c = i % kCycle;
            double rpm;
            double map;
            if (c < kRampStart || c >= kRampStart + kRamp) {
                rpm = 2000 + 300 * std::sin(c / 50.0) + 20 * noise(random);
                map = 45 + 10 * std::sin(c / 70.0);
            } else {
                const double x = double(c - kRampStart) / kRamp;
                rpm = 1500 + 5400 * x + 3 * noise(random);
                map = 60 + 40 * x;
            }
            std::snprintf(line, sizeof line,
                          "%.2f\t%.0f\t%.1f\t%.1f\t%.3f\t%.3f\t%.0f\t%.1f\t%.1f\t%.1f\t%.2f\t%.1f\n",
                          i * 0.05, rpm, map, map * 0.9, 0.9 + 0.1 * noise(random), 0.95,
                          600 + rpm / 10, 10 + rpm / 300, 88.0, 30.0, 13.8, rpm / 60);
            out << line;
        }
    }
}

#define ORVEX_RACE_BENCH(fn) ORVEX_FASTEST_OF(fn, 5, benchmark::kMillisecond)->Iterations(3)

void BM_ReadFolder(benchmark::State& state)
{
    for (auto _ : state) {
        QUORLogParser parser;
        parser.parseDir(folder(), "*.xls");
        benchmark::DoNotOptimize(parser.getLogDesc()->getRows().size());
    }
}
ORVEX_RACE_BENCH(BM_ReadFolder);

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Besides its own time, each analysis reports the time it adds as a share
// of the read in the same iterations, which a busy machine disturbs less
// than a comparison of two separate benchmarks.
void BM_ReadAndRaces(benchmark::State& state)
{
    size_t races = 0;
    double read = 0;
    double analysis = 0;
    for (auto _ : state) {
        // Opening the project's parameters and the gear cache, and writing
        // the cache back, belong to the window, not to the analysis.
        state.PauseTiming();
        auto analyser = std::make_unique<RaceLogAnalyser>();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        QUORLogParser parser;
        parser.parseDir(folder(), "*.xls");
        const Clock::time_point parsed = Clock::now();
        analyser->setLogDesc(parser.getLogDesc());
        analyser->print();
        analyser->binRaces();
        const std::unique_ptr<RacesTable> table = analyser->getRacesTable();
        benchmark::DoNotOptimize(table->size());
        read += seconds(start, parsed);
        analysis += seconds(parsed, Clock::now());
        races = analyser->getRaces().size();
        state.PauseTiming();
        analyser.reset();
        state.ResumeTiming();
    }
    state.counters["races"] = double(races);
    state.counters["added"] = analysis / read;
}
ORVEX_RACE_BENCH(BM_ReadAndRaces);

void BM_ReadAndMixture(benchmark::State& state)
{
    double read = 0;
    double analysis = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QUORLogParser parser;
        parser.parseDir(folder(), "*.xls");
        const Clock::time_point parsed = Clock::now();
        {
            const MixtureTable table(*parser.getLogDesc());
            benchmark::DoNotOptimize(table.getCount(4, 6));
        }
        read += seconds(start, parsed);
        analysis += seconds(parsed, Clock::now());
    }
    state.counters["added"] = analysis / read;
}
ORVEX_RACE_BENCH(BM_ReadAndMixture);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    // Memory freed by one read stays with the process: otherwise whichever
    // benchmark happens to run while the allocator hands memory back to the
    // system pays for fresh pages, which has nothing to do with its work.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // A program folder of its own for the settings and the gear cache.
    const TempDir dir;
    dir.makeProgramFolder();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    Logger::setSink([](const wxString&) {});
    folder() = std::string(dir.file("races").fn_str());
    wxFileName::Mkdir(folder(), 0777, wxPATH_MKDIR_FULL);
    writeLogs();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.fastest("BM_ReadFolder");
    if (read > 0) {
        std::printf("read + races %.2fx the plain folder read, read + mixture %.2fx\n",
                    reporter.fastest("BM_ReadAndRaces") / read, reporter.fastest("BM_ReadAndMixture") / read);
    }
    Logger::setSink(nullptr);
    return 0;
}
