/*
 * Remembers the path of a borrowed settings object, moves it on request and restores it on
 * destruction. The settings object must outlive this one; without it, enter(), create() and read()
 * return false.
 */
#include "projects/SettingsGroup.h"

#include <wx/config.h>

SettingsGroup::SettingsGroup(wxConfigBase* config)
    : m_config(config), m_path(config ? config->GetPath() : wxString())
{
}

SettingsGroup::~SettingsGroup()
{
    // Still in the group it found (a read of a missing group, mostly):
    // nothing to put back, and each path change splits the whole path.
    if (m_config && m_config->GetPath() != m_path) {
        m_config->SetPath(isRoot(m_path) || !m_config->HasGroup(m_path) ? wxString(L"/") : m_path);
    }
}

bool SettingsGroup::isRoot(const wxString& path)
{
    // An empty path has no character other than a slash either, so "", "/" and "//" all count as
    // the root.
    return path.find_first_not_of('/') == wxString::npos;
}

bool SettingsGroup::enter(const wxString& path)
{
    if (!m_config) {
        return false;
    }
    if (isRoot(path)) {
        m_config->SetPath(L"/");
        return true;
    }
    if (!m_config->HasGroup(path)) {
        return false;
    }
    m_config->SetPath(path);
    return true;
}

bool SettingsGroup::create(const wxString& path)
{
    if (!m_config) {
        return false;
    }
    m_config->SetPath(path);
    return true;
}

bool SettingsGroup::read(const wxString& key, wxString* value)
{
    if (!m_config) {
        return false;
    }
    // Searches from the end: "a/b/c" read in "/x" checks the group "/x/a/b". For "/c" the group
    // part is empty, which counts as the root.
    const int slash = key.Find('/', true);
    if (slash != wxNOT_FOUND) {
        const wxString group = key.Left(static_cast<size_t>(slash));
        const wxString path = key.StartsWith(L"/") ? group : m_config->GetPath() + L"/" + group;
        if (!isRoot(path) && !m_config->HasGroup(path)) {
            return false;
        }
    }
    return m_config->Read(key, value);
}
