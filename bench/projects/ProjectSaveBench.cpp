// Saving a project's file list (the nine default items, as the file-set
// dialog saves them) beside one plain save of the same settings file, in
// the same run: the list costs one atomic save, not one per item.
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "projects/Helper.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char* const TYPES[] = {"base", "header", "config", "config_download", "firmware", "firmware_patch"};

// A settings file of a tuner with a few cars: ports, a device, and per
// car its parameters, torque settings and file list.
std::string sampleSettings()
{
    std::string text = "port=/dev/ttyUSB0\nbaudrate=19200\ndefaultDevice=n3\ncurrSession=golf\n"
                       "[gps]\nport=/dev/ttyUSB1\nbaudrate=4800\n[devices/n3]\niniFile=dedor3.ini\n"
                       "[defaultparams]\nLAMBDA=1\nEGT=0\n";
    for (const char* car : {"golf", "polo", "passat", "lupo", "corrado"}) {
        const std::string s = std::string("[sessions/") + car;
        text += s + "/params]\nLAMBDA=1\nEGT=1\n";
        text += s + "/torqueConfig]\nwheelRadius=0.31\naNull=0.2943\nfNull=500\nmass=1250+75\n";
        text += s + "/torqueConfig/drivetrain]\n1=3.78*3.94\n2=2.12*3.94\n3=1.36*3.94\n4=1.03*3.94\n";
        int n = 0;
        for (const char* type : TYPES) {
            text += s + "/" + type + "/0]\ntype=" + type + "\nname=Item " + std::to_string(n++) +
                    "\nvalue=/cars/" + car + "/file.txt\nparent=Base\nmandatory=0\nisFile=1\nactive=1\n"
                    "validate=1\n";
        }
    }
    return text;
}

void BM_SaveProjectItems(benchmark::State& state)
{
    FirmwareConfigItemArray items;
    for (const char* type : TYPES) {
        Helper::getDefaultConfigItems(type, items);
    }
    Helper::linkConfigItemParents(items);
    for (auto _ : state) {
        if (!Helper::saveConfigItemArray("golf", items)) {
            state.SkipWithError("save failed");
        }
    }
    for (FirmwareConfigItem* item : items) {
        delete item;
    }
}

void BM_BaselinePlainSave(benchmark::State& state)
{
    for (auto _ : state) {
        if (!ConfigHelper::saveConfig(ConfigHelper::MAIN)) {
            state.SkipWithError("save failed");
        }
    }
}

#define ORVEX_SAVE_BENCH(fn)                                                                       \
    BENCHMARK(fn)                                                                                  \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Repetitions(7)                                                                           \
        ->ComputeStatistics("min", fastestRepetition)                                              \
        ->ReportAggregatesOnly(true)

ORVEX_SAVE_BENCH(BM_BaselinePlainSave);
ORVEX_SAVE_BENCH(BM_SaveProjectItems);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    Logger::setSink([](const wxString&) {});
    char dirTemplate[] = "/tmp/orvex-bench-projects-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (dir == nullptr) {
        return 1;
    }
    DirHelper::init(dir);
    wxFileName::Mkdir(DirHelper::getDir(DIR_CONFIG, false), 0777, wxPATH_MKDIR_FULL);
    const wxString file = ConfigHelper::getConfigFile(ConfigHelper::MAIN);
    {
        std::ofstream out(std::string(file.fn_str()), std::ios::binary);
        out << sampleSettings();
    }
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    Helper::initCwd(wxGetCwd());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.fastest("BM_BaselinePlainSave");
    if (plain > 0) {
        printf("Saving a project's nine items: %.2fx one plain settings save (aim at most 1.5x)\n",
               reporter.fastest("BM_SaveProjectItems") / plain);
    }
    ConfigHelper::closeAll();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
