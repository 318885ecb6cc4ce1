// One million 256-byte records through a 4-slot ring between a producer
// and a consumer thread, beside a single-thread memcpy of the same bytes.
// Replay mode waits for room and loses nothing; ECU mode never waits and
// drops what does not fit (counted).
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "core/RingBuffer.h"
#include "core/SyncObj.h"

#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Sends numbered records through a ring shared by two threads, then compares the fastest times
// with those of a plain copy loop. The producer numbers its records 0 to 999999 and ends with
// 1000000 as the end mark; the benchmark's own thread copies each one out, checks the order and
// stops at the mark. The ring, the sync object and the producer thread are set up inside the timed
// loop, so their cost is part of the figure.
const uint32_t kRecords = 1000000;
const int kSlot = 256;

// The producer's frames: a sequence number in each.
void fill(unsigned char* slot, uint32_t n)
{
    // The low byte fills the slot, then the number itself overwrites the first four bytes: n = 258
    // leaves 252 bytes of 2 behind it. The memset has to come first, or it would wipe the number.
    std::memset(slot, static_cast<int>(n & 0xFF), kSlot);
    std::memcpy(slot, &n, sizeof n);
}

void handOff(benchmark::State& state, bool blocking)
{
    uint64_t dropped = 0;
    uint64_t delivered = 0;
    uint64_t misordered = 0;
    for (auto _ : state) {
        RingBuffer ring(4, kSlot);
        SyncObj sync;
        std::atomic<bool> active{true};
        std::vector<unsigned char> out(kSlot);
        std::thread producer([&] {
            for (uint32_t n = 0; n < kRecords; ++n) {
                if (blocking) {
                    sync.waitSpace(ring);
                }
                fill(ring.getWriteSlot(), n);
                if (!sync.commit(ring, active)) {
                    ++dropped;
                }
            }
            // The end mark always gets through.
            sync.waitSpace(ring);
            fill(ring.getWriteSlot(), kRecords);
            sync.commit(ring, active);
        });
        // Below record 0, so that the first record is not counted as misordered. A repeated number
        // is counted, a gap is not.
        int64_t last = -1;
        for (;;) {
            sync.waitData(ring, active);
            const int index = ring.getReadIndex();
            // The copy comes before the release, which gives the slot back to the producer for new
            // bytes.
            std::memcpy(out.data(), ring.slot(index), kSlot);
            sync.release(ring, index);
            uint32_t n;
            std::memcpy(&n, out.data(), sizeof n);
            // The only way out of this loop: without the end mark the join would never be reached.
            if (n == kRecords) {
                break;
            }
            misordered += static_cast<int64_t>(n) <= last ? 1 : 0;
            last = n;
            ++delivered;
        }
        producer.join();
    }
    // The producer also writes dropped, so it is read only after the join.
    state.counters["dropped"] = benchmark::Counter(static_cast<double>(dropped) / state.iterations());
    state.counters["delivered"] =
        benchmark::Counter(static_cast<double>(delivered) / state.iterations());
    state.counters["misordered"] = benchmark::Counter(static_cast<double>(misordered));
    // Counts the records offered, so the rate in ECU mode includes the dropped ones.
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RingReplayMode(benchmark::State& state) { handOff(state, true); }
void BM_RingEcuMode(benchmark::State& state) { handOff(state, false); }

void BM_MemcpyBaseline(benchmark::State& state)
{
    std::vector<unsigned char> slot(kSlot);
    std::vector<unsigned char> out(kSlot);
    for (auto _ : state) {
        for (uint32_t n = 0; n < kRecords; ++n) {
            fill(slot.data(), n);
            std::memcpy(out.data(), slot.data(), kSlot);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Wall time, because half of the work runs on the producer's thread.
#define ORVEX_RING_BENCH(fn)                                                                       \
    ORVEX_FASTEST_OF(fn, 3, benchmark::kMillisecond)->Iterations(1)->UseRealTime()

ORVEX_RING_BENCH(BM_MemcpyBaseline);
ORVEX_RING_BENCH(BM_RingReplayMode);
ORVEX_RING_BENCH(BM_RingEcuMode);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!silenceStandardError()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.fastest("BM_MemcpyBaseline");
    // Both ratios divide by this time.
    if (copy > 0) {
        std::printf("replay mode %.1f ms (%.1fx the memcpy, %.1f ms); ECU mode %.1f ms (%.1fx)\n",
                    reporter.fastest("BM_RingReplayMode"),
                    reporter.fastest("BM_RingReplayMode") / copy, copy,
                    reporter.fastest("BM_RingEcuMode"), reporter.fastest("BM_RingEcuMode") / copy);
    }
    return 0;
}
