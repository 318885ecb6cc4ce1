// orvex.cfg as a tuner may have edited it, through every read of the
// project store: the stored project, flags, torque and drivetrain
// formulas, every item of every type with its paths and a settings store
// over the same file. Checks that reads change nothing, not even groups
// that only live in memory. (The file list's load and save have a target
// of their own.)
#include "ProjectsFuzz.h"

#include "base/ConfigHelper.h"
#include "projects/CarParameters.h"
#include "projects/ConfigFile.h"
#include "projects/Helper.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

namespace {

using namespace projects_fuzz;

wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

wxString snapshot()
{
    wxConfigBase* c = settings();
    const wxString path = c->GetPath();
    // Every group the object holds in memory, with every entry.
    wxString out;
    ConfigHelper::forEachGroup(*c, [&](const wxString& group) {
        out << "[" << group << "]\n";
        wxString name;
        long index = 0;
        for (bool more = c->GetFirstEntry(name, index); more; more = c->GetNextEntry(name, index)) {
            out << name << "\n";
        }
    });
    wxStringOutputStream text;
    static_cast<wxFileConfig*>(c)->Save(text, wxConvUTF8);
    c->SetPath(path.empty() ? wxString("/") : path);
    return out + "\n----\n" + text.GetString() + "\n----\n" + path;
}

void readOnlyPass(const wxArrayString& sessions)
{
    for (const wxString& session : sessions) {
        if (!Helper::setCurrentSession(session)) {
            continue;
        }
        ParamFlagMap flags;
        Helper::getSessionParams(flags);
        std::unique_ptr<CarParameters> car(Helper::getCarParameters());
        car->selectGear("1");
        car->getTorque(10);
        for (const char* type : TYPES) {
            wxArrayString numbers;
            const wxString group = "/sessions/" + session + "/" + type;
            Helper::getGroupArray(group, numbers);
            for (const wxString& n : numbers) {
                std::unique_ptr<FirmwareConfigItem> item(Helper::loadConfigItem(group + "/" + n));
            }
        }
    }
    ConfigFile store(ConfigHelper::getConfigFile(ConfigHelper::MAIN));
    for (const char* path : {"/", "/defaultparams/", "/sessions", "../x/./y", "/sessions/default/params/"}) {
        store.SetPath(path);
        store.GetNumberOfEntries(false);
        wxString name;
        long index = 0;
        for (bool more = store.GetFirstEntry(name, index); more; more = store.GetNextEntry(name, index)) {
            wxString value;
            store.Read(name, &value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    start(data, size);
    const wxString before = snapshot();
    readOnlyPass(sessions());
    check(snapshot() == before, "reads change nothing");
    // What the run read goes with it, so that libFuzzer sees no growth
    // to check for a leak.
    ConfigHelper::closeAll();
    return 0;
}
