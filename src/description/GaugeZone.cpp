/*
 * Hands out two fixed opaque colours, each created on first use and never deleted, so the pointers
 * stay valid.
 */
#include "description/GaugeZone.h"

#include <wx/colour.h>

const wxColour* GaugeZone::dangerColour()
{
    static const wxColour* colour = new wxColour(255, 0, 0, wxALPHA_OPAQUE);
    return colour;
}

const wxColour* GaugeZone::warningColour()
{
    static const wxColour* colour = new wxColour(255, 128, 0, wxALPHA_OPAQUE);
    return colour;
}
