// Runtime frames from the simulated unit.
//
// The read itself: the expected-count read, which returns once the frame is
// in and the line is quiet, against the plain read of frame length + 1
// bytes that waits for its whole time-out (the baseline).
//
// The protocol: frames per second through getECUData at 9600 and 19200
// baud, beside the line limit (baud / 10 / (frame + request byte)) and
// beside a raw loop on the same kind of line ("A", then read exactly the
// frame); and the time of a full resync from runtime and from the menu.
#include "link/ECUStateMgr.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "link/SerialPortHandler.h"
#include "support/BenchSetup.h"
#include "tests/support/SimLine.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int FRAME = 56;

// An N3 unit at rate, and a port at the same rate.
struct Line : SimLine
{
    explicit Line(int rate, int state = STATE_RUNTIME) : SimLine(DEVICE_N3, state, rate, rate) {}
};

// The stack the program builds on the ECU port; no event receiver.
struct Stack : Line
{
    explicit Stack(int rate, int state = STATE_RUNTIME)
        : Line(rate, state), manager(port.get()), protocol(port.get(), new ECUStateMgrEventDtor(&manager, nullptr))
    {
    }
    ECUStateMgr manager;
    QuorProtocol protocol;
};

void frames(benchmark::State& state, bool expectedCount)
{
    Line line(static_cast<int>(state.range(0)));
    unsigned char buffer[256];
    int64_t good = 0;
    for (auto _ : state) {
        line.port->sendCommand("A");
        const int n = expectedCount ? line.port->read(buffer, FRAME, FRAME + 1) : line.port->read(buffer, FRAME + 1);
        good += n == FRAME;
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

// The baseline of the protocol: request and a read of exactly the frame.
void BM_RawFrameLoop(benchmark::State& state)
{
    Line line(static_cast<int>(state.range(0)));
    unsigned char buffer[256];
    int64_t good = 0;
    for (auto _ : state) {
        line.port->sendCommand("A");
        good += line.port->read(buffer, FRAME) == FRAME;
    }
    if (good != state.iterations()) {
        state.SkipWithError("a frame came short");
    }
}

void BM_ProtocolFrames(benchmark::State& state)
{
    Stack stack(static_cast<int>(state.range(0)));
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE];
    if (stack.protocol.getECUData(buffer, true) != STATE_RUNTIME) {
        state.SkipWithError("no runtime state");
        return;
    }
    int64_t good = 0;
    for (auto _ : state) {
        good += stack.protocol.getECUData(buffer, false) == STATE_RUNTIME;
    }
    if (good != state.iterations()) {
        state.SkipWithError("a pass gave no frame");
    }
}

// A full resync (detection, identity, back to runtime, length sync, one
// frame) with the unit placed in the given state before each pass.
void resync(benchmark::State& state, int from)
{
    Stack stack(static_cast<int>(state.range(0)), from);
    unsigned char buffer[QuorProtocol::FRAME_BUFFER_SIZE];
    int64_t good = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stack.unit.setState(from);
        state.ResumeTiming();
        good += stack.protocol.getECUData(buffer, true) == STATE_RUNTIME;
    }
    if (good != state.iterations()) {
        state.SkipWithError("a resync did not reach runtime");
    }
}

void BM_ResyncFromRuntime(benchmark::State& state)
{
    resync(state, STATE_RUNTIME);
}

void BM_ResyncFromMenu(benchmark::State& state)
{
    resync(state, STATE_MENU);
}

// Console output; keeps each run's seconds per iteration for the closing note.
class Reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    Reporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.iterations > 0 && !r.error_occurred) {
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double perSecond(const std::string& name) const
    {
        const auto it = seconds.find(name);
        return it == seconds.end() || it->second <= 0 ? 0 : 1 / it->second;
    }
};

} // namespace

BENCHMARK(BM_BaselineFramePlainRead)->Arg(19200)->Arg(115200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FrameExpectedCountRead)->Arg(19200)->Arg(115200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawFrameLoop)->Arg(9600)->Arg(19200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ProtocolFrames)->Arg(9600)->Arg(19200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ResyncFromRuntime)->Arg(9600)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResyncFromMenu)->Arg(9600)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    wxInitializer init;
    // The protocol's log lines would measure the console, not the link.
    if (!silenceStandardError()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const int rate : {9600, 19200}) {
        const std::string arg = "/" + std::to_string(rate) + "/iterations:60/real_time";
        const double limit = rate / 10.0 / (FRAME + 1);
        const double protocol = reporter.perSecond("BM_ProtocolFrames" + arg);
        const double raw = reporter.perSecond("BM_RawFrameLoop" + arg);
        std::printf("%5d baud: line limit %.1f frames/s; getECUData %.1f frames/s = %.2f of the limit "
                    "(raw loop %.1f = %.2f; getECUData / raw loop %.2f)\n",
                    rate, limit, protocol, protocol / limit, raw, raw / limit, raw > 0 ? protocol / raw : 0);
    }
    for (const char* from : {"Runtime", "Menu"}) {
        const auto it = reporter.seconds.find(std::string("BM_ResyncFrom") + from + "/9600/iterations:5/real_time");
        if (it != reporter.seconds.end()) {
            std::printf(" 9600 baud: full resync from %s %.0f ms\n", from, it->second * 1000);
        }
    }
    return 0;
}
