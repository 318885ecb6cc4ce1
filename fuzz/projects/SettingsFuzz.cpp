// orvex.cfg as a tuner may have edited it, through every read of the
// project store: the stored project, flags, torque and drivetrain
// formulas, every item of every type and a settings store over the same
// file. Checks that reads change nothing, not even groups
// that only live in memory. (The file list's load and save have a target
// of their own.)
#include "ProjectsFuzz.h"

#include "base/ConfigHelper.h"
#include "base/TrackedFileConfig.h"
#include "projects/CarParameters.h"
#include "projects/ConfigFile.h"
#include "projects/Helper.h"

#include <wx/config.h>
#include <wx/sstream.h>

#include <memory>

namespace {

using namespace projects_fuzz;

wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

// What a read must leave as it was: the saved text, the path, and every
// change the object counts (writes, deletes, renames). Groups that a
// path change makes in memory appear in no text and count as no change:
// the numbers of groups and entries show them.
wxString snapshot()
{
    auto* c = static_cast<TrackedFileConfig*>(settings());
    const wxString path = c->GetPath();
    wxStringOutputStream text;
    c->Save(text, wxConvUTF8);
    c->SetPath("/");
    wxString out;
    out << c->changes() << " " << c->GetNumberOfGroups(true) << " " << c->GetNumberOfEntries(true) << "\n"
        << path << "\n" << text.GetString();
    c->SetPath(path.empty() ? wxString("/") : path);
    return out;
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
    if (!start(data, size)) {
        return 0;
    }
    const wxString before = snapshot();
    readOnlyPass(sessions());
    check(snapshot() == before, "reads change nothing");
    // What the run read goes with it, so that libFuzzer sees no growth
    // to check for a leak.
    ConfigHelper::closeAll();
    return 0;
}
