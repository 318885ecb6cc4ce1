#pragma once

#include <wx/string.h>

// Settings paths as a settings object resolves them.
class SettingsText
{
public:
    SettingsText() = delete;

    // The absolute group path that path names from the group current
    // ("/a/b"; "/" for the root): a path starting with "/" is absolute,
    // "." and ".." apply, empty components and a trailing "/" count for
    // nothing.
    static wxString groupPath(const wxString& current, const wxString& path);
};
