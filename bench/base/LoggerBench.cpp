// The application log against a bare fprintf of the same line (the
// baseline), both into /dev/null, so the cost of the lock and formatting
// shows.
#include "support/RatioReporter.h"
#include "base/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <wx/init.h>

static void BM_LoggerLine(benchmark::State& state)
{
    FILE* saved = freopen("/dev/null", "w", stderr);
    (void)saved;
    int i = 0;
    for (auto _ : state) {
        Logger::log(Logger::MESSAGE, "QuorProtocol::getECUData() frame %d length %d", i++, 56);
    }
}
BENCHMARK(BM_LoggerLine);

static void BM_BaselineFprintf(benchmark::State& state)
{
    FILE* out = fopen("/dev/null", "w");
    int i = 0;
    for (auto _ : state) {
        fprintf(out, "09:00:00: QuorProtocol::getECUData() frame %d length %d\n", i++, 56);
        fflush(out);
    }
    fclose(out);
}
BENCHMARK(BM_BaselineFprintf);

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_LoggerLine", "BM_BaselineFprintf"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
