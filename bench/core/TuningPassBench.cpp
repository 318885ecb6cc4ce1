// The tuning-data manager's pass against the simulated N3 on a
// pseudo-terminal at 9600 baud, six pages of 256 bytes queued for reading.
// While the pass runs on a worker, the main thread stands in for the GUI:
// every few milliseconds it queues a read, edits a viewer's cells,
// removes a viewer or registers it again, and the longest wait of these
// calls is the figure. Its baseline, measured in the same run, is the exchange of
// one page by itself; the line time of one page (its read command and its
// bytes at the line's rate) is printed beside both. A second case reads one
// page the unit answers one byte short, four attempts in all; its baseline
// is one such exchange. A third has every page pause inside its reply; its
// baseline is the line time of one page.
#include "CoreBench.h"
#include "SimTuningPages.h"
#include "core/STDataION3.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelSerial.h"
#include "core/STDataViewerBase.h"
#include "link/ECUStateMgr.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "tests/support/SimLine.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BAUD = 9600;
constexpr int PAGES = 6;
constexpr int PAGE_SIZE = 256;
// A page's reply stops this long after its 20th byte in the pausing case.
constexpr int PAGE_PAUSE_MS = 500;
// Between two calls of the stand-in GUI thread.
constexpr auto GUI_PERIOD = std::chrono::milliseconds(5);

// One scalar on each of six 256-byte pages.
const char* const INI = "[Constants]\n"
                        "nPages = 6\npageSize = 256, 256, 256, 256, 256, 256\n"
                        "pageActivate = \"P\\001\", \"P\\002\", \"P\\003\", \"P\\004\", \"P\\005\", \"P\\006\"\n"
                        "pageReadCommand = \"V1\", \"V2\", \"V3\", \"V4\", \"V5\", \"V6\"\n"
                        "pageValueWrite = \"W\", \"X\", \"Y\", \"Z\", \"C\", \"D\"\n"
                        "burnCommand = \"B\"\n"
                        "page = 1\n   s1 = scalar, U08, 1, \"\", 1, 0\n"
                        "page = 2\n   s2 = scalar, U08, 2, \"\", 1, 0\n"
                        "page = 3\n   s3 = scalar, U08, 3, \"\", 1, 0\n"
                        "page = 4\n   s4 = scalar, U08, 4, \"\", 1, 0\n"
                        "page = 5\n   s5 = scalar, U08, 5, \"\", 1, 0\n"
                        "page = 6\n   s6 = scalar, U08, 6, \"\", 1, 0\n";

// The line time of one page: its two-character read command out, its
// bytes back, ten bits a character.
constexpr double PAGE_LINE_MS = (2 + PAGE_SIZE) * 10.0 * 1000.0 / BAUD;

MTConfigData g_description;

struct Figures
{
    double pageMs = 0;
    double waitMs = 0;
    double passMs = 0;
    int calls = 0;
    double shortPageMs = 0;
    double shortWaitMs = 0;
    double shortPassMs = 0;
    double pausingWaitMs = 0;
    double pausingPassMs = 0;
};
Figures g_figures;

class Viewer : public STDataViewerBase
{
public:
    explicit Viewer(const wxString& name)
    {
        setName(name);
        setSymbol(*g_description.getSymbol(name));
        setCondition(wxString());
    }
    ~Viewer() override { unregister(); }
    void updateGUI() override {}
    void updateData() override {}
    void enable(bool) override {}
};

// The unit back end over the protocol stack on a simulated N3 whose pages
// follow the description, with a viewer on each page.
struct Rig
{
    Rig()
        : line(DEVICE_N3, STATE_RUNTIME, BAUD, BAUD), stateMgr(line.port.get()),
          protocol(line.port.get(), new ECUStateMgrEventDtor(&stateMgr, &sink)), model(&g_description),
          io(&g_description, &protocol)
    {
        std::vector<SimTuningPages::Page> pages;
        std::string burn;
        std::string error;
        SimTuningPages::layoutFromDescription(g_description, pages, burn, error);
        line.unit.tuningPages().setLayout(pages, burn);
        for (int p = 1; p <= PAGES; ++p) {
            line.unit.tuningPages().setPage(p, std::vector<unsigned char>(PAGE_SIZE, static_cast<unsigned char>(p)));
        }
        manager.setModel(&model);
        manager.addIO(0, &io);
        manager.selectIO(0);
        for (int p = 1; p <= PAGES; ++p) {
            viewers.push_back(std::make_unique<Viewer>(wxString::Format("s%d", p)));
            manager.registerViewer(viewers.back().get());
        }
    }

    // The pages arrived whole when every scalar shows its page's number.
    bool pagesArrived()
    {
        double v = 0;
        for (int p = 1; p <= PAGES; ++p) {
            if (!model.getValue(wxString::Format("s%d", p), &v) || v != p) {
                return false;
            }
        }
        return true;
    }

    SimLine line;
    wxEvtHandler sink;
    ECUStateMgr stateMgr;
    QuorProtocol protocol;
    STDataModelSerial model;
    STDataION3 io;
    STDataMgrFacade manager;
    std::vector<std::unique_ptr<Viewer>> viewers;
};

void BM_OnePageExchange(benchmark::State& state)
{
    Rig rig;
    double ms = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto result = rig.io.readData(1);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (result != STDataION3::READ) {
            state.SkipWithError("page read failed");
            return;
        }
    }
    if (g_figures.pageMs == 0 || ms < g_figures.pageMs) {
        g_figures.pageMs = ms;
    }
    state.counters["line_ms"] = PAGE_LINE_MS;
}

// The stand-in GUI's calls while a pass runs on a worker; the longest
// wait of one call.
struct GuiCalls
{
    double longest = 0;
    int calls = 0;
};

GuiCalls callWhilePassRuns(Rig& rig)
{
    GuiCalls out;
    std::atomic<bool> done{false};
    std::thread pass([&] {
        rig.manager.process();
        done = true;
    });
    while (!done) {
        Viewer* v = rig.viewers[static_cast<size_t>(out.calls) % PAGES].get();
        const auto before = Clock::now();
        switch (out.calls % 4) {
        case 0:
            rig.manager.requestRead(v);
            break;
        case 1: {
            auto lock = v->lockCells();
            v->getCells()[0] = 1.0;
            break;
        }
        case 2:
            rig.manager.removeViewer(v);
            break;
        default:
            // Back in, as a dialog that opens again does.
            rig.manager.registerViewer(rig.viewers[static_cast<size_t>(out.calls - 1) % PAGES].get());
            break;
        }
        out.longest = std::max(out.longest, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        ++out.calls;
        std::this_thread::sleep_for(GUI_PERIOD);
    }
    pass.join();
    if (out.calls % 4 == 3) {
        rig.manager.registerViewer(rig.viewers[static_cast<size_t>(out.calls - 1) % PAGES].get());
    }
    return out;
}

// One pass reading every page, the unit with the faults given, the
// stand-in GUI beside it: its longest wait, its calls and the pass's time.
// False when the pages did not arrive.
bool everyPageBesideGui(Rig& rig, const SimFaults& faults, GuiCalls& gui, double& passMs)
{
    rig.line.unit.setFaults(faults);
    for (auto& v : rig.viewers) {
        rig.manager.requestRead(v.get());
    }
    const auto start = Clock::now();
    gui = callWhilePassRuns(rig);
    passMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    rig.line.unit.setFaults(SimFaults());
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    return rig.pagesArrived();
}

// The benchmark's iterations of that pass, each timed by the GUI's longest
// wait. False, with the benchmark skipped, when the pages did not arrive.
bool timeEveryPageBesideGui(benchmark::State& state, Rig& rig, const SimFaults& faults, GuiCalls& gui,
                            double& passMs)
{
    for (auto _ : state) {
        const bool arrived = everyPageBesideGui(rig, faults, gui, passMs);
        state.SetIterationTime(gui.longest / 1000.0);
        if (!arrived) {
            state.SkipWithError("pages did not arrive");
            return false;
        }
    }
    return true;
}

void BM_GuiWaitDuringPass(benchmark::State& state)
{
    Rig rig;
    rig.manager.process(); // the read-all that selectIO queued
    GuiCalls gui;
    double passMs = 0;
    if (!timeEveryPageBesideGui(state, rig, SimFaults(), gui, passMs)) {
        return;
    }
    // The least disturbed repetition counts: the machine is shared.
    if (g_figures.waitMs == 0 || gui.longest < g_figures.waitMs) {
        g_figures.waitMs = gui.longest;
        g_figures.passMs = passMs;
        g_figures.calls = gui.calls;
    }
    state.counters["pass_ms"] = passMs;
    state.counters["calls"] = gui.calls;
}

// Page 1 answered one byte short: one exchange, then the GUI beside a pass
// that tries it four times.
void BM_OneShortPageExchange(benchmark::State& state)
{
    Rig rig;
    std::vector<unsigned char> reply(PAGE_SIZE + 2);
    double ms = 0;
    for (auto _ : state) {
        SimFaults faults;
        faults.shortPageReplies = 1;
        rig.line.unit.setFaults(faults);
        const auto start = Clock::now();
        rig.protocol.send("V1");
        const int n = rig.protocol.read(reply.data(), PAGE_SIZE, PAGE_SIZE + 2);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (n != PAGE_SIZE - 1) {
            state.SkipWithError("the reply was not one byte short");
            return;
        }
    }
    if (g_figures.shortPageMs == 0 || ms < g_figures.shortPageMs) {
        g_figures.shortPageMs = ms;
    }
}

void BM_GuiWaitDuringShortPage(benchmark::State& state)
{
    Rig rig;
    rig.manager.process(); // the read-all that selectIO queued
    double longest = 0;
    double passMs = 0;
    for (auto _ : state) {
        SimFaults faults;
        faults.shortPageReplies = STDataION3::PAGE_READ_ATTEMPTS;
        rig.line.unit.setFaults(faults);
        rig.manager.requestRead(rig.viewers[0].get());
        const int readsBefore = rig.line.unit.tuningPages().pageReads();
        const auto start = Clock::now();
        const GuiCalls gui = callWhilePassRuns(rig);
        longest = gui.longest;
        passMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(longest / 1000.0);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (rig.line.unit.tuningPages().pageReads() - readsBefore < STDataION3::PAGE_READ_ATTEMPTS) {
            state.SkipWithError("the page was not asked four times");
            return;
        }
    }
    if (g_figures.shortWaitMs == 0 || longest < g_figures.shortWaitMs) {
        g_figures.shortWaitMs = longest;
        g_figures.shortPassMs = passMs;
    }
    state.counters["pass_ms"] = passMs;
}

// Every page pausing inside its reply, as a USB adapter pauses: the GUI
// beside a pass that reads all six.
void BM_GuiWaitDuringPausingPages(benchmark::State& state)
{
    Rig rig;
    rig.manager.process(); // the read-all that selectIO queued
    SimFaults faults;
    faults.pauseAfter = 20;
    faults.pauseMs = PAGE_PAUSE_MS;
    GuiCalls gui;
    double passMs = 0;
    if (!timeEveryPageBesideGui(state, rig, faults, gui, passMs)) {
        return;
    }
    if (g_figures.pausingWaitMs == 0 || gui.longest < g_figures.pausingWaitMs) {
        g_figures.pausingWaitMs = gui.longest;
        g_figures.pausingPassMs = passMs;
    }
    state.counters["pass_ms"] = passMs;
}

ORVEX_CORE_BENCH(BM_OnePageExchange, 3)->UseManualTime()->Iterations(3);
ORVEX_CORE_BENCH(BM_GuiWaitDuringPass, 3)->UseManualTime()->Iterations(1);
ORVEX_CORE_BENCH(BM_OneShortPageExchange, 3)->UseManualTime()->Iterations(3);
ORVEX_CORE_BENCH(BM_GuiWaitDuringShortPage, 3)->UseManualTime()->Iterations(1);
ORVEX_CORE_BENCH(BM_GuiWaitDuringPausingPages, 3)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!silenceStandardError()) {
        return 1;
    }
    const TempDir folder;
    const wxString ini = folder.write("pages.ini", INI);
    N3iniParser parser;
    parser.setMTConfigData(&g_description);
    if (parser.parse(ini, true) != 0) {
        std::printf("cannot read the description\n");
        return 1;
    }
    g_description.buildDependencyGraph();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_figures.pageMs > 0 && g_figures.waitMs > 0) {
        std::printf("longest GUI wait with %d pages queued at %d baud: %.1f ms over %d calls in a pass of %.0f ms,"
                    " %.2fx the one-page exchange %.0f ms (line time of one page %.0f ms)\n",
                    PAGES, BAUD, g_figures.waitMs, g_figures.calls, g_figures.passMs,
                    g_figures.waitMs / g_figures.pageMs, g_figures.pageMs, PAGE_LINE_MS);
    }
    if (g_figures.shortPageMs > 0 && g_figures.shortWaitMs > 0) {
        std::printf("longest GUI wait while a page answered one byte short is asked %d times: %.1f ms in a pass of"
                    " %.0f ms, %.2fx the one-byte-short exchange %.0f ms (line time of one page %.0f ms)\n",
                    STDataION3::PAGE_READ_ATTEMPTS, g_figures.shortWaitMs, g_figures.shortPassMs,
                    g_figures.shortWaitMs / g_figures.shortPageMs, g_figures.shortPageMs, PAGE_LINE_MS);
    }
    if (g_figures.pausingWaitMs > 0) {
        std::printf("longest GUI wait while every page pauses %d ms inside its reply: %.1f ms in a pass of %.0f ms,"
                    " %.2fx the line time of one page %.0f ms\n",
                    PAGE_PAUSE_MS, g_figures.pausingWaitMs, g_figures.pausingPassMs,
                    g_figures.pausingWaitMs / PAGE_LINE_MS, PAGE_LINE_MS);
    }
    return 0;
}
