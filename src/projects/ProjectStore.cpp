/*
 * Keeps one process-wide current project, a name and a directory, and reads or changes the project
 * groups in the main settings. A name enters that state only after isValidSessionName accepts it,
 * because sessionPath pastes it unchecked into a settings path. Setting the current project
 * touches memory alone; saveCurrentSession carries it to the file. Work under a settings path goes
 * through a scoped SettingsGroup, which puts the path back when its block ends, so the inner
 * braces matter.
 */
#include "projects/ProjectStore.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "projects/FirmwareConfigItem.h"
#include "projects/SettingsGroup.h"
#include "projects/WindowHooks.h"

#include <wx/config.h>
#include <wx/tokenzr.h>

namespace {

struct Session
{
    // In force until a project is loaded or set, so the current name is valid from the start.
    wxString name = "default";
    wxString directory;
};

Session& session()
{
    // Built on the first call and shared by every later one, so it is ready however early a caller
    // comes.
    static Session s;
    return s;
}

// The settings paths, keys and values below are wide literals: a narrow
// one goes through the C library's converter, and an allocation, on every
// use.
wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

} // namespace

// ---------------------------------------------------------------- session

wxString ProjectStore::getCurrentSession()
{
    return session().name;
}

// The name must stay one component of a settings path: a slash would split it into nested groups,
// and ".." would climb out of "/sessions/". Spaces inside a name are fine, but a tab is refused
// even between letters, being below 0x20.
bool ProjectStore::isValidSessionName(const wxString& name)
{
    // Blank (only white space) without a stripped copy of the name.
    if (name.find_first_not_of(L" \t\n\v\f\r") == wxString::npos || name == L"." || name == L"..") {
        return false;
    }
    for (const wxUniChar c : name) {
        // A line break in a group name would break the settings file.
        if (c == '/' || c == '\\' || c.GetValue() < 0x20 || c.GetValue() == 0x7f) {
            return false;
        }
    }
    return true;
}

wxString ProjectStore::sessionPath(const wxString& name)
{
    return L"/sessions/" + name;
}

bool ProjectStore::setCurrentSession(const wxString& name)
{
    if (!isValidSessionName(name)) {
        Logger::log(Logger::WARNING, "ProjectStore::setCurrentSession() refused project name: %s", name);
        return false;
    }
    session().name = name;
    return true;
}

void ProjectStore::loadCurrentSession()
{
    wxConfigBase* c = settings();
    if (!c) {
        return;
    }
    wxString stored;
    {
        SettingsGroup root(c);
        root.enter(L"/");
        c->Read(L"currSession", &stored);
    }
    // A directory is set only by setSessionDir, so a project already chosen by path wins over the
    // stored one.
    if (stored.empty() || !session().directory.empty()) {
        return;
    }
    if (!isValidSessionName(stored)) {
        Logger::log(Logger::WARNING, "ProjectStore::loadCurrentSession() ignored stored project name: %s",
                    stored);
        return;
    }
    session().name = stored;
}

bool ProjectStore::saveCurrentSession()
{
    wxConfigBase* c = settings();
    bool saved = false;
    if (c) {
        {
            // The block ends before the save, so the settings path is already restored when the
            // file is written.
            SettingsGroup root(c);
            root.enter(L"/");
            c->Write(L"currSession", session().name);
        }
        saved = ConfigHelper::saveConfig(ConfigHelper::MAIN);
    }
    // Shown even when the save failed, since the name is current in memory either way.
    showCurrentSession();
    return saved;
}

void ProjectStore::showCurrentSession()
{
    // A wide literal: a narrow one is converted on every call.
    WindowHooks::setStatusText(L"Project: " + session().name, 2);
}

void ProjectStore::setSessionDir(const wxString& name, const wxString& directory)
{
    // The name is checked first, so a refused one leaves the old name and directory together.
    if (!setCurrentSession(name)) {
        return;
    }
    session().directory = directory;
}

wxString ProjectStore::getSessionDir()
{
    return session().directory;
}

// For "/work/golf/firmware2/quor.hex" the directory is "/work/golf/firmware2" and the name
// "golf-firmware2"; for "/work/golf/quor.hex" the name is just "golf". A path without any slash
// has no directory part and fails.
bool ProjectStore::sessionFromPath(const wxString& path, wxString& name, wxString& directory)
{
    // The last component is the file name, also when it names a directory.
    const int slash = path.Find('/', true);
    wxString dir = slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash));
    while (dir.length() > 1 && dir.EndsWith("/")) {
        dir.RemoveLast();
    }
    // For a file directly under the root, such as "/quor.hex", the part before the slash is empty.
    // It becomes "/", which yields no tokens, so the path is refused below.
    if (dir.empty() && slash != wxNOT_FOUND) {
        dir = "/";
    }
    // This mode drops empty tokens, so leading and doubled slashes add no blank components.
    const wxArrayString parts = wxStringTokenize(dir, "/", wxTOKEN_STRTOK);
    if (parts.empty()) {
        return false;
    }
    const wxString& last = parts.Last();
    wxString candidate = last;
    if (parts.size() >= 2 && (last.StartsWith("firmware") || last.StartsWith("n3"))) {
        candidate = parts[parts.size() - 2] + "-" + last;
    }
    if (!isValidSessionName(candidate)) {
        return false;
    }
    // The outputs are written only here, so on failure the caller's variables keep their values.
    name = candidate;
    directory = dir;
    return true;
}

bool ProjectStore::setSessionFromPath(const wxString& path, const wxString& relativeTo)
{
    wxString full = path;
    // "golf/quor.hex" taken below "/work" becomes "/work/golf/quor.hex"; with relativeTo empty the
    // path is used as it is.
    if (!path.StartsWith("/") && !relativeTo.empty()) {
        full = relativeTo.EndsWith("/") ? relativeTo + path : relativeTo + "/" + path;
    }
    wxString name;
    wxString dir;
    if (!sessionFromPath(full, name, dir)) {
        Logger::log(Logger::WARNING, "ProjectStore::setSessionFromPath() no project name in %s", full);
        return false;
    }
    Logger::log(Logger::MESSAGE, "ProjectStore::setSessionFromPath() project %s in %s", name, dir);
    setSessionDir(name, dir);
    return true;
}

// ----------------------------------------------------------------- groups

void ProjectStore::getGroupArray(const wxString& path, wxArrayString& names)
{
    Logger::log(Logger::MESSAGE, "ProjectStore::getGroupArray: %s", path);
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    // A group that can't be entered adds nothing. Names are appended, so the caller's array keeps
    // what it already held.
    if (!group.enter(path)) {
        return;
    }
    wxString name;
    long index = 0;
    int position = 1;
    for (bool more = c->GetFirstGroup(name, index); more; more = c->GetNextGroup(name, index)) {
        names.Add(name);
        Logger::log(Logger::MESSAGE, "ConfigBase::getGroupArray() group: %s, %d", name, position++);
    }
}

bool ProjectStore::deleteSession(const wxString& name)
{
    const int slash = name.Find('/');
    // The text is split at the first slash: "golf/header" needs "golf" to be a valid name and
    // "header" an item type, so no deeper or outside group can be deleted.
    const bool valid =
        slash == wxNOT_FOUND
            ? isValidSessionName(name)
            : isValidSessionName(name.Left(static_cast<size_t>(slash))) &&
                  FirmwareConfigItem::isItemType(name.Mid(static_cast<size_t>(slash) + 1));
    if (!valid) {
        Logger::log(Logger::WARNING, "ProjectStore::deleteSession() refused: %s", name);
        return false;
    }
    wxConfigBase* c = settings();
    if (!c) {
        return false;
    }
    {
        SettingsGroup keep(c);
        const wxString group = sessionPath(name);
        // A group that doesn't exist is no error: the settings are still saved and that result
        // returned.
        if (c->HasGroup(group)) {
            c->DeleteGroup(group);
        }
    }
    return ConfigHelper::saveConfig(ConfigHelper::MAIN);
}

bool ProjectStore::askToDeleteSession(const wxString& name, wxWindow* parent)
{
    // A delete never changes the current project, so the current one is
    // kept: deleted, it would live on in every window and come back into
    // the settings with their next save.
    if (name == getCurrentSession()) {
        WindowHooks::messageBox("\"" + name + "\" is the current project and is not deleted.\n"
                                "Load another project first; then this one can be deleted.",
                                "Delete project", wxOK | wxICON_INFORMATION, parent);
        return false;
    }
    if (WindowHooks::messageBox("Delete project \"" + name + "\" and all its settings?",
                                "Delete project", wxYES_NO | wxICON_QUESTION, parent) != wxID_YES) {
        return false;
    }
    if (!deleteSession(name)) {
        WindowHooks::messageBox("Settings could not be saved: " +
                                    ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                                "Delete project", wxOK | wxICON_ERROR, parent);
        return false;
    }
    // The stored one may still name it (a project loaded without a file set
    // of its own is current in memory only): the next start would bring it
    // back.
    if (ConfigHelper::readString("/", "currSession", "") == name && !saveCurrentSession()) {
        WindowHooks::messageBox("Settings could not be saved: " +
                                    ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                                "Delete project", wxOK | wxICON_ERROR, parent);
    }
    // The project's group is already gone from the saved file here, so a failure to store the
    // current name doesn't alter the result.
    return true;
}

void ProjectStore::getEntryHash(const wxString& path, SettingsEntryMap& entries)
{
    Logger::log(Logger::MESSAGE, "-------------ProjectStore::getEntryHash-------------------%s", path);
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    if (!group.enter(path)) {
        return;
    }
    wxString key;
    long index = 0;
    int position = 1;
    for (bool more = c->GetFirstEntry(key, index); more; more = c->GetNextEntry(key, index)) {
        wxString value;
        group.read(key, &value);
        // Overwrites an equal key and leaves the others, so the map may arrive already filled.
        entries[key] = value;
        Logger::log(Logger::MESSAGE, "ConfigBase::getGroupArray() group: %s, value: %s, %d", key,
                    value, position++);
    }
}

// ------------------------------------------------------------- parameters

void ProjectStore::getProjectParams(ParamFlagMap& flags, const wxString& path)
{
    SettingsEntryMap entries;
    getEntryHash(path, entries);
    for (const auto& entry : entries) {
        // Only the exact text "0" is off; an empty value, "00" or "false" all count as on.
        const bool on = entry.second != L"0";
        flags[entry.first] = on;
        Logger::log(Logger::MESSAGE, "ProjectStore::getProjectParams() %s = %d", entry.first, on ? 1 : 0);
    }
}

void ProjectStore::getSessionParams(ParamFlagMap& flags)
{
    // The order matters: the project's own flags come second and replace the defaults. A default
    // of "1" with "0" in the project ends as false, while a flag the project lacks keeps its
    // default.
    getProjectParams(flags, L"/defaultparams/");
    getProjectParams(flags, sessionPath(session().name) + L"/params/");
}
