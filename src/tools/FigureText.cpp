#include "tools/FigureText.h"

#include <charconv>
#include <system_error>
#include <cmath>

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
    return wxString::FromAscii(text, r.ptr - text);
}
