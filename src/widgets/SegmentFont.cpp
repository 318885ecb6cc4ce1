/*
 * Supplies the font for digital read-outs. make asks available first, so the private font is
 * registered before its face name is requested; if that failed, the font is chosen by the teletype
 * family alone.
 */
#include "widgets/SegmentFont.h"

#include "base/Logger.h"

#include <wx/filename.h>

#include <algorithm>

bool SegmentFont::available()
{
    // Runs once, on the first call. A failure is remembered too, so the warning is logged once and
    // a font installed later is noticed after a restart.
    static const bool loaded = [] {
        if (!wxFileName::FileExists(FILE)) {
            Logger::log(Logger::WARNING,
                        "SegmentFont: %s is missing (package fonts-dseg); digits use a monospace face",
                        FILE);
            return false;
        }
        if (!wxFont::AddPrivateFont(FILE)) {
            Logger::log(Logger::WARNING, "SegmentFont: cannot load %s; digits use a monospace face",
                        FILE);
            return false;
        }
        return true;
    }();
    return loaded;
}

wxFont SegmentFont::make(int pointSize)
{
    const int size = std::max(1, pointSize);
    if (available()) {
        return wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS).FaceName(FACE));
    }
    return wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE));
}
