// Firmware transfer and firmware files.
// 1. Upload and verify of a 32-page image on the simulated N3 at 19200 baud:
//    the time per page beside the line time of the bytes exchanged per page,
//    counted from the unit's transcript of the same run. The upload reads
//    each page's checksum back after its write, so its bytes include a
//    verify's.
// 2. Reading a generated 1 MB Intel HEX file into pages (for the ARM unit,
//    whose flash it fits) beside a plain getline + hex-decode loop over the
//    same file.
#include "SimBootLoader.h"
#include "base/Logger.h"
#include "link/BootModeN3.h"
#include "link/ECUStateMgr.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"
#include "link/QuorProtocol.h"
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"
#include "tests/link/HexImageGenerator.h"
#include "tests/support/SimLine.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RATE = 19200;
constexpr int PAGES = 32;

std::string g_dir;
std::string g_smallImage;
std::string g_bigImage;

struct Figures
{
    double msPerPage = 0;
    double lineMsPerPage = 0;
};
std::map<std::string, Figures> g_transfer;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Bytes both ways on the line in the transcript.
size_t lineBytes(SimTranscript& t)
{
    size_t n = 0;
    for (const auto& e : t.entries()) {
        if (e.kind == SimTranscript::RECEIVED || e.kind == SimTranscript::REPLY) {
            n += e.bytes.size();
        }
    }
    return n;
}

void transfer(benchmark::State& state, bool upload)
{
    SimLine line(DEVICE_N3, STATE_BOOT, RATE);
    SimUnit& unit = line.unit;
    QuorProtocol protocol(line.port.get(), new ECUStateMgr(line.port.get()));
    if (protocol.getState() != STATE_BOOT) {
        state.SkipWithError("no boot loader");
        return;
    }
    IHexParser parser(DEVICE_N3);
    parser.parse(wxString::FromUTF8(g_smallImage), true);
    std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
    BootModeN3 dialect(&protocol);
    dialect.m_firmwareData = image.get();
    if (!upload) {
        // What a clean upload leaves in the flash.
        for (const int p : image->getPageOrder()) {
            unit.bootLoader().setPage(p, hexgen::pageBytes(*image, p));
        }
    }

    double totalMs = 0;
    double lineMs = 0;
    int runs = 0;
    for (auto _ : state) {
        unit.setState(STATE_BOOT);
        unit.transcript().clear();
        const auto start = Clock::now();
        const int failed = upload ? dialect.uploadFlash() : dialect.verifyFlash();
        const auto elapsed = Clock::now() - start;
        unit.waitForState(STATE_RUNTIME, 2000);
        if (failed != 0) {
            state.SkipWithError("pages failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        totalMs += ms(elapsed);
        // Ten bits a byte: start, eight data bits, stop.
        lineMs += static_cast<double>(lineBytes(unit.transcript())) * 10.0 * 1000.0 / RATE;
        ++runs;
    }
    const double perPage = totalMs / runs / PAGES;
    const double linePerPage = lineMs / runs / PAGES;
    state.counters["ms/page"] = perPage;
    state.counters["line ms/page"] = linePerPage;
    state.counters["ratio"] = perPage / linePerPage;
    g_transfer[upload ? "upload" : "verify"] = {perPage, linePerPage};
}

void BM_N3Upload32Pages(benchmark::State& state)
{
    transfer(state, true);
}

void BM_N3Verify32Pages(benchmark::State& state)
{
    transfer(state, false);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

void BM_Baseline1MBGetlineHexDecode(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(g_bigImage, std::ios::binary);
        std::string line;
        unsigned char bytes[256];
        unsigned sum = 0;
        while (std::getline(in, line)) {
            const size_t n = std::min<size_t>((line.size() - 1) / 2, sizeof bytes);
            for (size_t i = 0; i < n; ++i) {
                bytes[i] = static_cast<unsigned char>(hexDigit(line[1 + 2 * i]) * 16 + hexDigit(line[2 + 2 * i]));
                sum += bytes[i];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_IHexParser1MB(benchmark::State& state)
{
    size_t pages = 0;
    for (auto _ : state) {
        // Read for the ARM unit: the file's 364 KiB of data are past the
        // N3's flash, which would refuse them unread.
        IHexParser parser(DEVICE_ARM);
        parser.parse(wxString::FromUTF8(g_bigImage), true);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        if (parser.getRejectedLine() != 0 || !parser.hasEndRecord()) {
            state.SkipWithError("the image was refused");
            return;
        }
        pages = image->getPageCount();
    }
    state.counters["pages"] = static_cast<double>(pages);
}

} // namespace

BENCHMARK(BM_N3Upload32Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_N3Verify32Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
ORVEX_FASTEST_OF(BM_Baseline1MBGetlineHexDecode, 7, benchmark::kMillisecond);
ORVEX_FASTEST_OF(BM_IHexParser1MB, 7, benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer init;
    // Log lines would measure the console, not the transfer.
    Logger::setNullSink();
    const TempDir dir;
    g_dir = dir.path().utf8_str();
    g_smallImage = g_dir + "/n3-32.hex";
    g_bigImage = g_dir + "/big.hex";
    {
        std::vector<int> pages;
        for (int p = 0; p < PAGES; ++p) {
            pages.push_back(p);
        }
        std::ofstream(g_smallImage, std::ios::binary) << hexgen::image(hexgen::pageSegments(pages, 256));
        // About 1 MB of 16-byte records (45 bytes a line), past 64 KiB steps.
        const size_t bytes = (1u << 20) / 45 * 16;
        hexgen::Options o;
        o.crlf = false;
        std::ofstream(g_bigImage, std::ios::binary) << hexgen::image({{0, hexgen::pattern(static_cast<unsigned>(bytes), 7)}}, o);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nFirmware link at %d baud (time per page against the line time of its bytes):\n", RATE);
    double total = 0;
    double line = 0;
    for (const auto& kv : g_transfer) {
        std::printf("  %-7s %7.1f ms/page, line %7.1f ms/page, ratio %.2f\n", kv.first.c_str(), kv.second.msPerPage,
                    kv.second.lineMsPerPage, kv.second.msPerPage / kv.second.lineMsPerPage);
        total += kv.second.msPerPage;
        line += kv.second.lineMsPerPage;
    }
    if (line > 0) {
        std::printf("  upload+verify %7.1f ms/page, line %7.1f ms/page, ratio %.2f\n", total, line, total / line);
    }
    const double parse = reporter.fastest("BM_IHexParser1MB");
    const double plain = reporter.fastest("BM_Baseline1MBGetlineHexDecode");
    if (plain > 0) {
        std::printf("1 MB HEX file: reader %.2f ms, getline + hex decode %.2f ms, ratio %.2f\n", parse, plain,
                    parse / plain);
    }
    return 0;
}
