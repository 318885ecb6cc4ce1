#include "tools/FigureText.h"

#include <charconv>
#include <system_error>
#include <cmath>

namespace {

// The ASCII text as a string in one allocation (none for a short one):
// wxString::FromAscii went through a buffer of its own and a copy.
wxString widened(const char* begin, const char* end)
{
    wchar_t wide[400];
    size_t n = 0;
    for (const char* c = begin; c != end; ++c) {
        wide[n++] = static_cast<wchar_t>(*c);
    }
    return wxString(wide, n);
}

} // namespace

wxString FigureText::fixed(double value, int decimals)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // Rounds like printf's "%.Nf" but never takes the locale's decimal point.
    char text[400];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        return wxString::FromCDouble(value, decimals);
    }
    return widened(text, r.ptr);
}

wxString FigureText::integer(long long value)
{
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return widened(text, r.ptr);
}
