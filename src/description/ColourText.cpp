/*
 * Turns a piece of text into an opaque colour by trying the "#" form, then the "RGB(" form, then
 * the colour database. The two readers work on the raw characters and share one rgb buffer; the
 * caller's colour is set only after one of the three has succeeded.
 */
#include "description/ColourText.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

namespace {

int hexValue(wchar_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#1A2B3C" gives 26, 43, 60. A bad digit may leave rgb partly filled, which does no harm:
// parseRgb fills all three before it answers true.
bool parseHex(const wchar_t* p, size_t n, unsigned char rgb[3])
{
    if (n != 7 || p[0] != '#') {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int hi = hexValue(p[1 + 2 * i]);
        const int lo = hexValue(p[2 + 2 * i]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        rgb[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

void skipBlanks(const wchar_t* p, size_t n, size_t* i)
{
    while (*i < n && (p[*i] == ' ' || p[*i] == '\t')) {
        ++*i;
    }
}

// "RGB(" in any letter case, three components 0..255 separated by commas,
// blanks around them, ")" at the very end.
bool parseRgb(const wchar_t* p, size_t n, unsigned char rgb[3])
{
    // The length test comes first, as four characters are read here.
    if (n < 4 || (p[0] != 'R' && p[0] != 'r') || (p[1] != 'G' && p[1] != 'g') ||
        (p[2] != 'B' && p[2] != 'b') || p[3] != '(') {
        return false;
    }
    size_t i = 4;
    for (int c = 0; c < 3; ++c) {
        skipBlanks(p, n, &i);
        int value = 0;
        size_t digits = 0;
        while (i < n && p[i] >= '0' && p[i] <= '9') {
            value = value * 10 + (p[i] - '0');
            // Tested after each digit, so value stays below 2560 and cannot overflow however long
            // the number is.
            if (value > 255) {
                return false;
            }
            ++i;
            ++digits;
        }
        if (digits == 0) {
            return false;
        }
        rgb[c] = static_cast<unsigned char>(value);
        skipBlanks(p, n, &i);
        const wchar_t expected = c < 2 ? ',' : ')';
        // The text may end here, so i is tested before p[i] is read.
        if (i == n || p[i] != expected) {
            return false;
        }
        ++i;
    }
    return i == n;
}

// The GUI's database once it is up; until then one of our own, which
// knows the same names.
const wxColourDatabase& database()
{
    if (wxTheColourDatabase != nullptr) {
        return *wxTheColourDatabase;
    }
    // Made on first need and never deleted, so it stays usable until the process ends.
    static const wxColourDatabase* own = new wxColourDatabase;
    return *own;
}

} // namespace

bool ColourText::parse(const wxString& text, wxColour* colour)
{
    const wchar_t* p = text.wx_str();
    const size_t n = text.length();
    if (n == 0) {
        return false;
    }
    unsigned char rgb[3];
    if (parseHex(p, n, rgb) || parseRgb(p, n, rgb)) {
        colour->Set(rgb[0], rgb[1], rgb[2], wxALPHA_OPAQUE);
        return true;
    }
    const wxColour named = database().Find(text);
    if (!named.IsOk()) {
        return false;
    }
    *colour = named;
    return true;
}
