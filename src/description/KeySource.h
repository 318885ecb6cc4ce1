#pragma once

#include <wx/string.h>

// Where a key's line stands: its 0-based line index in the file it was
// loaded from (file empty for lines that did not come from a file).
struct KeySource
{
    int line = 0;
    wxString file;
};
