// Saving a project's file list (the nine default items, as the file-set
// dialog saves them) beside one plain save of the same settings file, in
// the same run: the list costs one atomic save, not one per item. Both
// write to disk and wait for it, as the program does.
#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "projects/ProjectFileList.h"
#include "projects/WorkingDirectory.h"
#include "support/BenchSetup.h"

#include <benchmark/benchmark.h>

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double g_plainMicroseconds = 0;
double g_projectMicroseconds = 0;

// Each save waits for the disk, which other work on the machine slows
// down in spells; so the two saves run in pairs, in turn first, and their
// medians are compared.
void BM_ProjectSaveBesidePlainSave(benchmark::State& state)
{
    FirmwareConfigItemArray items;
    for (const char* type : TYPES) {
        ProjectFileList::getDefaultConfigItems(type, items);
    }
    ProjectFileList::linkConfigItemParents(items);
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& save) {
        const Clock::time_point start = Clock::now();
        const bool ok = save();
        return ok ? std::chrono::duration<double, std::micro>(Clock::now() - start).count() : -1.0;
    };
    // A save that finds the file already holding the settings writes
    // nothing: each save below has one value changed, so both write.
    long turn = 0;
    auto change = [&turn] { ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/bench/turn", ++turn); };
    auto plain = [&] {
        change();
        return ConfigHelper::saveConfig(ConfigHelper::MAIN);
    };
    auto project = [&] {
        change();
        return ProjectFileList::saveConfigItemArray("golf", items);
    };
    std::vector<double> plainTimes;
    std::vector<double> projectTimes;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst) {
            plainTimes.push_back(timed(plain));
            projectTimes.push_back(timed(project));
        } else {
            projectTimes.push_back(timed(project));
            plainTimes.push_back(timed(plain));
        }
        plainFirst = !plainFirst;
    }
    for (FirmwareConfigItem* item : items) {
        delete item;
    }
    if (*std::min_element(plainTimes.begin(), plainTimes.end()) < 0 ||
        *std::min_element(projectTimes.begin(), projectTimes.end()) < 0) {
        state.SkipWithError("save failed");
        return;
    }
    g_plainMicroseconds = median(plainTimes);
    g_projectMicroseconds = median(projectTimes);
    state.counters["plain_us"] = g_plainMicroseconds;
    state.counters["project_us"] = g_projectMicroseconds;
}
BENCHMARK(BM_ProjectSaveBesidePlainSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    Logger::setSink([](const wxString&) {});
    const TempDir dir;
    dir.makeProgramFolder();
    const wxString file = ConfigHelper::getConfigFile(ConfigHelper::MAIN);
    {
        std::ofstream out(std::string(file.fn_str()), std::ios::binary);
        out << sampleSettings();
    }
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    WorkingDirectory::initCwd(wxGetCwd());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_plainMicroseconds > 0) {
        printf("Saving a project's nine items: median %.0f us beside a plain settings save's %.0f us "
               "(%.2fx, aim at most 1.5x)\n",
               g_projectMicroseconds, g_plainMicroseconds, g_projectMicroseconds / g_plainMicroseconds);
    }
    ConfigHelper::closeAll();
    return 0;
}
