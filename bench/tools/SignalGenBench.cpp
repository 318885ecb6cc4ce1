// The signal generator's whole-file run, m582 180-1740 60 15-30 100-1000
// 1000-900 (10,584,044 bytes), against writing the same bytes, already in
// memory, to a file in the same folder (the baseline).
#include "tools/SignalGenWx.h"

#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

const char* const ARGS[] = {"signalgen", "m582", "180-1740", "60", "15-30", "100-1000", "1000-900"};
// The name the generator gives its output for ARGS. main() opens the file by it, so a change to
// ARGS needs this name and FILE_SIZE changed too.
const char* const FILE_NAME = "m582_180-1740_60_15-30_100-1000_1000-900.wav";
constexpr int64_t FILE_SIZE = 10584044;

// main() fills both before any benchmark runs; only the plain write reads g_bytes.
std::string g_dir;
std::string g_bytes;

// The generator's trace goes to standard output; the benchmark's own
// report must not be lost with it.
class QuietStdout
{
public:
    QuietStdout()
    {
        // Text still buffered here would otherwise be flushed into /dev/null later.
        std::fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        // Flushed while descriptor 1 is still /dev/null, or the buffered trace would come out on
        // the restored output.
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved;
};

int generate()
{
    wxArrayString list;
    for (const char* a : ARGS) {
        list.Add(a);
    }
    SignalGenWx gen;
    return gen.generate(list, g_dir);
}

void BM_PlainWrite(benchmark::State& state)
{
    const std::string path = g_dir + "/plain.wav";
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        // The close is checked as well, since buffered bytes may reach the file only then.
        if (!out || std::fwrite(g_bytes.data(), 1, g_bytes.size(), out) != g_bytes.size() || std::fclose(out) != 0) {
            state.SkipWithError("plain write failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FILE_SIZE);
    std::remove(path.c_str());
}

void BM_GenerateWav(benchmark::State& state)
{
    // Held around the whole loop, so switching the output is not timed; it ends on return, also
    // after an error.
    QuietStdout quiet;
    for (auto _ : state) {
        if (generate() != 0) {
            state.SkipWithError("generation failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}

#define ORVEX_WAV_BENCH(fn) ORVEX_FASTEST_OF(fn, 5, benchmark::kMillisecond)

ORVEX_WAV_BENCH(BM_PlainWrite);
ORVEX_WAV_BENCH(BM_GenerateWav);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    const TempDir dir;
    g_dir = dir.path().fn_str();
    {
        QuietStdout quiet;
        // An untimed run that supplies the bytes for BM_PlainWrite.
        if (generate() != 0) {
            return 1;
        }
    }
    const std::string generated = g_dir + "/" + FILE_NAME;
    {
        std::ifstream in(generated, std::ios::binary);
        g_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Both benchmarks and the summary count FILE_SIZE bytes per iteration, so another size would
    // falsify every rate.
    if (static_cast<int64_t>(g_bytes.size()) != FILE_SIZE) {
        std::fprintf(stderr, "generated %zu bytes, expected %lld\n", g_bytes.size(),
                     static_cast<long long>(FILE_SIZE));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.fastest("BM_PlainWrite");
    const double wav = reporter.fastest("BM_GenerateWav");
    // Either time is 0 when a command-line filter left its benchmark out, and would be divided by.
    // Bytes per millisecond over 1e3 give MB/s: at 10 ms, 10584044 / 10 / 1e3 is about 1058.4.
    if (plain > 0 && wav > 0) {
        // fastest() is in the benchmarks' unit, milliseconds.
        std::printf("plain write %.1f MB/s, WAV generation %.1f MB/s: %.2fx the plain write's time\n",
                    FILE_SIZE / plain / 1e3, FILE_SIZE / wav / 1e3, wav / plain);
    }
    return 0;
}
