// How long the GUI thread waits when it takes the link from the ECU
// producer ("Set offline", or a lease as a transfer, the memory card, a
// state change or the flood takes it), against the simulated N3 on a
// pseudo-terminal at 9600 baud, wired as the main window wires it. The
// stand-in GUI takes the link at uneven moments of the producer's passes,
// alternately going offline and taking a lease, and gives it back; the
// longest of its waits over every repetition is the figure, for a clean unit (the baseline,
// measured in the same run) and for units that answer short, put a stray
// byte before every reply, or pause 1.5 s inside every reply. The line
// time of one 256-byte page (its read command and its bytes) is printed
// beside each as the bound.
#include "CoreBench.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/SerialConfig.h"
#include "core/EcuPortLease.h"
#include "core/EcuPruducerThread.h"
#include "core/QuorDeskController.h"
#include "link/EcuIds.h"
#include "link/SerialPortHandler.h"
#include "tests/support/SimLine.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BAUD = 9600;
// Takings of the link per case, and the spread of the moments between.
constexpr int TAKINGS = 12;
constexpr int SPREAD_MS = 700;
// The bound: one 256-byte page and its two-character read command.
constexpr double PAGE_LINE_MS = (2 + 256) * 10.0 * 1000.0 / BAUD;

enum Case
{
    CLEAN,
    SHORT_FRAMES,
    STRAY_BYTE,
    PAUSED_REPLIES
};

const char* const CASE_NAMES[] = {"a clean unit", "short frames", "a stray byte before every reply",
                                  "replies paused 1.5 s"};

SimFaults faultsOf(Case c)
{
    SimFaults f;
    switch (c) {
    case CLEAN:
        break;
    case SHORT_FRAMES:
        f.shortBy = 3;
        break;
    case STRAY_BYTE:
        f.strayByteReplies = 1000000;
        break;
    case PAUSED_REPLIES:
        f.pauseAfter = 10;
        f.pauseMs = 1500;
        break;
    }
    return f;
}

struct Figures
{
    double longestMs = 0;
    double offlineMs = 0;
    double leaseMs = 0;
};
std::map<int, Figures> g_figures;

void BM_GuiWaitTakingTheLink(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    SimLine line(DEVICE_N3, STATE_RUNTIME, BAUD, BAUD);
    SerialConfig gpsConfig;
    gpsConfig.setPort("/dev/orvex-bench-no-gps");
    SerialPortHandler gps(&gpsConfig);
    gps.setOptional(true);
    QuorDeskController controller(line.port.get(), &gps);
    controller.init(nullptr);
    // The producer finds the unit and reads frames before the faults start.
    const auto ready = Clock::now() + std::chrono::seconds(15);
    while (controller.getEcuThread()->getLastStatus() != 1 && Clock::now() < ready) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    line.unit.setFaults(faultsOf(c));

    Figures f;
    unsigned seed = 12345u + static_cast<unsigned>(c);
    for (auto _ : state) {
        f = Figures();
        for (int i = 0; i < TAKINGS; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::this_thread::sleep_for(std::chrono::milliseconds(100 + (seed >> 8) % SPREAD_MS));
            const bool lease = i % 2 == 1;
            const auto start = Clock::now();
            double ms;
            if (lease) {
                EcuPortLease held(controller, "bench");
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                f.leaseMs = std::max(f.leaseMs, ms);
            } else {
                controller.setECUOnline(false, true);
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                f.offlineMs = std::max(f.offlineMs, ms);
                controller.setECUOnline(true, false);
            }
            f.longestMs = std::max(f.longestMs, ms);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        state.SetIterationTime(f.longestMs / 1000.0);
    }
    line.unit.setFaults(SimFaults());
    // The longest wait of every repetition counts: it is what a user meets.
    Figures& worst = g_figures[c];
    worst.longestMs = std::max(worst.longestMs, f.longestMs);
    worst.offlineMs = std::max(worst.offlineMs, f.offlineMs);
    worst.leaseMs = std::max(worst.leaseMs, f.leaseMs);
    state.counters["offline_ms"] = f.offlineMs;
    state.counters["lease_ms"] = f.leaseMs;
    state.counters["page_line_ms"] = PAGE_LINE_MS;
}

ORVEX_CORE_BENCH(BM_GuiWaitTakingTheLink, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Arg(CLEAN)
    ->Arg(SHORT_FRAMES)
    ->Arg(STRAY_BYTE)
    ->Arg(PAUSED_REPLIES);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!silenceStandardError()) {
        return 1;
    }
    const TempDir folder;
    folder.makeProgramFolder();
    const wxString sample = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";
    const wxString config = DirHelper::getDir(DIR_CONFIG, true);
    for (const char* name : {"dedor3.ini", "QuorFlagDesc.xml"}) {
        wxCopyFile(sample + name, config + name);
    }
    folder.write("config/orvex.cfg", "SerialBufferSize=8\n");
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = g_figures.count(CLEAN) ? g_figures[CLEAN].longestMs : 0;
    for (const auto& [c, f] : g_figures) {
        std::printf("longest GUI wait taking the link at %d baud, %s: %.1f ms (offline %.1f, lease %.1f) over %d"
                    " takings; clean unit %.1f ms; %.2fx the line time of one page %.0f ms\n",
                    BAUD, CASE_NAMES[c], f.longestMs, f.offlineMs, f.leaseMs, TAKINGS, baseline,
                    f.longestMs / PAGE_LINE_MS, PAGE_LINE_MS);
    }
    ConfigHelper::closeAll();
    return 0;
}
