#include "base/SettingsStore.h"

#include "base/SettingsText.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <utility>

namespace {

// The toolkit asserts when a header opens a group it has read a header of
// already. Such a text is hand-edited, not broken: no assertion box stops
// the start-up for it.
class QuietAsserts
{
public:
    QuietAsserts() : m_previous(wxSetAssertHandler(nullptr)) {}
    ~QuietAsserts() { wxSetAssertHandler(m_previous); }
    QuietAsserts(const QuietAsserts&) = delete;
    QuietAsserts& operator=(const QuietAsserts&) = delete;

private:
    wxAssertHandler_t m_previous;
};

std::string textOf(wxFileConfig& config)
{
    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty()) {
        out.CopyTo(&bytes[0], bytes.size());
    }
    return bytes;
}

std::vector<wxString> listed(const wxConfigBase& config, bool groups)
{
    std::vector<wxString> names;
    wxString name;
    long index = 0;
    for (bool more = groups ? config.GetFirstGroup(name, index) : config.GetFirstEntry(name, index);
         more;
         more = groups ? config.GetNextGroup(name, index) : config.GetNextEntry(name, index)) {
        names.push_back(name);
    }
    return names;
}

bool hasGroup(const wxConfigBase& config, const wxString& path)
{
    return path.empty() || config.HasGroup(path);
}

wxString readValue(const wxConfigBase& config, const wxString& key)
{
    wxString value;
    config.Read(key, &value);
    return value;
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::read(const std::string& utf8)
{
    const bool repeats = SettingsText::hasRepeats(wxString::FromUTF8(utf8.data(), utf8.size()));
    QuietAsserts quiet;
    wxMemoryInputStream in(utf8.data(), utf8.size());
    return std::unique_ptr<SettingsStore>(new SettingsStore(in, repeats));
}

SettingsStore::SettingsStore(wxInputStream& in, bool repeats)
    : wxFileConfig(in, wxConvUTF8), m_repeats(repeats)
{
    SetExpandEnvVars(false);
}

std::pair<wxString, wxString> SettingsStore::resolve(const wxString& key)
{
    wxConfigPathChanger changer(this, key);
    return {GetPath(), changer.Name()};
}

bool SettingsStore::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    if (!m_repeats) {
        return wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
    }
    const auto [group, name] = resolve(key);
    if (!wxFileConfig::DeleteEntry(key, groupIfEmptyAlso)) {
        return false;
    }
    m_deleted.push_back({group, name});
    if (!hasGroup(*this, group)) {
        m_deleted.push_back({group, wxString()});
    }
    return true;
}

bool SettingsStore::DeleteGroup(const wxString& key)
{
    if (!m_repeats) {
        return wxFileConfig::DeleteGroup(key);
    }
    wxString path = key;
    while (path.length() > 1 && path.Last() == '/') {
        path.RemoveLast();
    }
    const auto [parent, name] = resolve(path);
    if (!wxFileConfig::DeleteGroup(key)) {
        return false;
    }
    m_deleted.push_back({parent + L"/" + name, wxString()});
    return true;
}

bool SettingsStore::DeleteAll()
{
    m_deleted.clear();
    return wxFileConfig::DeleteAll();
}

std::string SettingsStore::savedText()
{
    std::string bytes = textOf(*this);
    // Each pass reads the text back and drops one more line of each
    // deleted group or key that would come back, until none would.
    while (!m_deleted.empty()) {
        std::unique_ptr<SettingsStore> copy;
        {
            // The toolkit's warnings of the repeats were given at the read.
            wxLogNull quiet;
            copy = read(bytes);
        }
        bool dropped = false;
        for (const Deleted& deleted : m_deleted) {
            dropped = dropLeftover(*copy, deleted) || dropped;
        }
        std::string shorter = textOf(*copy);
        if (!dropped || shorter == bytes) {
            break;
        }
        bytes.swap(shorter);
    }
    return bytes;
}

bool SettingsStore::dropLeftover(wxFileConfig& copy, const Deleted& deleted) const
{
    if (deleted.key.empty() && !deleted.group.empty()) {
        if (!copy.HasGroup(deleted.group)) {
            return false;
        }
        if (!HasGroup(deleted.group)) {
            copy.DeleteGroup(deleted.group);
            return true;
        }
        // Written again since: what it holds now is what stays.
        return dropLeftovers(copy, deleted.group);
    }
    // A key with a group path: its group is looked for first, as the
    // toolkit loses its current group when a key's group is missing.
    const wxString key = deleted.group + L"/" + deleted.key;
    if (!hasGroup(copy, deleted.group) || !copy.HasEntry(key)) {
        return false;
    }
    if (hasGroup(*this, deleted.group) && HasEntry(key) &&
        readValue(*this, key) == readValue(copy, key)) {
        return false;
    }
    copy.DeleteEntry(key, false);
    return true;
}

bool SettingsStore::dropLeftovers(wxFileConfig& copy, const wxString& group) const
{
    copy.SetPath(group);
    const std::vector<wxString> keys = listed(copy, false);
    const std::vector<wxString> groups = listed(copy, true);
    bool dropped = false;
    for (const wxString& name : keys) {
        // A name holding "/" reads as a path: it cannot be looked up.
        if (name.find('/') != wxString::npos) {
            continue;
        }
        const wxString key = group + L"/" + name;
        if (!HasEntry(key) || readValue(*this, key) != readValue(copy, key)) {
            copy.DeleteEntry(key, false);
            dropped = true;
        }
    }
    for (const wxString& name : groups) {
        const wxString path = group + L"/" + name;
        if (!HasGroup(path)) {
            copy.DeleteGroup(path);
            dropped = true;
        } else {
            dropped = dropLeftovers(copy, path) || dropped;
        }
    }
    return dropped;
}
