#pragma once

#include "widgets/PixelGlyph.h"

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

// Drawing routines shared by several windows: text along an arc, text in
// lines, a 5×5 pixel font for labels on small bitmaps, inverted colours.
class DrawHelper
{
public:
    DrawHelper() = delete;
    virtual ~DrawHelper() = default;

    // Lays the text character by character along a circle about centre,
    // centred on angle (degrees: 0 right, 90 above, 270 below the centre;
    // below the centre the text reads left to right, tops inwards).
    // textExpandAngle (-1: none) scales the font up until the text spans
    // about that many degrees, limited to maxTextHeight points (-1: none);
    // the enlarged font stays set in the DC.
    static void DrawArcText(wxDC& dc, const wxString& text, const wxPoint& centre, double radius,
                            double angle, double textExpandAngle, short maxTextHeight);
    // One line below the other; blank lines take no space. Lines are
    // centred (wxALIGN_CENTRE_HORIZONTAL or wxALIGN_CENTRE_VERTICAL) or
    // right-aligned (wxALIGN_RIGHT, which wins) within the widest line.
    static void drawMultilineText(wxDC& dc, const wxString& text, const wxPoint& position,
                                  int alignment);
    // Appends the pieces between runs of separator to result; empty
    // pieces only when dropEmpty is off.
    static void splitString(const wxString& text, wxUniChar separator, wxArrayString& result,
                            bool dropEmpty);

    // Upper-case text in the pixel font, one point per set pixel in the
    // DC's pen; characters without a glyph show as a full block.
    static void drawPixelText(wxDC& dc, const wxString& text, const wxPoint& position);
    // Glyph widths plus one column between characters; height 5.
    static wxSize getPixelTextWidth(const wxString& text);
    // The glyph drawn for character c.
    static const PixelGlyph& pixelGlyph(wxUniChar c);

    // Each channel, alpha included, as 255 minus itself.
    static wxColour invertColour(const wxColour& colour);
};
