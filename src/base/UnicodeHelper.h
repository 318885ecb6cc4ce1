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

    // A file's name as the system calls take it, as fn_str() gives it; a
    // name in plain ASCII without the conversion's buffers. Empty when it
    // cannot be converted.
    static std::string fileName(const wxString& name);

    // True when the bytes are well-formed UTF-8: no overlong form, no
    // surrogate, nothing past U+10FFFF, no sequence cut at the end.
    static bool isValidUtf8(const char* data, size_t size);
};
