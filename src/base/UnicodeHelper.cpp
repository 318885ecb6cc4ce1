/*
 * Converts wxString text to byte strings and checks raw bytes for well-formed UTF-8. The functions
 * share no state, and a failed conversion comes back as an empty string, which a caller cannot
 * tell from empty input.
 */
#include "base/UnicodeHelper.h"

std::string UnicodeHelper::toCString(const wxString& text)
{
    const wxScopedCharBuffer buf = text.mb_str(wxConvLibc);
    if (!buf.data()) {
        return std::string();
    }
    return std::string(buf.data(), buf.length());
}

std::string UnicodeHelper::fileName(const wxString& name)
{
    const wchar_t* const chars = name.wc_str();
    const size_t length = name.length();
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        // The first character outside ASCII abandons the bytes copied so far and converts the
        // whole name from its start, so the two ways are never mixed in one result.
        if (static_cast<unsigned long>(chars[i]) >= 0x80) {
            const wxScopedCharBuffer buf = name.fn_str();
            return buf.data() ? std::string(buf.data(), buf.length()) : std::string();
        }
        bytes[i] = static_cast<char>(chars[i]);
    }
    return bytes;
}

bool UnicodeHelper::isValidUtf8(const char* data, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        // These bounds apply to the first continuation byte only; any later one may take the full
        // range 0x80 to 0xBF.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) {
                lo = 0xA0; // overlong below U+0800
            } else if (c == 0xED) {
                hi = 0x9F; // surrogates
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) {
                lo = 0x90; // overlong below U+10000
            } else if (c == 0xF4) {
                hi = 0x8F; // past U+10FFFF
            }
        } else {
            return false;
        }
        // Keeps the reads below in range: with size 3 and a three-byte lead at i = 1, 2 <= 2
        // rejects the cut sequence.
        if (size - i <= extra) {
            return false;
        }
        if (p[i + 1] < lo || p[i + 1] > hi) {
            return false;
        }
        for (size_t k = 2; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}
