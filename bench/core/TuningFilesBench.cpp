// Whole offline passes of the tuning-file back end over the sample
// description and the sample config.txt and tables.txt:
// 1. a read as at start-up (files loaded, constants mapped onto keys,
//    every constant read into the pages), beside a bare read of the two
//    files' lines;
// 2. a write of one scalar and one fuel-table cell (files loaded again,
//    both lines rewritten, each file replaced on disk), beside the two
//    files read and replaced unchanged through the same atomic writer.
// The files sit in memory (/dev/shm where there is one): on disk each
// replacement waits for its sync, which would measure the disk.
#include "CoreBench.h"
#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "core/STDataIOFile.h"
#include "core/STDataModelSerial.h"
#include "core/STDataViewerBase.h"
#include "description/Symbol.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <wx/filefn.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

MTConfigData* g_description = nullptr;
TempDir* g_folder = nullptr;

wxArrayString tuningFiles()
{
    wxArrayString files;
    files.Add("config.txt");
    files.Add("tables.txt");
    return files;
}

std::string configFile(const char* name)
{
    return std::string(g_folder->file(wxString("config/") + name).fn_str());
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Field : public STDataViewerBase
{
public:
    explicit Field(const wxString& name)
    {
        setName(name);
        setSymbol(*g_description->getSymbol(name));
        setCondition(wxString());
    }
    void updateGUI() override {}
    void updateData() override {}
    void enable(bool) override {}
};

void BM_ReadPass(benchmark::State& state)
{
    for (auto _ : state) {
        STDataModelSerial model(g_description);
        STDataIOFile io(g_description, tuningFiles());
        io.setModel(&model);
        io.setMap();
        io.readAll();
        benchmark::DoNotOptimize(model.getRawCell("veTable", 58));
    }
}

void BM_BaselineReadLines(benchmark::State& state)
{
    for (auto _ : state) {
        size_t n = 0;
        for (const char* name : {"config.txt", "tables.txt"}) {
            std::ifstream in(configFile(name));
            std::string line;
            while (std::getline(in, line)) {
                n += line.size();
            }
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_WritePass(benchmark::State& state)
{
    STDataModelSerial model(g_description);
    STDataIOFile io(g_description, tuningFiles());
    io.setModel(&model);
    io.setMap();
    io.readAll();
    Field fuel("reqFuel");
    Field ve("veTable");
    const int fuelBefore = model.getRaw("reqFuel");
    const int cellBefore = model.getRawCell("veTable", 58);
    int round = 0;
    for (auto _ : state) {
        // Each round changes both bytes, so that both lines are rewritten.
        ++round;
        model.setRaw("reqFuel", (fuelBefore + round) & 0xFF);
        model.setRawCell("veTable", 58, (cellBefore + round) & 0xFF);
        fuel.getPending().insert(0);
        ve.getPending().insert(58);
        STDataIOBase::ViewerList edits{&fuel, &ve};
        io.writeData(edits);
        if (!fuel.getPending().empty() || !ve.getPending().empty()) {
            state.SkipWithError("an edit was not written");
            return;
        }
    }
    model.setRaw("reqFuel", fuelBefore);
    model.setRawCell("veTable", 58, cellBefore);
    fuel.getPending().insert(0);
    ve.getPending().insert(58);
    STDataIOBase::ViewerList edits{&fuel, &ve};
    io.writeData(edits);
}

void BM_BaselineReadAndReplace(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* name : {"config.txt", "tables.txt"}) {
            const std::string path = configFile(name);
            if (!AtomicFile::write(wxString::FromUTF8(path), readBytes(path))) {
                state.SkipWithError("cannot replace a tuning file");
                return;
            }
        }
    }
}

#define FILES_BENCH(fn) ORVEX_FASTEST_OF(fn, 5, benchmark::kMicrosecond)
FILES_BENCH(BM_ReadPass);
FILES_BENCH(BM_BaselineReadLines);
FILES_BENCH(BM_WritePass);
FILES_BENCH(BM_BaselineReadAndReplace);

} // namespace

int main(int argc, char** argv)
{
    DescriptionBenchMain bench(g_description);
    Logger::setNullSink();
    if (wxDirExists("/dev/shm")) {
        ::setenv("TMPDIR", "/dev/shm", 1);
    }
    TempDir folder;
    folder.makeProgramFolder();
    const wxString sample = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";
    for (const char* name : {"config.txt", "tables.txt"}) {
        folder.write(wxString("config/") + name, readBytes(std::string((sample + name).fn_str())));
    }
    g_folder = &folder;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_ReadPass/repeats:5_min", "BM_BaselineReadLines/repeats:5_min"},
                            {"BM_WritePass/repeats:5_min", "BM_BaselineReadAndReplace/repeats:5_min"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
