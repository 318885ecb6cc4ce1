#pragma once

class wxColour;

// One coloured band of a gauge scale. The colour is one of the two shared
// colours below; zones only point to it.
struct GaugeZone
{
    GaugeZone(double fromValue, double toValue, const wxColour* zoneColour)
        : from(fromValue), to(toValue), colour(zoneColour)
    {
    }

    double from;
    double to;
    const wxColour* colour;

    // Red and orange, opaque; made once for the whole process and never
    // freed, so widgets may keep the pointers.
    static const wxColour* dangerColour();
    static const wxColour* warningColour();
};
