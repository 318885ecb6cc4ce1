#pragma once

#include <wx/string.h>

#include <functional>
#include <string_view>

// Hashes a wxString over its characters in place; std::hash<wxString>
// copies the text into a std::wstring on every call.
struct TextHash
{
    size_t operator()(const wxString& s) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(s.wx_str(), s.length()));
    }
};
