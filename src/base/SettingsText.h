#pragma once

#include <wx/string.h>

// Settings texts and paths as the toolkit's settings object reads them.
class SettingsText
{
public:
    SettingsText() = delete;

    // The absolute group path that path names from the group current
    // ("/a/b"; "/" for the root): a path starting with "/" is absolute,
    // "." and ".." apply, empty components and a trailing "/" count for
    // nothing.
    static wxString groupPath(const wxString& current, const wxString& path);

    // True when the text names a key twice in one group (whatever its case,
    // with or without the read-only "!") or opens a group that exists
    // already: a second "[g]", "[a]" after "[a/b]", or "[]", the root.
    // Lines are read as the toolkit reads them: up to the first NUL of the
    // text, escapes resolved, group paths split as the toolkit splits them
    // ("a/./b" is "a/.b").
    static bool hasRepeats(const wxString& text);
};
