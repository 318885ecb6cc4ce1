/*
 * Keeps the current project, its settings and the hooks to the user interface in one shared state.
 * Project data sits below "/sessions/NAME" in the main settings: file items by type and number,
 * flags in params, and formulas in torqueConfig. A name is checked before it becomes part of a
 * path that is written or deleted. Writers change the settings in memory first and then save the
 * file once, mostly through saveCurrentSession. Lists of items are read, then linked to their
 * parents by name, before their paths can be used.
 */
#include "projects/Helper.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "expr/Eval.h"
#include "projects/CarParameters.h"
#include "projects/SettingsGroup.h"
#include "projects/SymbolTest.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

// An empty sessionDir means no project folder was given: the stored project may then be taken
// over, and the "Base" item falls back to the working directory. An empty startDir makes SetCwd
// leave the working directory alone. symbolTests owns its objects, while frame is a plain pointer
// that is not deleted here.
struct State
{
    wxString currentSession = "default";
    wxString sessionDir;
    wxString startDir;
    Helper::StatusTextHook status;
    Helper::LogWindowHooks logWindow;
    Helper::MessageBoxHook messageBox;
    Helper::DirChooserHook dirChooser;
    wxFrame* frame = nullptr;
    std::map<wxString, std::unique_ptr<SymbolTest>> symbolTests;
};

State& state()
{
    // Built on the first call, so it is ready even for code that runs while other static objects
    // are still being initialised.
    static State s;
    return s;
}

// The settings paths, keys and values below are wide literals: a narrow
// one goes through the C library's converter, and an allocation, on every
// use.
const char* const ITEM_TYPES[] = {"base",     "header",         "config", "config_download",
                                  "firmware", "firmware_patch"};

wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

wxString sessionPath(const wxString& session)
{
    return L"/sessions/" + session;
}

bool isItemType(const wxString& type)
{
    // An exact, case-sensitive match. Deleting relies on it to reach only lists of files and not
    // other groups of a project, such as params.
    return std::find(std::begin(ITEM_TYPES), std::end(ITEM_TYPES), type) != std::end(ITEM_TYPES);
}

// A stored flag: a whole number, 0 is false; anything else keeps the default.
bool readFlag(const wxString& value, bool fallback)
{
    // " 1 " is true and "00" is false; "yes", "1.5" and an empty text are no whole numbers and
    // give the fallback.
    long n = 0;
    return value.Strip(wxString::both).ToLong(&n) ? n != 0 : fallback;
}

const wchar_t* flagText(bool flag)
{
    return flag ? L"1" : L"0";
}

// The order to read item groups in: numbered ones in number order ("2"
// before "10"), other names after them, as the settings list them. Each
// name is read as a number once and no name is copied.
std::vector<size_t> itemOrder(const wxArrayString& names)
{
    struct Key
    {
        bool numbered;
        unsigned long number;
        size_t at;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const wxString& s = names[i];
        unsigned long n = 0;
        // The digit test comes first because ToULong alone would also accept a sign or leading
        // blanks. A number too large for unsigned long fails the conversion and is sorted among
        // the names.
        const bool numbered = !s.empty() && s.find_first_not_of(L"0123456789") == wxString::npos && s.ToULong(&n);
        keys.push_back({numbered, n, i});
    }
    // "10", "x", "2" come out as "2", "10", "x", that is as positions 2, 0, 1. Two names without a
    // number compare as equal, and the stable sort then keeps their listed order, as it does for
    // "2" and "02".
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.numbered != b.numbered) {
            return a.numbered;
        }
        return a.numbered && a.number < b.number;
    });
    std::vector<size_t> order;
    order.reserve(keys.size());
    for (const Key& k : keys) {
        order.push_back(k.at);
    }
    return order;
}

// Writes one item's group without saving the file.
bool writeConfigItem(const wxString& session, int number, const FirmwareConfigItem* item)
{
    wxConfigBase* c = settings();
    if (!c) {
        return false;
    }
    // The type becomes part of the settings path; an item read without
    // one goes back into the group it came from, still without one.
    const wxString& type = item->m_type.empty() ? item->m_storedType : item->m_type;
    // The type has to be a single path component: an empty one, or one with a slash, would place
    // the item at another depth, where loading by type does not look.
    if (!Helper::isValidSessionName(type)) {
        Logger::log(Logger::WARNING, "Helper::saveConfigItem() item %s has no usable type: %s",
                    item->m_name, item->m_type);
        return false;
    }
    wxString path = sessionPath(session);
    path << L'/' << type << L'/' << number;
    Logger::log(Logger::MESSAGE, "Helper::saveConfigItem(): path=%s", path);
    // The keys as strings once: each write made its key's string anew.
    static const wxString TYPE(L"type"), NAME(L"name"), VALUE(L"value"), PARENT(L"parent"),
        MANDATORY(L"mandatory"), IS_FILE(L"isFile"), ACTIVE(L"active"), VALIDATE(L"validate");
    // Created rather than entered, since a new item has no group yet. The writes below use bare
    // keys and so depend on this group being the current one.
    SettingsGroup group(c);
    group.create(path);
    if (!item->m_type.empty()) {
        c->Write(TYPE, item->m_type);
    }
    c->Write(NAME, item->m_name);
    c->Write(VALUE, item->m_value);
    // A parent name that no item of the list carries is kept, not dropped.
    const wxString parent = item->m_parent ? item->m_parent->m_name : item->m_parentName;
    if (!parent.empty()) {
        c->Write(PARENT, parent);
    } else if (c->HasEntry(PARENT)) {
        // A leftover entry would link the item to its former parent at the next load. The false
        // keeps the group even if this was its last entry.
        c->DeleteEntry(PARENT, false);
    }
    c->Write(MANDATORY, flagText(item->m_mandatory));
    c->Write(IS_FILE, flagText(item->m_isFile));
    c->Write(ACTIVE, flagText(item->m_active));
    c->Write(VALIDATE, flagText(item->m_validate));
    return true;
}

// Every item of the list, numbered per group over the whole list, so a type
// that comes back later in the list never overwrites its own earlier items.
void writeConfigItems(const wxString& session, const FirmwareConfigItemArray& items)
{
    std::map<wxString, int> next;
    for (const FirmwareConfigItem* item : items) {
        if (!item) {
            continue;
        }
        // The types header, config, header become header/0, config/0 and header/1. A number is
        // used up only by a successful write, so a refused item leaves no gap.
        int& number = next[item->m_type.empty() ? item->m_storedType : item->m_type];
        if (writeConfigItem(session, number, item)) {
            ++number;
        }
    }
}

// The texts are literals: a wxString parameter made each one a string
// that was then copied.
FirmwareConfigItem* newItem(const wxString& type, const wchar_t* name, const wchar_t* value,
                            const wchar_t* parentName, bool mandatory, bool isFile, bool active,
                            bool validate)
{
    // The caller gets a plain pointer, and the item array deletes nothing by itself, so whoever
    // holds the list has to delete its items.
    auto* item = new FirmwareConfigItem;
    item->m_type = type;
    item->m_name = name;
    item->m_value = value;
    item->m_parentName = parentName;
    item->m_mandatory = mandatory;
    item->m_isFile = isFile;
    item->m_active = active;
    item->m_validate = validate;
    return item;
}

} // namespace

// ---------------------------------------------------------------- session

wxString Helper::getCurrentSession()
{
    return state().currentSession;
}

// A valid name is one component of a settings path, which is why slashes, "." and ".." are
// refused: they would lead to another group. "my car" passes, "a/b" does not. Item types are held
// to the same rule before they go into a path.
bool Helper::isValidSessionName(const wxString& name)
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

bool Helper::setCurrentSession(const wxString& name)
{
    if (!isValidSessionName(name)) {
        Logger::log(Logger::WARNING, "Helper::setCurrentSession() refused project name: %s", name);
        return false;
    }
    // Changes memory only: neither the project folder nor the settings file follows, and a refused
    // name leaves the current project as it was.
    state().currentSession = name;
    return true;
}

void Helper::loadCurrentSession()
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
    // A project that was set together with its folder takes precedence over the one stored in the
    // settings.
    if (stored.empty() || !state().sessionDir.empty()) {
        return;
    }
    if (!isValidSessionName(stored)) {
        Logger::log(Logger::WARNING, "Helper::loadCurrentSession() ignored stored project name: %s",
                    stored);
        return;
    }
    state().currentSession = stored;
}

// Saves the whole main settings, so item changes made in memory just before reach the file here
// too; the list savers depend on this. The status text is updated even when the save fails, as the
// project is current in memory either way.
bool Helper::saveCurrentSession()
{
    wxConfigBase* c = settings();
    bool saved = false;
    if (c) {
        {
            SettingsGroup root(c);
            root.enter(L"/");
            c->Write(L"currSession", state().currentSession);
        }
        saved = ConfigHelper::saveConfig(ConfigHelper::MAIN);
    }
    showCurrentSession();
    return saved;
}

void Helper::setSessionDir(const wxString& name, const wxString& directory)
{
    // With a refused name the folder stays as it was too.
    if (!setCurrentSession(name)) {
        return;
    }
    state().sessionDir = directory;
}

wxString Helper::getSessionDir()
{
    return state().sessionDir;
}

// Derives a project name from the folder a file lies in: "/cars/blue/a.hex" gives the name "blue"
// and the directory "/cars/blue". A bare file name, or a file directly in "/", has no folder to
// name a project after and gives false. Both outputs are written only on success.
bool Helper::sessionFromPath(const wxString& path, wxString& name, wxString& directory)
{
    // The last component is the file name, also when it names a directory.
    const int slash = path.Find('/', true);
    wxString dir = slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash));
    // Doubled separators before the file name go, so "/cars//a.hex" gives "/cars"; the length test
    // keeps a lone "/".
    while (dir.length() > 1 && dir.EndsWith("/")) {
        dir.RemoveLast();
    }
    if (dir.empty() && slash != wxNOT_FOUND) {
        dir = "/";
    }
    const wxArrayString parts = wxStringTokenize(dir, "/", wxTOKEN_STRTOK);
    if (parts.empty()) {
        return false;
    }
    const wxString& last = parts.Last();
    wxString candidate = last;
    // Many projects can have a folder with such a name, so the one above it is put in front:
    // "/cars/blue/firmware/a.hex" gives "blue-firmware". Without a folder above, the name stands
    // alone.
    if (parts.size() >= 2 && (last.StartsWith("firmware") || last.StartsWith("n3"))) {
        candidate = parts[parts.size() - 2] + "-" + last;
    }
    if (!isValidSessionName(candidate)) {
        return false;
    }
    name = candidate;
    directory = dir;
    return true;
}

bool Helper::setSessionFromPath(const wxString& path, const wxString& relativeTo)
{
    wxString full = path;
    // "a.hex" relative to "/cars/blue" becomes "/cars/blue/a.hex", hence project "blue". The texts
    // are only joined, so a ".." in the path is not resolved.
    if (!path.StartsWith("/") && !relativeTo.empty()) {
        full = relativeTo.EndsWith("/") ? relativeTo + path : relativeTo + "/" + path;
    }
    wxString name;
    wxString dir;
    if (!sessionFromPath(full, name, dir)) {
        Logger::log(Logger::WARNING, "Helper::setSessionFromPath() no project name in %s", full);
        return false;
    }
    Logger::log(Logger::MESSAGE, "Helper::setSessionFromPath() project %s in %s", name, dir);
    setSessionDir(name, dir);
    return true;
}

// ----------------------------------------------------------------- groups

void Helper::getGroupArray(const wxString& path, wxArrayString& names)
{
    Logger::log(Logger::MESSAGE, "Helper::getGroupArray: %s", path);
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    // A missing group leaves names untouched, and loadConfigItemArray takes an empty list as its
    // sign to use the defaults. Found names are added behind those already in the array.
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

// Takes a project or one of its item lists: "blue" removes all of that project, "blue/config" only
// that list. "blue/params" is refused because params is no item type, and so is "blue/config/1",
// as the text after the first slash has to match whole.
bool Helper::deleteSession(const wxString& name)
{
    const int slash = name.Find('/');
    const bool valid = slash == wxNOT_FOUND
                           ? isValidSessionName(name)
                           : isValidSessionName(name.Left(static_cast<size_t>(slash))) &&
                                 isItemType(name.Mid(static_cast<size_t>(slash) + 1));
    if (!valid) {
        Logger::log(Logger::WARNING, "Helper::deleteSession() refused: %s", name);
        return false;
    }
    wxConfigBase* c = settings();
    if (!c) {
        return false;
    }
    {
        SettingsGroup keep(c);
        const wxString group = sessionPath(name);
        // A group that is already gone is no failure; the result is then that of the save alone.
        if (c->HasGroup(group)) {
            c->DeleteGroup(group);
        }
    }
    return ConfigHelper::saveConfig(ConfigHelper::MAIN);
}

bool Helper::askToDeleteSession(const wxString& name, wxWindow* parent)
{
    // The hook has to answer with wxID_YES, not wxYES. Without a hook messageBox answers No, so
    // nothing is deleted unasked.
    if (messageBox("Delete project \"" + name + "\" and all its settings?", "Delete project",
                   wxYES_NO | wxICON_QUESTION, parent) != wxID_YES) {
        return false;
    }
    if (!deleteSession(name)) {
        messageBox("Settings could not be saved: " + ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                   "Delete project", wxOK | wxICON_ERROR, parent);
        return false;
    }
    return true;
}

void Helper::getEntryHash(const wxString& path, SettingsEntryMap& entries)
{
    Logger::log(Logger::MESSAGE, "-------------Helper::getEntryHash-------------------%s", path);
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    // A missing group adds nothing, so a caller that passes an empty map gets it back empty.
    if (!group.enter(path)) {
        return;
    }
    wxString key;
    long index = 0;
    int position = 1;
    for (bool more = c->GetFirstEntry(key, index); more; more = c->GetNextEntry(key, index)) {
        wxString value;
        group.read(key, &value);
        entries[key] = value;
        Logger::log(Logger::MESSAGE, "ConfigBase::getGroupArray() group: %s, value: %s, %d", key, value,
                    position++);
    }
}

// ------------------------------------------------------------- parameters

void Helper::getProjectParams(ParamFlagMap& flags, const wxString& path)
{
    SettingsEntryMap entries;
    getEntryHash(path, entries);
    for (const auto& entry : entries) {
        // Only the exact text "0" switches a flag off; an empty text or "00" counts as on, unlike
        // in readFlag.
        const bool on = entry.second != L"0";
        flags[entry.first] = on;
        Logger::log(Logger::MESSAGE, "Helper::getProjectParams() %s = %d", entry.first, on ? 1 : 0);
    }
}

void Helper::getSessionParams(ParamFlagMap& flags)
{
    // The order matters: the project's flags are laid over the defaults key by key. A default of
    // "1" with "0" in the project ends as false, and a flag only one of the two groups has is
    // kept.
    getProjectParams(flags, L"/defaultparams/");
    getProjectParams(flags, sessionPath(state().currentSession) + L"/params/");
}

// --------------------------------------------------------------- torque

double Helper::getSessionTorqueParam(const wxString& expression, double fallback)
{
    Eval eval;
    // The settings hold formulas, not just numbers. One that cannot be parsed or that divides by
    // zero is logged and replaced by the fallback, so neither exception reaches the caller.
    try {
        return eval.evaluate(expression);
    } catch (const SyntaxError& e) {
        Logger::log(Logger::MESSAGE, "Helper::getSessionTorqueParam() Eval Syntax error: %s", e.m_message);
    } catch (const ZeroDivideException&) {
        Logger::log(Logger::MESSAGE, "Helper::getSessionTorqueParam() Eval ZeroDivideException");
    }
    return fallback;
}

double Helper::getTorqueParam(const wxString& key, double fallback)
{
    wxConfigBase* c = settings();
    wxString value;
    {
        SettingsGroup group(c);
        // A missing group or key gives the fallback without evaluating anything; a formula that
        // fails to evaluate gives the same value further down.
        if (!group.enter(sessionPath(state().currentSession) + L"/torqueConfig") ||
            !group.read(key, &value)) {
            return fallback;
        }
    }
    return getSessionTorqueParam(value, fallback);
}

GearRatioMap* Helper::getDrivetrainParams()
{
    SettingsEntryMap entries;
    getEntryHash(sessionPath(state().currentSession) + L"/torqueConfig/drivetrain/", entries);
    // The caller owns the map. It is never null: without a drivetrain group it is empty, and a
    // gear whose formula fails stays in it with ratio 1.
    auto* gears = new GearRatioMap;
    for (const auto& entry : entries) {
        (*gears)[entry.first] = getSessionTorqueParam(entry.second, 1);
    }
    return gears;
}

CarParameters* Helper::getCarParameters()
{
    // The four formulas of one group, read on one visit to it: each visit
    // looks the group up and enters it, splitting its path each time.
    struct Param
    {
        const wchar_t* key;
        double fallback;
        wxString value;
        bool found = false;
    };
    // The calls below pick these by position, so the order here has to match theirs.
    Param params[] = {{L"wheelRadius", 0.3}, {L"aNull", 0.2943}, {L"fNull", 500}, {L"mass", 1600}};
    {
        // Only the texts are fetched inside this block; the group is left before the formulas are
        // evaluated and before getDrivetrainParams enters a group of its own.
        SettingsGroup group(settings());
        if (group.enter(sessionPath(state().currentSession) + L"/torqueConfig")) {
            for (Param& p : params) {
                p.found = group.read(p.key, &p.value);
            }
        }
    }
    const auto param = [](const Param& p) {
        return p.found ? getSessionTorqueParam(p.value, p.fallback) : p.fallback;
    };
    auto* car = new CarParameters;
    car->setWheelRadius(param(params[0]));
    car->setANull(param(params[1]));
    car->setFNull(param(params[2]));
    car->setMass(param(params[3]));
    // The car takes over the map, and the caller owns the car. Its ratio is still 1.0 until a gear
    // is selected.
    car->setGears(getDrivetrainParams());
    car->print();
    return car;
}

// ------------------------------------------------------------ file list

void Helper::getDefaultConfigItems(const wxString& type, FirmwareConfigItemArray& items)
{
    // Adds the starting items of one type and nothing for an unknown type. Parents are given by
    // name only, so linkConfigItemParents has to run afterwards, with the "Base" item in the same
    // array for the links to be found.
    if (type == L"base") {
        FirmwareConfigItem* base = newItem(type, L"Base", L"", L"", true, false, true, true);
        // Without a project folder the directory the process is in now becomes the base, written
        // out in full so that later changes of directory do not move it.
        if (state().sessionDir.empty()) {
            wxString cwd = wxGetCwd();
            base->m_value.swap(cwd); // no copy
        } else {
            base->m_value = state().sessionDir;
        }
        items.Add(base);
    } else if (type == L"header") {
        // The configuration files the program folder ships in its config folder.
        items.Add(newItem(type, L"Global header", L"config/global.h", L"Base", true, true, true, true));
    } else if (type == L"config") {
        items.Add(newItem(type, L"Config", L"config/config.txt", L"Base", false, true, true, true));
        items.Add(newItem(type, L"Tables", L"config/tables.txt", L"Base", false, true, true, true));
    } else if (type == L"config_download") {
        items.Add(newItem(type, L"mcd file", L"mcd-saved.txt", L"Base", false, true, false, false));
        items.Add(newItem(type, L"mct file", L"mct-saved.txt", L"Base", false, true, false, false));
    } else if (type == L"firmware") {
        items.Add(newItem(type, L"Hex file", L"quor.hex", L"Base", true, true, true, true));
    } else if (type == L"firmware_patch") {
        items.Add(newItem(type, L"Air patch file", L"", L"", false, true, false, false));
        items.Add(newItem(type, L"Coolant patch file", L"", L"", false, true, false, false));
    }
}

FirmwareConfigItem* Helper::getParentFirmwareConfigItem(const wxString& parentName,
                                                        const FirmwareConfigItemArray& items)
{
    if (parentName.empty()) {
        Logger::log(Logger::MESSAGE, "Helper::getParentFirmwareConfigItem PathconfigItem name is NULL");
        return nullptr;
    }
    // The first match in list order wins when several items share a name.
    for (FirmwareConfigItem* item : items) {
        if (!item) {
            continue;
        }
        Logger::log(Logger::MESSAGE,
                    "Helper::getParentFirmwareConfigItem Path: parentName %s actual name: %s",
                    parentName, item->m_name);
        if (item->m_name == parentName) {
            return item;
        }
    }
    return nullptr;
}

void Helper::linkConfigItemParents(FirmwareConfigItemArray& items)
{
    // The whole list is linked anew each time, since an item added last may be the parent of an
    // earlier one. A name that matches nothing gives a null parent. An item naming itself becomes
    // its own parent, which getFullPath stops at as a loop.
    for (FirmwareConfigItem* item : items) {
        if (item) {
            item->m_parent = getParentFirmwareConfigItem(item->m_parentName, items);
        }
    }
}

namespace {

// Reads the item of the current group (group.enter or group.create made
// it current).
FirmwareConfigItem* readConfigItem(wxConfigBase* c, SettingsGroup& group)
{
    // An entry missing from the group leaves these values in place. The fallbacks given to
    // readFlag below repeat them, mandatory false and the other three true, so a missing flag and
    // an unreadable one come out alike.
    auto* item = newItem(L"", L"", L"", L"", false, true, true, true);
    wxString key;
    long index = 0;
    for (bool more = c->GetFirstEntry(key, index); more; more = c->GetNextEntry(key, index)) {
        wxString value;
        group.read(key, &value);
        // The texts are handed over, not copied: value is read anew for
        // each key.
        if (key == L"type") {
            item->m_type.swap(value);
        } else if (key == L"name") {
            item->m_name.swap(value);
        } else if (key == L"value") {
            item->m_value.swap(value);
        } else if (key == L"parent") {
            if (value.empty()) {
                Logger::log(Logger::MESSAGE, "PARENT NULL!!!!!!!!!!!!!!!!!!!!!!!!!");
            }
            item->m_parentName.swap(value);
        } else if (key == L"mandatory") {
            item->m_mandatory = readFlag(value, false);
        } else if (key == L"isFile") {
            item->m_isFile = readFlag(value, true);
        } else if (key == L"active") {
            item->m_active = readFlag(value, true);
        } else if (key == L"validate") {
            item->m_validate = readFlag(value, true);
        }
    }
    return item;
}

} // namespace

FirmwareConfigItem* Helper::loadConfigItem(const wxString& path)
{
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    // A missing group still gives an item, with the default flags and empty texts, so the result
    // is not null. The caller owns it, and its parent is not linked yet.
    if (!group.enter(path)) {
        return newItem(L"", L"", L"", L"", false, true, true, true);
    }
    return readConfigItem(c, group);
}

bool Helper::saveConfigItem(const wxString& session, int number, FirmwareConfigItem* item)
{
    if (!item) {
        return false;
    }
    if (!isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "Helper::saveConfigItem() refused project name: %s", session);
        return false;
    }
    // The number is the caller's choice, and an item already stored under it is overwritten. The
    // file is saved only if the item was written.
    return writeConfigItem(session, number, item) && ConfigHelper::saveConfig(ConfigHelper::MAIN);
}

void Helper::loadConfigItemArray(const wxString& session, const wxString& type,
                                 FirmwareConfigItemArray& items)
{
    if (!isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "Helper::loadConfigItemArray() refused project name: %s", session);
        return;
    }
    const wxString group = sessionPath(session) + L"/" + type;
    wxArrayString names;
    // An unusable type is never looked up; names stays empty, and the defaults then add nothing
    // for it.
    if (isValidSessionName(type)) {
        getGroupArray(group, names);
    }
    // Defaults are placed in the list only. Nothing is written to the settings on this way, so
    // they are stored when the list is next saved.
    if (names.empty()) {
        getDefaultConfigItems(type, items);
        linkConfigItemParents(items);
        setCurrentSession(session);
        return;
    }
    wxString path; // each item's group, built in one string kept for all
    for (const size_t at : itemOrder(names)) {
        const wxString& name = names[at];
        Logger::log(Logger::MESSAGE, "Helper::loadConfigItemArray Path: %s", name);
        // Listed just now, so it is there: entering it creates nothing, and
        // it is not looked up again.
        SettingsGroup entered(settings());
        path.clear();
        path << group << L'/' << name;
        entered.create(path);
        FirmwareConfigItem* item = readConfigItem(settings(), entered);
        // Remembered so that an item without a type entry is written back into this group and not
        // refused for having no type.
        item->m_storedType = type;
        items.Add(item);
    }
    // Only now are all items in the array, whichever of them comes first. Items the caller had
    // loaded before are linked again too, so their parents may be of another type.
    linkConfigItemParents(items);
    Logger::log(Logger::MESSAGE, "Helper::loadConfigItemArray setCurSession!! %s", session);
    setCurrentSession(session);
    // Loading stored items also saves the settings, which makes this project the one taken up by
    // loadCurrentSession later.
    saveCurrentSession();
}

bool Helper::saveConfigItemArray(const wxString& session, const FirmwareConfigItemArray& items)
{
    if (!isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "Helper::saveConfigItemArray() refused project name: %s", session);
        return false;
    }
    SetCwd();
    // Items without a usable type are skipped with a warning and do not fail the call; the result
    // below tells only whether the file was saved.
    writeConfigItems(session, items);
    setCurrentSession(session);
    return saveCurrentSession();
}

// Replaces whole lists, where saveConfigItemArray writes over the numbers it reaches. Types not
// named keep their groups, and the file is saved once, after both the deletion and the writing.
bool Helper::replaceConfigItems(const wxString& session, const wxArrayString& types,
                                const FirmwareConfigItemArray& items)
{
    if (!isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "Helper::replaceConfigItems() refused project name: %s", session);
        return false;
    }
    wxConfigBase* c = settings();
    if (!c) {
        return false;
    }
    SetCwd();
    {
        SettingsGroup keep(c);
        for (const wxString& type : types) {
            const wxString group = sessionPath(session) + L"/" + type;
            // Deleting comes first because writing two items over three would leave the group
            // numbered 2 behind, and the third item would return at the next load. Names that are
            // no item type are passed over, so params cannot be deleted this way.
            if (isItemType(type) && c->HasGroup(group)) {
                c->DeleteGroup(group);
            }
        }
    }
    // Both the project in memory and the stored entry are remembered, as they can differ:
    // setCurrentSession changes only the first.
    const wxString previous = state().currentSession;
    wxString stored;
    bool wasStored = false;
    {
        SettingsGroup root(c);
        root.enter(L"/");
        wasStored = c->Read(L"currSession", &stored);
    }
    writeConfigItems(session, items);
    setCurrentSession(session);
    // The one save: a failed one leaves the file as it was, and so the
    // current project too.
    if (saveCurrentSession()) {
        return true;
    }
    // saveCurrentSession has already put the new name into the settings and the status text, so
    // the state, the entry and the text are all set back.
    state().currentSession = previous;
    {
        SettingsGroup root(c);
        root.enter(L"/");
        if (wasStored) {
            c->Write(L"currSession", stored);
        } else {
            // An entry that did not exist before is removed rather than stored empty.
            c->DeleteEntry(L"currSession", false);
        }
    }
    showCurrentSession();
    return false;
}

// -------------------------------------------------------- status and log

void Helper::setStatusTextHook(StatusTextHook hook)
{
    state().status = std::move(hook);
}

void Helper::setLogWindowHooks(LogWindowHooks hooks)
{
    state().logWindow = std::move(hooks);
}

void Helper::setStatusText(const wxString& text, int field)
{
    // Without a hook the text is dropped silently, so the project methods also work while there is
    // no window.
    if (state().status) {
        state().status(text, field);
    }
}

void Helper::showCurrentSession()
{
    // A wide literal: a narrow one is converted on every call.
    setStatusText(L"Project: " + state().currentSession, 2);
}

void Helper::setFrame(wxFrame* frame)
{
    state().frame = frame;
}

void Helper::clearLog()
{
    if (state().logWindow.clear) {
        state().logWindow.clear();
    } else {
        Logger::log(Logger::MESSAGE, "Helper::clearLog() Listbox is NULL");
    }
}

void Helper::Message(const wxString& text)
{
    if (!text.empty()) {
        Logger::log(Logger::MESSAGE, "Helper::Message:\"%s\"", text);
    }
}

void Helper::Message(const wxArrayString& lines)
{
    const auto& append = state().logWindow.append;
    if (!append) {
        Logger::log(Logger::MESSAGE, "Helper::Message() Listbox is NULL");
        return;
    }
    for (const wxString& line : lines) {
        // The break stands in front of the line, so each line starts afresh whatever the log ended
        // with.
        append("\n" + line);
    }
}

void Helper::dumpLines(const wxString& name, const wxArrayString& lines, const wxString& what)
{
    const auto& append = state().logWindow.append;
    if (!append) {
        Logger::log(Logger::MESSAGE, "Helper::clearLog() Listbox is NULL");
        return;
    }
    // Without lines there is no heading either. Otherwise a what of "Errors" and the name "a.txt"
    // give "--- Errors of 'a.txt' ---", the lines and "--- End of errors ---".
    if (lines.empty()) {
        return;
    }
    append("\n" + wxString::Format("--- %s of '%s' ---", what, name));
    for (const wxString& line : lines) {
        append("\n" + line);
    }
    append("\n" + wxString::Format("--- End of %s ---", what.Lower()));
}

// ---------------------------------------------------------------- dialogs

void Helper::setMessageBoxHook(MessageBoxHook hook)
{
    state().messageBox = std::move(hook);
}

void Helper::setDirChooserHook(DirChooserHook hook)
{
    state().dirChooser = std::move(hook);
}

int Helper::messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent,
                       int x, int y)
{
    if (state().messageBox) {
        return state().messageBox(message, caption, style, parent, x, y);
    }
    Logger::log(Logger::WARNING, "Helper::messageBox() %s: %s", caption, message);
    // With nobody to ask, a question is answered No and a plain message OK, so callers take the
    // path that changes nothing.
    return (style & wxYES_NO) ? wxID_NO : wxID_OK;
}

wxString Helper::selectDirectory(wxWindow* parent, const wxString& title, const wxString& startPath,
                                 const wxString& basePath, bool ask)
{
    if (!state().dirChooser) {
        Logger::log(Logger::WARNING, "Helper::selectDirectory() no directory chooser");
        return wxString();
    }
    const wxString chosen = state().dirChooser(parent, title, startPath);
    // An empty choice is handed on as an empty text; callers have to test for it before they
    // append a file name.
    if (chosen.empty()) {
        return wxString();
    }
    wxFileName path(chosen);
    // The question is put only when it was asked for and there is a base to be relative to.
    if (ask && !basePath.empty() &&
        messageBox("Keep this as a relative path?", "Question", wxYES_NO | wxICON_QUESTION, nullptr, -1,
                   -1) == wxID_YES) {
        path.MakeRelativeTo(basePath);
    }
    const wxString full = path.GetFullPath();
    // The closing "/" lets a file name be appended directly: "/cars/blue" kept relative to "/cars"
    // gives "blue/".
    return full.EndsWith("/") ? full : full + "/";
}

// ------------------------------------------------------ working directory

void Helper::initCwd(const wxString& directory)
{
    if (!wxSetWorkingDirectory(directory)) {
        Logger::log(Logger::ERROR, "Helper::initCwd() cannot change to %s", directory);
    }
    // Kept even when the change failed, so SetCwd tries the same directory again later.
    state().startDir = directory;
}

void Helper::SetCwd()
{
    // The working directory belongs to the whole process, so this moves relative paths everywhere
    // back to the start directory.
    if (!state().startDir.empty() && !wxSetWorkingDirectory(state().startDir)) {
        Logger::log(Logger::ERROR, "Helper::SetCwd() cannot change to %s", state().startDir);
    }
    Logger::log(Logger::MESSAGE, "Helper::SetCwd() CURR PATH: %s", state().startDir);
}

wxString Helper::GetCwd()
{
    Logger::log(Logger::MESSAGE, "Helper::GetCwd() CURR PATH: %s", state().startDir);
    // This is the directory given to initCwd, not the one the process is in at the moment.
    return state().startDir;
}

// ------------------------------------------------------------------ misc

wxString Helper::joinStrings(const wxArrayString& strings, const wxString& separator)
{
    wxString joined;
    for (const wxString& s : strings) {
        // The separator follows each text, the last one included: "a" and "b" with ";" give
        // "a;b;".
        joined << s << separator;
    }
    return joined;
}

wxString Helper::getEcuFileName(const wxString& path)
{
    const wxFileName file(path);
    // Only the last extension is replaced: "/cars/a.b.hex" gives "/cars/a.b-ecu.txt".
    return file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + file.GetName() + "-ecu" + "." + "txt";
}

void Helper::initSymbolTest()
{
    struct Record
    {
        const char* name;
        int first;
        int second;
    };
    for (const Record& r : {Record{"rpm", 14, 2}, Record{"tpsADC", 8, 1}, Record{"mapADC", 4, 2},
                            Record{"map", 4, 2}}) {
        auto test = std::make_unique<SymbolTest>();
        test->setName(r.name);
        test->setFirst(r.first);
        test->setSecond(r.second);
        // A repeated call replaces the objects and deletes the old ones, so pointers obtained from
        // getSymbolTest before it must not be used afterwards.
        state().symbolTests[r.name] = std::move(test);
    }
}

SymbolTest* Helper::getSymbolTest(const wxString& name)
{
    const auto it = state().symbolTests.find(name);
    // Null for an unknown name, and for each name until initSymbolTest has run. The object stays
    // owned by the map.
    return it == state().symbolTests.end() ? nullptr : it->second.get();
}
