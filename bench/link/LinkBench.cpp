// One runtime frame from the simulated unit: the expected-count read, which
// returns once the frame is in and the line is quiet, against the plain
// read of frame length + 1 bytes that waits for its whole time-out (the
// baseline), at two line rates.
#include "SimUnit.h"
#include "base/SerialConfig.h"
#include "link/EcuIds.h"
#include "link/SerialPortHandler.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <memory>

namespace {

struct Line
{
    explicit Line(int rate) : unit(options(rate))
    {
        config.setPort(unit.deviceName());
        config.setBaudrate(rate);
        port = std::make_unique<SerialPortHandler>(&config);
        unit.start();
    }
    static SimUnit::Options options(int rate)
    {
        SimUnit::Options o;
        o.device = DEVICE_N3;
        o.state = STATE_RUNTIME;
        o.unitBaud = rate;
        return o;
    }
    SimUnit unit;
    SerialConfig config;
    std::unique_ptr<SerialPortHandler> port;
};

void frames(benchmark::State& state, bool expectedCount)
{
    Line line(static_cast<int>(state.range(0)));
    unsigned char buffer[256];
    int64_t good = 0;
    for (auto _ : state) {
        line.port->sendCommand("A");
        const int n = expectedCount ? line.port->read(buffer, 56, 57) : line.port->read(buffer, 57);
        good += n == 56;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(good), benchmark::Counter::kIsRate);
    if (good != state.iterations()) {
        state.SkipWithError("a frame came short");
    }
}

void BM_BaselineFramePlainRead(benchmark::State& state)
{
    frames(state, false);
}

void BM_FrameExpectedCountRead(benchmark::State& state)
{
    frames(state, true);
}

} // namespace

BENCHMARK(BM_BaselineFramePlainRead)->Arg(19200)->Arg(115200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FrameExpectedCountRead)->Arg(19200)->Arg(115200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
