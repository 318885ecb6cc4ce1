// Converting a 100 MB raw log of the sample description to a text log,
// beside a plain read of the same file with snprintf of the same values in
// the same formats (the converted values of each record, taken from a
// table), in one run. Both are reported in MB of raw log per second.
#include "CoreBench.h"

#include "core/GPSData.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataRawLogger.h"
#include "core/RTDataViewerBase.h"
#include "core/RawToHighLogConverter.h"
#include "description/DatalogEntry.h"
#include "description/MTConfigData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const long kFileBytes =
    (getenv("ORVEX_CONVERT_MB") ? atol(getenv("ORVEX_CONVERT_MB")) : 100L) * 1024 * 1024;
const int kDataLength = 56;
const int kDistinct = 256;
// "secl" in the sample description.
const int kSecondsOffset = 4;

MTConfigData* g_description = nullptr;
std::string g_dir;
wxString g_rawLog;
// The Datalog values of each distinct record, as the converter writes them.
std::vector<std::vector<double>> g_rows;

struct Column
{
    std::string format;
    bool isInt;
};
std::vector<Column> g_columns;

// Record j of the generated log is distinct record j % kDistinct.
std::vector<unsigned char> frame(int j)
{
    std::mt19937 random(static_cast<unsigned>(j % kDistinct));
    std::vector<unsigned char> bytes(kDataLength);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(random());
    }
    return bytes;
}

// Writes records frames through the raw logger, with the GPS record.
void writeLog(const wxString& path, long records)
{
    GPSData gps;
    unsigned char fix[GPSData::RECORD_LENGTH] = {0x02, 0xD1, 0xBD, 0xA0, 0x00, 0x0A, 0x2C, 0x2A};
    gps.set(fix);
    RTDataRawLogger logger(&gps);
    logger.setGPSFlag(true);
    logger.setEnabled(true);
    logger.setBlockSize(512);
    logger.setRecordSize(kDataLength);
    logger.setFileName(path);
    logger.setHeaderValue("DataLength", std::to_string(kDataLength));
    logger.setHeaderValue("BlockSize", "512");
    logger.open();
    std::vector<std::vector<unsigned char>> frames;
    for (int j = 0; j < kDistinct; ++j) {
        frames.push_back(frame(j));
    }
    for (long j = 0; j < records; ++j) {
        std::vector<unsigned char>& f = frames[j % kDistinct];
        // The unit's seconds counter ticks about every 20 frames.
        f[kSecondsOffset] = static_cast<unsigned char>(j / 20);
        logger.appendRecord(f.data());
    }
}

// Keeps the Datalog values of every update.
class RowViewer : public RTDataViewerBase
{
public:
    void SetValue(double) override {}
    void addRequests(RTDataValueMap& values) override
    {
        for (const DatalogEntry* e : g_description->getDatalogEntries()) {
            values[e->getName()] = 0.0;
        }
    }
    void refresh(RTDataValueMap& values) override
    {
        std::vector<double> row;
        for (const DatalogEntry* e : g_description->getDatalogEntries()) {
            row.push_back(values[e->getName()]);
        }
        rows.push_back(row);
    }
    void SetValueIdx(int) override {}
    std::vector<std::vector<double>> rows;
};

// The values of the distinct records, decoded from a small log of them.
void decodeRows()
{
    const wxString path = g_dir + "/rows.quorlog";
    writeLog(path, kDistinct + 8); // the logger closes the last block without GPS
    RTDataMgrFacade mgr;
    auto* input = new RTDataInputRawLog(g_description);
    input->setFileName(path);
    input->ParseHeader();
    mgr.setRawLogInput(input);
    RowViewer viewer;
    mgr.addViewer(&viewer);
    viewer.setRTDataMgr(&mgr);
    for (int j = 0; j < kDistinct && mgr.readNext() == 0; ++j) {
        mgr.updateViewers();
    }
    mgr.removeViewer(&viewer);
    g_rows = viewer.rows;
}

void BM_Convert(benchmark::State& state)
{
    for (auto _ : state) {
        RawToHighLogConverter c(g_description);
        if (!c.setInputFile(g_rawLog) || !c.setOutputFile(g_dir + "/converted.csv")) {
            state.SkipWithError("cannot open the files");
            return;
        }
        if (c.convert() != RawToHighLogConverter::DONE) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_ReadAndSnprintfBaseline(benchmark::State& state)
{
    std::vector<unsigned char> block(512);
    std::string line;
    char text[128];
    for (auto _ : state) {
        std::FILE* f = std::fopen(g_rawLog.fn_str(), "rb");
        std::fread(block.data(), 1, block.size(), f);
        long j = 0;
        size_t written = 0;
        while (std::fread(block.data(), 1, block.size(), f) == block.size()) {
            for (int r = 0; r < 8; ++r, ++j) {
                benchmark::DoNotOptimize(block[static_cast<size_t>(r) * kDataLength]);
                const std::vector<double>& row = g_rows[j % kDistinct];
                line.clear();
                for (size_t c = 0; c < g_columns.size(); ++c) {
                    const int n =
                        g_columns[c].isInt
                            ? std::snprintf(text, sizeof text, g_columns[c].format.c_str(),
                                            static_cast<int>(row[c]))
                            : std::snprintf(text, sizeof text, g_columns[c].format.c_str(), row[c]);
                    line.append(text, static_cast<size_t>(n));
                    line += '\t';
                }
                line += '\n';
                written += line.size();
            }
        }
        std::fclose(f);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

ORVEX_CORE_BENCH(BM_ReadAndSnprintfBaseline, 3)->Iterations(1);
ORVEX_CORE_BENCH(BM_Convert, 3)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    DescriptionBenchMain bench(g_description);
    for (const DatalogEntry* e : g_description->getDatalogEntries()) {
        g_columns.push_back({std::string(e->getFormat().utf8_str()), e->getType() == "int"});
    }
    g_dir = bench.folder();
    g_rawLog = g_dir + "/run.quorlog";
    const long blocks = (kFileBytes - 512) / 512;
    writeLog(g_rawLog, blocks * 8);
    decodeRows();
    std::printf("%ld blocks of 8 records, %zu columns\n", blocks, g_columns.size());

    const std::vector<double> fastest = bench.run(argc, argv, {"BM_ReadAndSnprintfBaseline", "BM_Convert"});
    const double base = fastest[0];
    const double convert = fastest[1];
    if (base > 0 && convert > 0) {
        // In milliseconds per run over the whole file.
        const double mb = kFileBytes / 1048576.0;
        std::printf("convert %.1f MB/s, read + snprintf %.1f MB/s: %.2fx the baseline time\n",
                    mb / convert * 1e3, mb / base * 1e3, convert / base);
    }
    return 0;
}
