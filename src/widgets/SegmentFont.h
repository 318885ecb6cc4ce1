#pragma once

#include <wx/font.h>
#include <wx/string.h>

// The seven-segment face of the digital read-outs: DSEG7 Classic from
// Debian's fonts-dseg, registered with the program from its installed file
// on first use; a monospace face stands in when the file is missing.
class SegmentFont
{
public:
    static constexpr const char* FILE = "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf";
    static constexpr const char* FACE = "DSEG7 Classic";

    SegmentFont() = delete;

    // The face at pointSize (at least 1 point).
    static wxFont make(int pointSize);
    // Whether the seven-segment face is there.
    static bool available();
};
