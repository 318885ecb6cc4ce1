// The live path against the simulated N3 on a pseudo-terminal.
// 1. Frames per second from the unit through the ECU producer, the ring and
//    the consumer to a viewer, at 9600, 19200 and 115200 baud, beside the
//    line limit of the same run: the rate's characters a second over the
//    request and the frame (1 + frame length characters). Every frame must
//    reach the viewer whole.
// 2. A memory-card download (64 blocks at 115200 baud, 8 at 9600) beside
//    the line time of the bytes exchanged, counted from the unit's
//    transcript.
// 3. A read of the sample description's five tuning pages at 115200 baud
//    beside the line time of the pages' read commands and bytes.
#include "CoreBench.h"
#include "SimMemoryCard.h"
#include "SimTuningPages.h"
#include "core/EcuPruducerThread.h"
#include "core/GPSData.h"
#include "core/GUIConsumerThread.h"
#include "core/MMCLogger.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataRawLogger.h"
#include "core/RTDataViewerBase.h"
#include "core/RingBuffer.h"
#include "core/STDataION3.h"
#include "core/STDataModelSerial.h"
#include "description/ControllerDescriptor.h"
#include "core/SyncObj.h"
#include "link/ECUStateMgr.h"
#include "link/ECUStateMgrEventDtor.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "SimFrameGenerator.h"
#include "tests/support/SimLine.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MEASURE_SECONDS = 3.0;
constexpr int PAGES_BAUD = 115200;

struct LiveFigures
{
    double fps = 0;
    double lineFps = 0;
    long broken = 0;
};
std::map<int, LiveFigures> g_live;

struct LineFigures
{
    double ms = 0;
    double lineMs = 0;
    int count = 0;
};
// By baud rate.
std::map<int, LineFigures> g_card;
LineFigures g_pages;

int cardBlocks(int baud)
{
    return baud >= 115200 ? 64 : 8;
}

MTConfigData g_description;

// Counts the records it is given and checks that each one is a whole
// frame: the RPM the unit put into the frame whose number "Time" tells.
class FrameCounter : public RTDataViewerBase
{
public:
    void SetValue(double) override {}
    void SetValueIdx(int) override {}
    void addRequests(RTDataValueMap& values) override
    {
        values["Time"] = 0.0;
        values["RPM"] = 0.0;
    }
    void refresh(RTDataValueMap& values) override
    {
        const double time = values["Time"];
        if (time == m_lastTime) {
            return; // the update after a switch: no new record
        }
        m_lastTime = time;
        const auto n = static_cast<uint32_t>(time * 20.0 + 0.5);
        if (values["RPM"] != static_cast<double>(m_frames.field("RPM")->value(n))) {
            ++broken;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        ++frames;
        m_arrived.notify_all();
    }

    // Waits until count frames in all have arrived; false after timeoutMs.
    bool waitFor(long count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames >= count; });
    }
    long count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return frames;
    }

    std::atomic<long> broken{0};

private:
    SimFrameGenerator m_frames;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    long frames = 0;
    double m_lastTime = -1;
};

void BM_LiveFrames(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    SimLine line(DEVICE_N3, STATE_RUNTIME, baud, baud);
    ECUStateMgr stateMgr(line.port.get());
    wxEvtHandler sink;
    QuorProtocol protocol(line.port.get(), new ECUStateMgrEventDtor(&stateMgr, &sink));
    RingBuffer ring(4, RTDataRawInputBase::RECORD_SIZE);
    SyncObj sync;
    GPSData gps;
    RTDataRawLogger logger(&gps);
    RTDataMgrFacade mgr;
    auto* input = new RTDataInputRingBufferEcu(&ring, &g_description, &sync, &protocol, &logger, &gps);
    mgr.addInput(input);
    mgr.selectInput(INPUT_TYPE_ECU);
    FrameCounter viewer;
    mgr.addViewer(&viewer);
    viewer.setRTDataMgr(&mgr);
    GUIConsumerThread consumer(&mgr);
    EcuPruducerThread producer(&mgr);
    consumer.run();
    producer.run();

    if (!viewer.waitFor(5, 10000)) {
        state.SkipWithError("no frames");
    }
    const double lineFps = baud / 10.0 / (RUNTIME_LEN + 1);
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const long from = viewer.count();
        const auto start = Clock::now();
        viewer.waitFor(from + static_cast<long>(lineFps * MEASURE_SECONDS), static_cast<int>(MEASURE_SECONDS * 2000));
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        frames += viewer.count() - from;
        seconds += s;
        state.SetIterationTime(s);
    }
    producer.setEnable(false, true);
    producer.stop();
    sync.stopWaits();
    consumer.stop();
    mgr.removeViewer(&viewer);

    LiveFigures& f = g_live[baud];
    const double fps = seconds > 0 ? frames / seconds : 0;
    // The best repetition counts: the machine is shared.
    if (fps > f.fps) {
        f.fps = fps;
    }
    f.lineFps = lineFps;
    f.broken += viewer.broken;
    state.counters["fps"] = fps;
    state.counters["line_fps"] = lineFps;
    state.counters["broken"] = static_cast<double>(viewer.broken);
}

void BM_CardDownload(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    const int blocks = cardBlocks(baud);
    SimLine line(DEVICE_N3, STATE_MENU, baud, baud);
    SimMemoryCard& card = line.unit.memoryCard();
    card.startRecording();
    card.appendFrames(blocks * (SimMemoryCard::LENGTH_BYTE / 56));
    card.stopRecording();
    double ms = 0;
    double lineMs = 0;
    for (auto _ : state) {
        line.unit.transcript().clear();
        MMCLogger logger(line.port.get());
        RTDataRawLogger raw;
        const auto start = Clock::now();
        const int result = logger.save(&raw);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (result != MMCLogger::DONE || logger.getBlocksWritten() != blocks) {
            state.SkipWithError("download failed");
            return;
        }
        // Bytes both ways on the line.
        const SimTranscript& t = line.unit.transcript();
        const size_t bytes = t.joined(SimTranscript::RECEIVED).size() + t.joined(SimTranscript::REPLY).size();
        lineMs = bytes * 10.0 * 1000.0 / baud;
        raw.close();
        wxRemoveFile(raw.getFileName());
    }
    LineFigures& f = g_card[baud];
    if (f.ms == 0 || ms < f.ms) {
        f.ms = ms;
    }
    f.lineMs = lineMs;
    f.count = blocks;
    state.counters["line_ms"] = lineMs;
}

// Every page of the sample description, as a unit selected asks for.
void BM_PageRead(benchmark::State& state)
{
    SimLine line(DEVICE_N3, STATE_RUNTIME, PAGES_BAUD, PAGES_BAUD);
    std::vector<SimTuningPages::Page> layout;
    std::string burn;
    std::string error;
    if (!SimTuningPages::layoutFromDescription(g_description, layout, burn, error)) {
        state.SkipWithError("no page layout");
        return;
    }
    line.unit.tuningPages().setLayout(layout, burn);
    ECUStateMgr stateMgr(line.port.get());
    wxEvtHandler sink;
    QuorProtocol protocol(line.port.get(), new ECUStateMgrEventDtor(&stateMgr, &sink));
    STDataModelSerial model(&g_description);
    STDataION3 io(&g_description, &protocol);
    io.setModel(&model);
    // The pages' read commands out and their bytes back.
    const ControllerDescriptor& paging = g_description.getControllerDescriptor();
    double chars = 0;
    for (int i = 0; i < paging.getNPages(); ++i) {
        const int p = paging.getPageActivate(static_cast<size_t>(i));
        chars += static_cast<double>(paging.getPageReadCommand(p).length() + paging.getPageSize(p));
    }
    const double lineMs = chars * 10.0 * 1000.0 / PAGES_BAUD;
    double best = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool read = io.readAll();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (!read || !io.failedPages().empty()) {
            state.SkipWithError("pages not read");
            return;
        }
        if (best == 0 || ms < best) {
            best = ms;
        }
    }
    if (g_pages.ms == 0 || best < g_pages.ms) {
        g_pages.ms = best;
    }
    g_pages.lineMs = lineMs;
    g_pages.count = paging.getNPages();
    state.counters["line_ms"] = lineMs;
}

ORVEX_CORE_BENCH(BM_LiveFrames, 3)->Arg(9600)->Arg(19200)->Arg(115200)->UseManualTime();
ORVEX_CORE_BENCH(BM_CardDownload, 3)->Arg(115200)->Arg(9600)->UseManualTime();
ORVEX_CORE_BENCH(BM_PageRead, 3)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!silenceStandardError()) {
        return 1;
    }
    if (!readSampleDescription(g_description)) {
        std::printf("cannot read the sample description\n");
        return 1;
    }
    const TempDir folder;
    folder.makeProgramFolder();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [baud, f] : g_live) {
        // "ratio" lets scripts/bench list the line with the other figures.
        std::printf("live frames at %6d baud: %.2f/s beside the line limit %.2f/s, ratio %.3f (%ld broken)\n", baud,
                    f.fps, f.lineFps, f.lineFps > 0 ? f.fps / f.lineFps : 0.0, f.broken);
    }
    for (const auto& [baud, f] : g_card) {
        if (f.lineMs > 0) {
            std::printf("card download of %d blocks at %6d baud: %.0f ms, %.3fx the line time %.0f ms\n", f.count,
                        baud, f.ms, f.ms / f.lineMs, f.lineMs);
        }
    }
    if (g_pages.lineMs > 0) {
        std::printf("read of %d pages at %d baud: %.1f ms, %.3fx the line time %.1f ms\n", g_pages.count, PAGES_BAUD,
                    g_pages.ms, g_pages.ms / g_pages.lineMs, g_pages.lineMs);
    }
    return 0;
}
