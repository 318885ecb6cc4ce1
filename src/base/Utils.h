#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>

class Utils
{
public:
    Utils() = delete;

    // Tokenises like wxStringTokenizer's default mode and appends the
    // tokens; true when at least one was appended.
    static bool split(const wxString& text, const wxString& delimiters, wxArrayString& tokens);
    static int parseKeyValue(const wxString& text, const wxString& delimiters,
                             std::map<wxString, wxString>& map);
    static bool isURL(const wxString& text);
};
