// orvex.cfg as a tuner may have edited it, through every read of the
// project store: the stored project, flags, torque and drivetrain
// formulas, every item of every type and a settings store over the same
// file. Checks that reads change nothing, not even groups
// that only live in memory. (The file list's load and save have a target
// of their own.)
#include "ProjectsFuzz.h"

#include "base/ConfigHelper.h"
#include "base/SettingsStore.h"
#include "projects/CarParameters.h"
#include "projects/ConfigFile.h"
#include "projects/ProjectFileList.h"
#include "projects/ProjectStore.h"
#include "projects/VehicleSettings.h"

#include <wx/config.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace projects_fuzz;

wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

// What a read must leave as it was: the saved text and the path. Groups
// that a path change makes in memory appear in no text: the numbers of
// groups and entries show them. The text is kept as the bytes a save
// writes.
struct Snapshot
{
    size_t groups = 0;
    size_t entries = 0;
    wxString path;
    std::string text;

    bool operator==(const Snapshot& o) const
    {
        return groups == o.groups && entries == o.entries && path == o.path && text == o.text;
    }
};

Snapshot snapshot()
{
    auto* c = static_cast<SettingsStore*>(settings());
    Snapshot s;
    s.path = c->GetPath();
    s.text = c->savedText();
    // Counted from the root; each path change splits the whole path, so
    // none when the object is there already.
    if (!s.path.empty()) {
        c->SetPath(L"/");
    }
    s.groups = c->GetNumberOfGroups(true);
    s.entries = c->GetNumberOfEntries(true);
    if (!s.path.empty()) {
        c->SetPath(s.path);
    }
    return s;
}

void readOnlyPass(const wxArrayString& sessions)
{
    for (size_t i = 0; i < sessions.size(); ++i) {
        const wxString& session = sessions[i];
        // The current project is mostly one of the stored ones: reading
        // it twice reads the same again.
        if (sessions.Index(session) != static_cast<int>(i) || !ProjectStore::setCurrentSession(session)) {
            continue;
        }
        ParamFlagMap flags;
        ProjectStore::getSessionParams(flags);
        std::unique_ptr<CarParameters> car(VehicleSettings::getCarParameters());
        car->selectGear(L"1");
        car->getTorque(10);
        // Only the types the project has: a type it lacks is a lookup that
        // finds nothing, which the project's own lookup covers.
        const wxString project = L"/sessions/" + session;
        wxArrayString present;
        ProjectStore::getGroupArray(project, present);
        const wxString projectPath = project + L"/";
        for (const wxString& type : types()) {
            if (std::none_of(present.begin(), present.end(),
                             [&type](const wxString& name) { return name.CmpNoCase(type) == 0; })) {
                continue;
            }
            wxArrayString numbers;
            const wxString group = projectPath + type;
            ProjectStore::getGroupArray(group, numbers);
            for (const wxString& n : numbers) {
                std::unique_ptr<FirmwareConfigItem> item(ProjectFileList::loadConfigItem(group + L"/" + n));
            }
        }
    }
    ConfigFile store(ConfigHelper::getConfigFile(ConfigHelper::MAIN));
    for (const wchar_t* path : {L"/", L"/defaultparams/", L"/sessions", L"../x/./y", L"/sessions/default/params/"}) {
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
    const Snapshot before = snapshot();
    readOnlyPass(sessions());
    check(snapshot() == before, "reads change nothing");
    // What the run read goes with it, so that libFuzzer sees no growth
    // to check for a leak.
    ConfigHelper::closeAll();
    return 0;
}
