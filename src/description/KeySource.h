#pragma once

#include <wx/string.h>

#include <memory>

// Where a key's line stands: its 0-based line index in the file it was
// loaded from (file empty for lines that did not come from a file).
struct KeySource
{
    int line = 0;
    // The keys of one load share the one copy of its file name.
    std::shared_ptr<const wxString> path;

    const wxString& file() const
    {
        static const wxString none;
        return path ? *path : none;
    }
};
