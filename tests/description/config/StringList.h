#pragma once

#include <wx/arrstr.h>

#include <vector>

// A wxArrayString from a braced list, for comparing the model's key lists.
inline wxArrayString list(const std::vector<wxString>& items)
{
    wxArrayString a;
    for (const wxString& i : items) {
        a.Add(i);
    }
    return a;
}
