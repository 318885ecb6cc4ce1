#include "base/TrackedFileConfig.h"

bool TrackedFileConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    return wxFileConfig::RenameEntry(oldName, newName);
}

bool TrackedFileConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    ++m_changes;
    return wxFileConfig::RenameGroup(oldName, newName);
}

bool TrackedFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    ++m_changes;
    return wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
}

bool TrackedFileConfig::DeleteGroup(const wxString& key)
{
    ++m_changes;
    return wxFileConfig::DeleteGroup(key);
}

bool TrackedFileConfig::DeleteAll()
{
    ++m_changes;
    return wxFileConfig::DeleteAll();
}

bool TrackedFileConfig::DoWriteString(const wxString& key, const wxString& value)
{
    // The toolkit leaves an entry that already holds the value as it is.
    // Read into a kept string: most values fit the room an earlier one left.
    if (!wxFileConfig::DoReadString(key, &m_old) || m_old != value) {
        ++m_changes;
    }
    return wxFileConfig::DoWriteString(key, value);
}
