// orvex.cfg as a tuner may have edited it, through every read of the
// project store: flags, torque and drivetrain formulas, every item type
// with its paths, group and entry lists, and a settings store over the
// same file. Checks that reads change nothing (not even groups that only
// live in memory), that resolved paths stay bounded when parents loop,
// and that a project's file list saved and loaded again is the same list.
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "projects/CarParameters.h"
#include "projects/ConfigFile.h"
#include "projects/Helper.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/sstream.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const TYPES[] = {"base", "header", "config", "config_download", "firmware", "firmware_patch"};

void check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_projects_settings: %s\n", what);
        abort();
    }
}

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

struct Items
{
    FirmwareConfigItemArray items;
    bool typesMatch = true; // every item sits in the group of its own type
    ~Items()
    {
        for (FirmwareConfigItem* item : items) {
            delete item;
        }
    }
    explicit Items(const wxString& session)
    {
        for (const char* type : TYPES) {
            const size_t first = items.size();
            Helper::loadConfigItemArray(session, type, items);
            for (size_t i = first; i < items.size(); ++i) {
                typesMatch = typesMatch && items[i]->m_type == type;
            }
        }
    }
    wxString describe() const
    {
        wxString out;
        for (const FirmwareConfigItem* item : items) {
            out << item->m_type << "|" << item->m_name << "|" << item->m_value << "|" << item->m_parentName
                << "|" << item->m_mandatory << item->m_isFile << item->m_active << item->m_validate << "\n";
        }
        return out;
    }
};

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

void fileListPass(const wxString& session, size_t inputSize)
{
    Items first(session);
    size_t valueLengths = 0;
    for (const FirmwareConfigItem* item : first.items) {
        valueLengths += item->m_value.length() + 1;
    }
    check(first.items.size() <= inputSize + 9, "items bounded by the file");
    for (const FirmwareConfigItem* item : first.items) {
        check(item->getFullPath().length() <= valueLengths, "full path bounded");
        item->getAbsolutePath();
        item->getDirectory();
        item->getParentPath();
    }
    if (!first.typesMatch) {
        return;
    }
    // The old lists go in memory only: one save, the list's own, per run.
    for (const char* type : TYPES) {
        settings()->DeleteGroup("/sessions/" + session + "/" + type);
    }
    check(Helper::saveConfigItemArray(session, first.items), "file list saved");
    // What was written is what the next start reads.
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    Items again(session);
    if (again.describe() != first.describe()) {
        fprintf(stderr, "saved:\n%s\nloaded:\n%s\n", static_cast<const char*>(first.describe().utf8_str()),
                static_cast<const char*>(again.describe().utf8_str()));
        check(false, "file list round trip");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setNullSink();
    // Saves sync the file; a memory file system keeps runs fast.
    std::string tmpl = std::string(wxFileName::DirExists("/dev/shm") ? "/dev/shm" : "/tmp") +
                       "/fuzz-projects-XXXXXX";
    check(mkdtemp(tmpl.data()) != nullptr, "temporary folder");
    // The run ends with exit(): the folder goes then.
    static const wxString root(tmpl);
    std::atexit([] { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); });
    DirHelper::init(tmpl);
    wxFileName::Mkdir(DirHelper::getDir(DIR_CONFIG, false), 0777, wxPATH_MKDIR_FULL);
    // Crash reports go where the run was started.
    Helper::initCwd(wxGetCwd());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) {
        return 0;
    }
    {
        std::ofstream out(std::string(ConfigHelper::getConfigFile(ConfigHelper::MAIN).fn_str()),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    Helper::setSessionDir("default", "");
    Helper::loadCurrentSession();

    wxArrayString sessions;
    Helper::getGroupArray("/sessions", sessions);
    sessions.Add(Helper::getCurrentSession());
    while (sessions.size() > 8) {
        sessions.RemoveAt(0);
    }

    const wxString before = snapshot();
    readOnlyPass(sessions);
    check(snapshot() == before, "reads change nothing");

    int lists = 0;
    for (const wxString& session : sessions) {
        if (Helper::isValidSessionName(session) && ++lists <= 1) {
            fileListPass(session, size);
        }
    }
    // What the run read goes with it, so that libFuzzer sees no growth
    // to check for a leak.
    ConfigHelper::closeAll();
    return 0;
}
