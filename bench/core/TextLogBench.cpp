// Text log lines of the sample description's Datalog columns written by the
// log writer, beside fprintf of the same columns with the same formats into
// a file of its own.
#include "CoreBench.h"

#include "core/RTDataLogWriter.h"
#include "description/DatalogEntry.h"
#include "description/MTConfigData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Times two ways of turning the same table of numbers into log lines, then prints their speeds and
// their ratio. main loads the description and fills g_rows with one value per column, in the order
// of getDatalogEntries; both benchmarks walk the columns in that order, so position c means the
// same column throughout. Formats, value slots and open files are prepared ahead of the timed
// loops.
const int kLines = 100000;
const int kDistinct = 256;

MTConfigData* g_description = nullptr;
const wxString g_seconds = "secl";
std::string g_dir;
// Value rows, one per column, as the decoder hands them over.
std::vector<std::vector<double>> g_rows;

void BM_LogWriter(benchmark::State& state)
{
    const auto& columns = g_description->getDatalogEntries();
    RTDataLogWriter writer(columns);
    if (!writer.set(g_dir + "/writer.log", RTDataLogWriter::WRITE)) {
        state.SkipWithError("cannot open the log");
        return;
    }
    RTDataValueMap values;
    writer.addRequests(values);
    std::vector<double*> slots;
    for (const DatalogEntry* e : columns) {
        // Keeps the lookup by name out of the timed loop. The pointers stay in use while values is
        // written to by key, so the map must not move its elements.
        slots.push_back(&values[e->getName()]);
    }
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const std::vector<double>& row = g_rows[i % kDistinct];
            // Runs before the seconds are set, so a column of that name shows the ticking count
            // and not its random value.
            for (size_t c = 0; c < slots.size(); ++c) {
                *slots[c] = row[c];
            }
            // The unit's seconds tick about every 30 lines.
            values[g_seconds] = i / 30;
            writer.refresh(values);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_FprintfBaseline(benchmark::State& state)
{
    const auto& columns = g_description->getDatalogEntries();
    std::vector<std::string> formats;
    std::vector<bool> isInt;
    for (const DatalogEntry* e : columns) {
        formats.push_back(std::string(e->getFormat().utf8_str()) + "\t");
        // Decides the argument type below: an integer format must be given an int, since fprintf
        // cannot convert a double passed to it. The cast cuts the fraction, 1234.9 becoming 1234.
        isInt.push_back(e->getType() == "int");
    }
    std::FILE* out = std::fopen((g_dir + "/fprintf.log").c_str(), "w");
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const std::vector<double>& row = g_rows[i % kDistinct];
            for (size_t c = 0; c < formats.size(); ++c) {
                if (isInt[c]) {
                    std::fprintf(out, formats[c].c_str(), static_cast<int>(row[c]));
                } else {
                    std::fprintf(out, formats[c].c_str(), row[c]);
                }
            }
            std::fputc('\n', out);
        }
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * kLines);
}

ORVEX_CORE_BENCH(BM_FprintfBaseline, 5);
ORVEX_CORE_BENCH(BM_LogWriter, 5);

} // namespace

int main(int argc, char** argv)
{
    // Has to come first: g_description is null until then and is dereferenced below.
    DescriptionBenchMain bench(g_description);
    g_dir = bench.folder();
    const MTConfigData& description = *g_description;
    // A fixed seed, so that repeated runs of one build format the same numbers.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-100, 9000);
    for (int r = 0; r < kDistinct; ++r) {
        std::vector<double> row;
        for (size_t c = 0; c < description.getDatalogEntries().size(); ++c) {
            row.push_back(value(random));
        }
        g_rows.push_back(row);
    }
    std::printf("%zu columns, %d lines per run\n", description.getDatalogEntries().size(), kLines);

    const std::vector<double> fastest = bench.run(argc, argv, {"BM_FprintfBaseline", "BM_LogWriter"});
    const double base = fastest[0];
    const double writer = fastest[1];
    // Both times are divisors. At 50 ms a run, 100000 / 50 * 1e3 gives 2000000 lines/s.
    if (base > 0 && writer > 0) {
        // In milliseconds per run of kLines lines.
        std::printf("log writer %.0f lines/s, fprintf %.0f lines/s: %.2fx the fprintf time\n",
                    kLines / writer * 1e3, kLines / base * 1e3, writer / base);
    }
    return 0;
}
