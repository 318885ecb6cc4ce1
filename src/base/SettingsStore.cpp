#include "base/SettingsStore.h"

#include "base/SettingsText.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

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

bool SettingsStore::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    const bool deleted = wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
    m_deleted = m_deleted || (deleted && m_repeats);
    return deleted;
}

bool SettingsStore::DeleteGroup(const wxString& key)
{
    const bool deleted = wxFileConfig::DeleteGroup(key);
    m_deleted = m_deleted || (deleted && m_repeats);
    return deleted;
}

bool SettingsStore::DoWriteString(const wxString& key, const wxString& value)
{
    wxString now;
    if (wxFileConfig::DoWriteString(key, value) && wxFileConfig::DoReadString(key, &now) && now == value) {
        return true;
    }
    const wxString name = key.StartsWith("/") ? key : SettingsText::groupPath(GetPath(), key);
    m_unwritten += name + "\n";
    return false;
}

bool SettingsStore::DoWriteLong(const wxString& key, long value)
{
    return DoWriteString(key, wxString::Format("%ld", value));
}

wxString SettingsStore::takeUnwritten()
{
    wxString keys;
    keys.swap(m_unwritten);
    return keys;
}

std::string SettingsStore::savedText()
{
    std::string bytes = textOf(*this);
    // Each pass reads the text back and drops one more line of each key or
    // group that reads otherwise, until the text reads as the store.
    while (m_deleted) {
        std::unique_ptr<SettingsStore> copy;
        {
            // The toolkit's warnings of the repeats were given at the read.
            wxLogNull quiet;
            copy = read(bytes);
        }
        if (!dropLeftovers(*copy, wxString())) {
            break;
        }
        std::string shorter = textOf(*copy);
        if (shorter == bytes) {
            break;
        }
        bytes.swap(shorter);
    }
    return bytes;
}

bool SettingsStore::dropLeftovers(wxFileConfig& copy, const wxString& group) const
{
    copy.SetPath(group.empty() ? wxString(L"/") : group);
    const std::vector<wxString> keys = listed(copy, false);
    const std::vector<wxString> groups = listed(copy, true);
    bool dropped = false;
    for (const wxString& name : keys) {
        // A name holding "/" reads as a path: it cannot be looked up.
        if (name.find('/') != wxString::npos) {
            continue;
        }
        // The group is in the store: the toolkit loses its current group
        // when a key's group is missing.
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
