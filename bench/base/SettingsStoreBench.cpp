// The settings store against the bare wxFileConfig it is built on (the
// baseline), in the same run: a tuner's orvex.cfg read, a project's file
// list read and written once more with one value changed, and the whole
// saved, as opening a project does. The ratio, printed at the end, is
// what the store's own layer (the check for repeated groups and keys)
// costs.
#include "base/SettingsStore.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <memory>
#include <string>

namespace {

const char* const TYPES[] = {"base", "header", "config", "config_download", "firmware", "firmware_patch"};

// Ports, a device and twelve cars, each with parameters, torque settings
// and a file list of three items per type.
std::string sampleSettings()
{
    std::string text = "; orvex settings\nport=/dev/ttyUSB0\nbaudrate=19200\ndefaultDevice=n3\ncurrSession=car5\n"
                       "[gps]\nport=/dev/ttyUSB1\nbaudrate=4800\n[devices/n3]\niniFile=dedor3.ini\n";
    for (int car = 0; car < 12; ++car) {
        const std::string s = "[sessions/car" + std::to_string(car);
        text += s + "/params]\nLAMBDA=1\nEGT=1\nBOOST=0\n";
        text += s + "/torqueConfig]\nwheelRadius=0.31\naNull=0.2943\nfNull=500\nmass=1250+75\n";
        for (const char* type : TYPES) {
            for (int i = 0; i < 3; ++i) {
                text += s + "/" + type + "/" + std::to_string(i) + "]\nname=" + type + std::to_string(i) +
                        "\nvalue=/home/tuner/cars/car" + std::to_string(car) + "/" + type + ".bin\nparent=" +
                        (i ? "0" : "") + "\nmandatory=1\nisFile=1\nactive=1\nvalidate=0\n";
            }
        }
    }
    return text;
}

const std::string& settings()
{
    static const std::string text = sampleSettings();
    return text;
}

// What opening a project does to the settings object.
void openProject(wxConfigBase& c, long turn)
{
    wxString value;
    for (const char* type : TYPES) {
        for (int i = 0; i < 3; ++i) {
            c.SetPath(wxString::Format("/sessions/car5/%s/%d", type, i));
            for (const char* key : {"name", "value", "parent", "mandatory", "isFile", "active", "validate"}) {
                c.Read(key, &value);
                c.Write(key, value);
            }
        }
    }
    c.SetPath("/");
    c.Write("currSession", wxString::Format("car%ld", turn % 12));
}

void BM_SettingsStore(benchmark::State& state)
{
    long turn = 0;
    for (auto _ : state) {
        const std::unique_ptr<SettingsStore> c = SettingsStore::read(settings());
        openProject(*c, ++turn);
        const std::string saved = c->savedText();
        benchmark::DoNotOptimize(saved.data());
    }
}
BENCHMARK(BM_SettingsStore)->UseRealTime()->MinTime(2.0);

void BM_BaselineWxFileConfig(benchmark::State& state)
{
    long turn = 0;
    for (auto _ : state) {
        wxMemoryInputStream in(settings().data(), settings().size());
        wxFileConfig c(in, wxConvUTF8);
        c.SetExpandEnvVars(false);
        openProject(c, ++turn);
        wxMemoryOutputStream out;
        c.Save(out, wxConvUTF8);
        benchmark::DoNotOptimize(out.GetLength());
    }
}
BENCHMARK(BM_BaselineWxFileConfig)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_SettingsStore/min_time:2.000/real_time", "BM_BaselineWxFileConfig/min_time:2.000/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
