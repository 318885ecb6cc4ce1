/*
 * Walks a format once from left to right, skipping literal text and "%%", and checks each
 * conversion in printf's order: flags, width, precision, letter. The first part that does not fit
 * ends the check with false. "%5.2f%%" passes as REAL: width 5, precision 2, one conversion, then
 * a literal percent sign.
 */
#include "description/FormatChecker.h"

#include "expr/StringUtil.h"

#include <cwchar>

namespace {

// Reads a run of digits at p[i]; false when its value passes the limit.
bool readField(const wchar_t* p, size_t n, size_t* i, int* value)
{
    // No digits at all count as 0, since a width is optional. Testing the limit after each digit
    // keeps v at 309 or less, so a long run cannot overflow.
    int v = 0;
    while (*i < n && StringUtil::isDigit(p[*i])) {
        v = v * 10 + (p[*i] - '0');
        if (v > FormatChecker::MAX_FIELD) {
            return false;
        }
        ++*i;
    }
    *value = v;
    return true;
}

} // namespace

bool FormatChecker::isValid(const wxString& format, Kind kind)
{
    const wchar_t* p = format.wx_str();
    const size_t n = format.length();
    const wchar_t* flags = L"-+ 0#";
    const wchar_t* conversions = kind == REAL ? L"fFeEgG" : L"diuxXo";
    int count = 0;
    size_t i = 0;
    while (i < n) {
        if (p[i] != '%') {
            ++i;
            continue;
        }
        ++i;
        if (i < n && p[i] == '%') {
            ++i;
            continue;
        }
        bool alternate = false;
        // wcschr also matches the terminating null, so a null character inside the format must be
        // ruled out first.
        while (i < n && p[i] != 0 && wcschr(flags, p[i]) != nullptr) {
            alternate = alternate || p[i] == '#';
            ++i;
        }
        int width = 0;
        if (!readField(p, n, &i, &width)) {
            return false;
        }
        if (i < n && p[i] == '.') {
            ++i;
            // A bare "." is refused, although printf would read it as precision 0.
            if (i == n || !StringUtil::isDigit(p[i])) {
                return false;
            }
            int precision = 0;
            if (!readField(p, n, &i, &precision)) {
                return false;
            }
        }
        if (i == n || p[i] == 0 || wcschr(conversions, p[i]) == nullptr) {
            return false;
        }
        // printf leaves "#" undefined for the decimal integer forms.
        if (alternate && kind == INTEGER && wcschr(L"xXo", p[i]) == nullptr) {
            return false;
        }
        ++i;
        ++count;
    }
    // Plain text with no conversion fails here too.
    return count == 1;
}
