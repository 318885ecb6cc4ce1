// Configuration transfer with the simulated N3 at 9600 baud, seeded with
// the sample configuration:
// 1. a fetch of both dumps (the sample's 97 lines), beside the line time
//    of the bytes exchanged, taken from the unit's transcript of the same
//    run; a fetch ends only after a second of quiet (the longest pause
//    the link bridges), so that is its floor above the line time;
// 2. an upload of the sample's full command list (901 commands), beside
//    the line time of its bytes, and beside the floor this machine allows
//    one write per command: a sleep per command until its line time is
//    over, chained as the port chains its writes (on a loaded machine
//    each wake-up comes late, and the lateness adds up per command).
#include "SimUnit.h"
#include "base/Logger.h"
#include "description/FirmwareConfig.h"
#include "firmware/Firmware.h"
#include "link/ECUStateMgr.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "support/RatioReporter.h"
#include "tests/support/SimLine.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RATE = 9600;
const std::string SAMPLE = ORVEX_TEST_SOURCE_DIR "/data/config";

struct Figures
{
    double ms = 0;
    double lineMs = 0;
};
std::map<std::string, Figures> g_figures;

// Bytes both ways on the line in the transcript, as milliseconds at the
// rate: ten bits a byte (start, eight data bits, stop).
double lineMs(SimTranscript& t)
{
    size_t n = 0;
    for (const auto& e : t.entries()) {
        if (e.kind == SimTranscript::RECEIVED || e.kind == SimTranscript::REPLY) {
            n += e.bytes.size();
        }
    }
    return static_cast<double>(n) * 10.0 * 1000.0 / RATE;
}

struct Rig
{
    Rig() : line(DEVICE_N3, STATE_MENU, RATE), protocol(line.port.get(), new ECUStateMgr(line.port.get())),
            firmware(&protocol)
    {
        std::string error;
        ok = line.unit.configMenu().load(SAMPLE, error);
        config.parseHeader(SAMPLE + "/global.h");
        config.load(SAMPLE + "/config.txt");
        config.load(SAMPLE + "/tables.txt");
        config.printKeyValueHash(false);
        // Detect once, as a transfer finds the unit already in its menu.
        ok = ok && protocol.setState(STATE_MENU) == STATE_MENU;
    }
    SimLine line;
    QuorProtocol protocol;
    Firmware firmware;
    FirmwareConfig config;
    bool ok = false;
};

void run(benchmark::State& state, const std::string& name, const std::function<bool(Rig&)>& transfer)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("no simulated unit");
        return;
    }
    double totalMs = 0;
    double totalLineMs = 0;
    int runs = 0;
    for (auto _ : state) {
        rig.line.unit.transcript().clear();
        const auto start = Clock::now();
        const bool ok = transfer(rig);
        const auto elapsed = Clock::now() - start;
        if (!ok) {
            state.SkipWithError("transfer failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        totalMs += std::chrono::duration<double, std::milli>(elapsed).count();
        totalLineMs += lineMs(rig.line.unit.transcript());
        ++runs;
    }
    const Figures f{totalMs / runs, totalLineMs / runs};
    state.counters["ms"] = f.ms;
    state.counters["line ms"] = f.lineMs;
    g_figures[name] = f;
}

void BM_FetchBothSampleDumps(benchmark::State& state)
{
    run(state, "fetch", [](Rig& rig) {
        return rig.firmware.getConfig(Firmware::FETCH_SCALARS | Firmware::FETCH_TABLES, nullptr) != nullptr;
    });
}

void BM_UploadSampleList(benchmark::State& state)
{
    run(state, "upload", [](Rig& rig) { return rig.firmware.sendConfig(rig.config.getUploadCommands()) == 0; });
}

void BM_BaselineChainedSleepsPerCommand(benchmark::State& state)
{
    FirmwareConfig config;
    config.parseHeader(SAMPLE + "/global.h");
    config.load(SAMPLE + "/config.txt");
    config.load(SAMPLE + "/tables.txt");
    config.printKeyValueHash(false);
    const auto charTime = std::chrono::nanoseconds(1000000000LL * 10 / RATE);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Clock::time_point free = start;
        for (const wxString& command : config.getUploadCommands()) {
            free = std::max(Clock::now(), free) + charTime * static_cast<long>(command.length());
            std::this_thread::sleep_until(free);
        }
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        total += std::chrono::duration<double, std::milli>(elapsed).count();
        ++runs;
    }
    g_figures["floor"] = {total / runs, 0};
}

} // namespace

BENCHMARK(BM_BaselineChainedSleepsPerCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FetchBothSampleDumps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UploadSampleList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    wxInitializer init;
    // Log lines would measure the console, not the transfer.
    Logger::setSink([](const wxString&) {});
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nConfiguration transfer at %d baud (against the line time of the bytes exchanged):\n", RATE);
    const auto fetch = g_figures.find("fetch");
    if (fetch != g_figures.end()) {
        const Figures& f = fetch->second;
        std::printf("  fetch  %7.1f ms, line %7.1f ms, ratio %.2f; less the final %d ms of quiet: ratio %.2f\n",
                    f.ms, f.lineMs, f.ms / f.lineMs, Firmware::LINE_TIMEOUT_MS,
                    (f.ms - Firmware::LINE_TIMEOUT_MS) / f.lineMs);
    }
    const auto upload = g_figures.find("upload");
    if (upload != g_figures.end()) {
        const Figures& f = upload->second;
        std::printf("  upload %7.1f ms, line %7.1f ms, ratio %.2f\n", f.ms, f.lineMs, f.ms / f.lineMs);
        const auto floor = g_figures.find("floor");
        if (floor != g_figures.end()) {
            std::printf("  chained sleeps per command %7.1f ms (ratio to the line time %.2f); upload / that %.2f\n",
                        floor->second.ms, floor->second.ms / f.lineMs, f.ms / floor->second.ms);
        }
    }
    return 0;
}
