/*
 * Converts between doubles and text that has a point as its decimal mark, whatever the C locale.
 * format prints with the locale's mark and then swaps it; parse checks the spelling by hand before
 * it converts.
 */
#include "editors/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

wxString NumberText::format(const wxString& format, double value)
{
    const wxScopedCharBuffer fmt = format.utf8_str();
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, fmt.data(), value);
    if (n < 0) {
        return wxString();
    }
    std::string text;
    if (static_cast<size_t>(n) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(n));
    } else {
        // snprintf returned the length it needs without the terminator, so the second call gets
        // one byte more, which is cut off again afterwards.
        text.resize(static_cast<size_t>(n) + 1);
        std::snprintf(&text[0], text.size(), fmt.data(), value);
        text.resize(static_cast<size_t>(n));
    }
    const char* point = std::localeconv()->decimal_point;
    // An empty mark must not get through: find would match it at position 0 and a point would be
    // put before the number.
    if (point != nullptr && std::strcmp(point, ".") != 0 && *point != '\0') {
        const size_t at = text.find(point);
        if (at != std::string::npos) {
            text.replace(at, std::strlen(point), ".");
        }
    }
    return wxString::FromUTF8(text.c_str());
}

bool NumberText::parse(const wxString& text, double* value)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    const std::string s = t.ToStdString();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." fails.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    if (i != s.size()) {
        return false;
    }
    double v = 0.0;
    // The spelling check cannot catch overflow: "1e999" is well formed but has no finite double.
    // On failure *value is left as it was.
    if (!t.ToCDouble(&v) || !std::isfinite(v)) {
        return false;
    }
    if (value != nullptr) {
        *value = v;
    }
    return true;
}
