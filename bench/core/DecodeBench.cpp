// Decoding 100 000 records of the sample description through the manager
// (the consumer's cycle: requests, decode, copy, one viewer), beside a
// hand-written loop that reads the same channels' bytes into a vector of
// doubles. Once with every plain channel requested, once with every plain
// and expression channel.
#include "CoreBench.h"

#include "core/RTDataMgrFacade.h"
#include "core/RTDataRawInputBase.h"
#include "core/RTDataViewerBase.h"
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "description/ValueRules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Times the decoding by cycling through a table of 1024 pseudo-random records, so 100 000 decodes
// need little memory and record 1024 is record 0 again. main sets up the description and fills the
// table before the benchmarks run, as they all read both globals. On the manager's path, the
// viewer's requests decide which channels BenchInput computes, and on the hand-written path a
// table of offsets and scales replaces the symbols. Both paths pick channels with the same
// isPlainChannel test, so the ratios printed by main compare equal work.
const int kRecords = 100000;
const int kDistinct = 1024;

MTConfigData* g_description = nullptr;
std::vector<unsigned char> g_records;

// The pointer aims into g_records, so it holds only while that vector is not resized. i must not
// be negative.
const unsigned char* recordAt(int i)
{
    return g_records.data() + static_cast<size_t>(i % kDistinct) * RTDataRawInputBase::RECORD_SIZE;
}

// Each decode takes the next record.
class BenchInput : public RTDataRawInputBase
{
public:
    BenchInput() : RTDataRawInputBase(g_description) {}
    int updateViewerModel() override
    {
        // The record has to be set before computeRequested(), which works on the current raw data.
        // m_next is never reset, but each decode() run builds a new input and so starts at record
        // 0.
        setRawData(recordAt(m_next++));
        computeRequested();
        return 0;
    }
    int readNext() override { return 0; }
    bool hasSymbol(const wxString&) override { return true; }
    bool isReady() override { return true; }
    int getType() override { return INPUT_TYPE_RAWLOG; }
    void rewind() override {}

private:
    int m_next = 0;
};

class NamesViewer : public RTDataViewerBase
{
public:
    explicit NamesViewer(std::vector<wxString> names) : m_names(std::move(names)) {}
    void SetValue(double v) override { m_value = v; }
    // Reads a single value, which keeps the viewer's own cost small. The map must not be empty, or
    // begin() could not be dereferenced.
    void refresh(RTDataValueMap& values) override { m_value = values.begin()->second; }
    void addRequests(RTDataValueMap& values) override
    {
        for (const auto& n : m_names) {
            values[n] = 0.0;
        }
    }
    void SetValueIdx(int) override {}

private:
    std::vector<wxString> m_names;
};

std::vector<wxString> channelNames(bool withExpressions)
{
    std::vector<wxString> names;
    for (const auto& e : g_description->getSymbols()) {
        const Symbol& s = *e.second;
        if (ValueRules::isPlainChannel(s) || (withExpressions && s.hasExpression())) {
            names.push_back(e.first);
        }
    }
    return names;
}

void decode(benchmark::State& state, bool withExpressions)
{
    RTDataMgrFacade mgr;
    auto* input = new BenchInput;
    mgr.addInput(input);
    // Inputs are selected by type, so the value has to come from the input just added.
    mgr.selectInput(input->getType());
    NamesViewer viewer(channelNames(withExpressions));
    mgr.addViewer(&viewer);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            mgr.updateViewers();
        }
    }
    // The viewer is declared after the manager and is destroyed first, so it is taken out before
    // the manager could be left with a dangling pointer.
    mgr.removeViewer(&viewer);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DecodePlainChannels(benchmark::State& state) { decode(state, false); }
void BM_DecodeWithExpressions(benchmark::State& state) { decode(state, true); }

// The baseline: the same channels read straight from the record.
struct Plain
{
    int offset, size;
    bool isSigned;
    double scale, translate;
};

void BM_HandLoop(benchmark::State& state)
{
    std::vector<Plain> channels;
    for (const auto& e : g_description->getSymbols()) {
        const Symbol& s = *e.second;
        if (ValueRules::isPlainChannel(s)) {
            const bool gps = s.getGroup() != nullptr && s.getGroup()->getName() == "GPSData";
            // Channels of the GPSData group count their own offset from byte 56 of the record: own
            // offset 2 is read at byte 58.
            channels.push_back({gps ? 56 + s.getOwnOffset() : s.getOffset(), s.getSize(),
                                s.isSigned(), s.getScale(), s.getTranslate()});
        }
    }
    std::vector<double> values(channels.size());
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            const unsigned char* r = recordAt(i);
            for (size_t c = 0; c < channels.size(); ++c) {
                const Plain& p = channels[c];
                uint32_t raw = 0;
                for (int b = 0; b < p.size; ++b) {
                    // The high byte comes first: 0x12, 0x34 gives 0x1234.
                    raw = raw << 8 | r[p.offset + b];
                }
                // Extends the sign of short values: for two bytes 0xFFFE, bit 15 is set, and
                // filling the upper half gives 0xFFFFFFFE, or -2. Four-byte values already carry
                // their sign, and shifting by 32 bits would be undefined.
                if (p.isSigned && p.size < 4 && (raw >> (8 * p.size - 1)) != 0) {
                    raw |= ~0u << (8 * p.size);
                }
                // The translation is added before scaling: raw -2, translate 10 and scale 0.5 give
                // 4.
                values[c] = (static_cast<int32_t>(raw) + p.translate) * p.scale;
            }
            // Keeps the compiler from dropping the stores, since nothing else reads the values.
            benchmark::DoNotOptimize(values.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

ORVEX_CORE_BENCH(BM_HandLoop, 5);
ORVEX_CORE_BENCH(BM_DecodePlainChannels, 5);
ORVEX_CORE_BENCH(BM_DecodeWithExpressions, 5);

} // namespace

int main(int argc, char** argv)
{
    DescriptionBenchMain bench(g_description);
    // The fixed seed gives the same records in every run, so figures stay comparable.
    std::mt19937 random(7);
    g_records.resize(static_cast<size_t>(kDistinct) * RTDataRawInputBase::RECORD_SIZE);
    for (auto& b : g_records) {
        b = static_cast<unsigned char>(random());
    }
    std::printf("%zu plain channels, %zu with the expression channels\n", channelNames(false).size(),
                channelNames(true).size());

    // The results are read by position below, so the order of these names matters.
    const std::vector<double> fastest =
        bench.run(argc, argv, {"BM_HandLoop", "BM_DecodePlainChannels", "BM_DecodeWithExpressions"});
    const double hand = fastest[0];
    // Guards the divisions by the baseline. A result of 25 ms would print as 25 * 1e3 / 100 000 =
    // 0.25 us per record.
    if (hand > 0) {
        const double plain = fastest[1];
        const double all = fastest[2];
        // In milliseconds per 100 000 records.
        std::printf("plain channels: %.3f us per record, %.2fx the hand loop (%.3f us)\n",
                    plain * 1e3 / kRecords, plain / hand, hand * 1e3 / kRecords);
        std::printf("with expressions: %.3f us per record, %.2fx the hand loop\n",
                    all * 1e3 / kRecords, all / hand);
    }
    return 0;
}
