#pragma once

#include <wx/string.h>

#include <string>

class UnicodeHelper
{
public:
    UnicodeHelper() = delete;

    // The text in the C library's multibyte encoding; empty when it cannot
    // be converted.
    static std::string toCString(const wxString& text);
};
