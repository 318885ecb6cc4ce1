// Reading a folder of tab-separated text logs (10 files of 100 000 lines of
// 30 columns) with the log reader, beside a plain getline + strtod loop
// over the same files that keeps the numbers in one vector. Also reports
// the bytes the reader holds per value and the growth of the resident set.
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "expr/QUORLogParser.h"

#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Together these make 10 * 100000 * 30 = 30 million values, all of which the baseline keeps in
// memory as doubles.
const int kFiles = 10;
const int kLines = 100000;
const int kColumns = 30;

std::string& folder()
{
    static std::string path;
    return path;
}

// Filled by writeLogs and read only by the baseline; the log reader is given the folder and a file
// pattern instead.
std::vector<std::string>& files()
{
    static std::vector<std::string> list;
    return list;
}

// The fixed seed produces the same sequence of numbers on every run. Each file starts with a
// marker line and a line of column names, the two lines that the baseline skips.
void writeLogs()
{
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(-500, 9000);
    for (int f = 0; f < kFiles; ++f) {
        const std::string path = folder() + "/log" + std::to_string(f) + ".xls";
        std::ofstream out(path, std::ios::binary);
        out << "#orVEX\n";
        for (int c = 0; c < kColumns; ++c) {
            out << (c ? "\t" : "") << "column" << c;
        }
        out << "\n";
        char cell[32];
        std::string line;
        for (int l = 0; l < kLines; ++l) {
            line.clear();
            for (int c = 0; c < kColumns; ++c) {
                // The longest cell is a tab and a number such as 9000.000, nine characters, so the
                // 32-byte buffer leaves ample room.
                std::snprintf(cell, sizeof cell, c ? "\t%.3f" : "%.3f", value(random));
                line += cell;
            }
            line += '\n';
            out << line;
        }
        files().push_back(path);
    }
}

// The second field of /proc/self/statm is the resident set in pages, hence the multiplication by
// the page size. If the file cannot be opened or parsed, the result is 0.
long residentBytes()
{
    long pages = 0;
    long resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_TextLogReader(benchmark::State& state)
{
    size_t values = 0;
    double bytesPerValue = 0;
    double residentPerValue = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        QUORLogParser parser;
        parser.parseDir(folder(), "*.xls");
        // A reference into the parser's log, valid only while the parser lives. The resident set
        // is also measured before the parser goes, so the rows count towards the growth.
        const ArrayOfDoubleRows& rows = parser.getLogDesc()->getRows();
        values = rows.size() * rows.width();
        bytesPerValue = double(rows.allocatedBytes()) / double(values);
        residentPerValue = double(residentBytes() - before) / double(values);
        benchmark::DoNotOptimize(rows[rows.size() - 1][kColumns - 1]);
    }
    // The loop overwrites these figures each time, so the counters show the last iteration and not
    // an average.
    state.counters["values"] = double(values);
    state.counters["bytes/value"] = bytesPerValue;
    state.counters["rss/value"] = residentPerValue;
}
BENCHMARK(BM_TextLogReader)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetlineStrtod(benchmark::State& state)
{
    size_t values = 0;
    double residentPerValue = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        std::vector<double> all;
        for (const std::string& path : files()) {
            std::ifstream in(path);
            std::string line;
            int lineNo = 0;
            while (std::getline(in, line)) {
                if (lineNo++ < 2) {
                    continue;
                }
                const char* p = line.c_str();
                char* end = nullptr;
                for (;;) {
                    // strtod skips leading white space, tabs included, so the separators need no
                    // handling. For "1.5\t2" it reads 1.5, then 2, and then converts nothing,
                    // which leaves end equal to p and ends the line.
                    const double v = std::strtod(p, &end);
                    if (end == p) {
                        break;
                    }
                    all.push_back(v);
                    p = end;
                }
            }
        }
        values = all.size();
        residentPerValue = double(residentBytes() - before) / double(values);
        benchmark::DoNotOptimize(all.back());
    }
    state.counters["values"] = double(values);
    state.counters["rss/value"] = residentPerValue;
}
BENCHMARK(BM_GetlineStrtod)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    const TempDir dir;
    folder() = dir.path().fn_str();
    writeLogs();
    benchmark::Initialize(&argc, argv);
    // Iterations(3) appends "/iterations:3" to the registered names, so these strings must change
    // along with that count or the ratio finds no match.
    RatioReporter reporter(
        {std::make_pair("BM_TextLogReader/iterations:3", "BM_GetlineStrtod/iterations:3")});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
