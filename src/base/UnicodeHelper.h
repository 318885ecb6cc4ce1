#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

class UnicodeHelper
{
public:
    UnicodeHelper() = delete;

    // The text in the C library's multibyte encoding; empty when it cannot
    // be converted.
    static std::string toCString(const wxString& text);

    // True when the bytes are well-formed UTF-8: no overlong form, no
    // surrogate, nothing past U+10FFFF, no sequence cut at the end.
    static bool isValidUtf8(const char* data, size_t size);
};
