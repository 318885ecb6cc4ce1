#pragma once

#include <wx/string.h>

class wxColour;

// Colours written as text in the program's own files: "#RRGGBB",
// "RGB(r, g, b)" with decimal components 0..255 (read here, without the
// GUI), or a colour name of the toolkit's colour database.
class ColourText
{
public:
    ColourText() = delete;

    // False, and colour unchanged, for anything else.
    static bool parse(const wxString& text, wxColour* colour);
};
