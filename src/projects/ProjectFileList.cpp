#include "projects/ProjectFileList.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "projects/ProjectStore.h"
#include "projects/SettingsGroup.h"
#include "projects/WorkingDirectory.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The settings paths, keys and values below are wide literals: a narrow
// one goes through the C library's converter, and an allocation, on every
// use.
wxConfigBase* settings()
{
    return ConfigHelper::getConfig(ConfigHelper::MAIN);
}

// A stored flag: a whole number, 0 is false; anything else keeps the default.
bool readFlag(const wxString& value, bool fallback)
{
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
        const bool numbered =
            !s.empty() && s.find_first_not_of(L"0123456789") == wxString::npos && s.ToULong(&n);
        keys.push_back({numbered, n, i});
    }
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
    if (!ProjectStore::isValidSessionName(type)) {
        Logger::log(Logger::WARNING, "ProjectFileList::saveConfigItem() item %s has no usable type: %s",
                    item->m_name, item->m_type);
        return false;
    }
    wxString path = ProjectStore::sessionPath(session);
    path << L'/' << type << L'/' << number;
    Logger::log(Logger::MESSAGE, "ProjectFileList::saveConfigItem(): path=%s", path);
    // The keys as strings once: each write made its key's string anew.
    static const wxString TYPE(L"type"), NAME(L"name"), VALUE(L"value"), PARENT(L"parent"),
        MANDATORY(L"mandatory"), IS_FILE(L"isFile"), ACTIVE(L"active"), VALIDATE(L"validate");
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

void ProjectFileList::getDefaultConfigItems(const wxString& type, FirmwareConfigItemArray& items)
{
    if (type == L"base") {
        FirmwareConfigItem* base = newItem(type, L"Base", L"", L"", true, false, true, true);
        if (ProjectStore::getSessionDir().empty()) {
            wxString cwd = wxGetCwd();
            base->m_value.swap(cwd); // no copy
        } else {
            base->m_value = ProjectStore::getSessionDir();
        }
        items.Add(base);
    } else if (type == L"header") {
        // The configuration files the program folder ships in its config folder.
        items.Add(
            newItem(type, L"Global header", L"config/global.h", L"Base", true, true, true, true));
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

FirmwareConfigItem*
ProjectFileList::getParentFirmwareConfigItem(const wxString& parentName,
                                             const FirmwareConfigItemArray& items)
{
    if (parentName.empty()) {
        Logger::log(Logger::MESSAGE,
                    "ProjectFileList::getParentFirmwareConfigItem PathconfigItem name is NULL");
        return nullptr;
    }
    for (FirmwareConfigItem* item : items) {
        if (!item) {
            continue;
        }
        Logger::log(Logger::MESSAGE,
                    "ProjectFileList::getParentFirmwareConfigItem Path: parentName %s actual name: %s",
                    parentName, item->m_name);
        if (item->m_name == parentName) {
            return item;
        }
    }
    return nullptr;
}

void ProjectFileList::linkConfigItemParents(FirmwareConfigItemArray& items)
{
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

FirmwareConfigItem* ProjectFileList::loadConfigItem(const wxString& path)
{
    wxConfigBase* c = settings();
    SettingsGroup group(c);
    if (!group.enter(path)) {
        return newItem(L"", L"", L"", L"", false, true, true, true);
    }
    return readConfigItem(c, group);
}

bool ProjectFileList::saveConfigItem(const wxString& session, int number, FirmwareConfigItem* item)
{
    if (!item) {
        return false;
    }
    if (!ProjectStore::isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "ProjectFileList::saveConfigItem() refused project name: %s", session);
        return false;
    }
    return writeConfigItem(session, number, item) && ConfigHelper::saveConfig(ConfigHelper::MAIN);
}

void ProjectFileList::loadConfigItemArray(const wxString& session, const wxString& type,
                                          FirmwareConfigItemArray& items)
{
    if (!ProjectStore::isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "ProjectFileList::loadConfigItemArray() refused project name: %s",
                    session);
        return;
    }
    const wxString group = ProjectStore::sessionPath(session) + L"/" + type;
    wxArrayString names;
    if (ProjectStore::isValidSessionName(type)) {
        ProjectStore::getGroupArray(group, names);
    }
    if (names.empty()) {
        getDefaultConfigItems(type, items);
        linkConfigItemParents(items);
        ProjectStore::setCurrentSession(session);
        return;
    }
    wxString path; // each item's group, built in one string kept for all
    for (const size_t at : itemOrder(names)) {
        const wxString& name = names[at];
        Logger::log(Logger::MESSAGE, "ProjectFileList::loadConfigItemArray Path: %s", name);
        // Listed just now, so it is there: entering it creates nothing, and
        // it is not looked up again.
        SettingsGroup entered(settings());
        path.clear();
        path << group << L'/' << name;
        entered.create(path);
        FirmwareConfigItem* item = readConfigItem(settings(), entered);
        item->m_storedType = type;
        items.Add(item);
    }
    linkConfigItemParents(items);
    Logger::log(Logger::MESSAGE, "ProjectFileList::loadConfigItemArray setCurSession!! %s", session);
    ProjectStore::setCurrentSession(session);
    ProjectStore::saveCurrentSession();
}

bool ProjectFileList::saveConfigItemArray(const wxString& session,
                                          const FirmwareConfigItemArray& items)
{
    if (!ProjectStore::isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "ProjectFileList::saveConfigItemArray() refused project name: %s",
                    session);
        return false;
    }
    WorkingDirectory::SetCwd();
    writeConfigItems(session, items);
    ProjectStore::setCurrentSession(session);
    return ProjectStore::saveCurrentSession();
}

bool ProjectFileList::replaceConfigItems(const wxString& session, const wxArrayString& types,
                                         const FirmwareConfigItemArray& items)
{
    if (!ProjectStore::isValidSessionName(session)) {
        Logger::log(Logger::WARNING, "ProjectFileList::replaceConfigItems() refused project name: %s",
                    session);
        return false;
    }
    wxConfigBase* c = settings();
    if (!c) {
        return false;
    }
    WorkingDirectory::SetCwd();
    {
        SettingsGroup keep(c);
        for (const wxString& type : types) {
            const wxString group = ProjectStore::sessionPath(session) + L"/" + type;
            if (FirmwareConfigItem::isItemType(type) && c->HasGroup(group)) {
                c->DeleteGroup(group);
            }
        }
    }
    const wxString previous = ProjectStore::getCurrentSession();
    wxString stored;
    bool wasStored = false;
    {
        SettingsGroup root(c);
        root.enter(L"/");
        wasStored = c->Read(L"currSession", &stored);
    }
    writeConfigItems(session, items);
    ProjectStore::setCurrentSession(session);
    // The one save: a failed one leaves the file as it was, and so the
    // current project too.
    if (ProjectStore::saveCurrentSession()) {
        return true;
    }
    ProjectStore::setCurrentSession(previous);
    {
        SettingsGroup root(c);
        root.enter(L"/");
        if (wasStored) {
            c->Write(L"currSession", stored);
        } else {
            c->DeleteEntry(L"currSession", false);
        }
    }
    ProjectStore::showCurrentSession();
    return false;
}

wxString ProjectFileList::getEcuFileName(const wxString& path)
{
    const wxFileName file(path);
    return file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + file.GetName() + "-ecu" + "." +
           "txt";
}
