#pragma once

#include <wx/string.h>

class wxConfigBase;

// Works in one group of a settings object and puts the object's path back
// as it was found when it goes (a group deleted meanwhile is not brought
// back: the path becomes the root).
//
// A settings object's SetPath creates missing groups, which a later listing of
// groups would show, so reads enter only groups that exist.
class SettingsGroup
{
public:
    explicit SettingsGroup(wxConfigBase* config);
    ~SettingsGroup();
    SettingsGroup(const SettingsGroup&) = delete;
    SettingsGroup& operator=(const SettingsGroup&) = delete;

    // Makes an existing group (or the root) current; false, creating
    // nothing, when it is missing or there is no settings object.
    bool enter(const wxString& path);
    // Makes the group current, creating it, for writing; false without a
    // settings object.
    bool create(const wxString& path);

    // Reads a key of the current group; a key with a path ("a/b") is read
    // only when its group exists, so that reading never creates one.
    bool read(const wxString& key, wxString* value);

    static bool isRoot(const wxString& path);

private:
    wxConfigBase* m_config;
    wxString m_path;
};
