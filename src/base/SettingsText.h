#pragma once

#include <wx/string.h>

// What wxFileConfig cannot keep straight in a hand-edited settings text.
class SettingsText
{
public:
    SettingsText() = delete;

    // True when the text names a key twice in one group, or opens a group
    // that already exists (a second "[g]", or "[a]" after "[a/b]").
    // wxFileConfig reads the last value of a repeated key but writes
    // changes into the first line, and leaves the other lines behind when
    // a group is deleted, where they end up in a neighbouring group. Groups
    // and keys are read as wxFileConfig reads them, whatever their case.
    static bool hasRepeats(const wxString& text);

    // The absolute group path that path names from the group current
    // ("/a/b"; "/" for the root): a path starting with "/" is absolute,
    // "." and ".." apply, empty components and a trailing "/" count for
    // nothing, as in wxFileConfig.
    static wxString groupPath(const wxString& current, const wxString& path);
};
