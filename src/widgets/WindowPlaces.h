#pragma once

#include <wx/string.h>

class wxTopLevelWindow;

// Where the tuner last moved a dialog, table or tool window, by the
// window's title, so that it opens there again: kept in the window-state
// settings (gui.cfg, group "places"), which the main window writes when it
// closes. A kept place off every screen is not used.
class WindowPlaces
{
public:
    WindowPlaces() = delete;

    // Moves the window to the place kept for its title (true), or leaves it
    // where it is (false); from then on every move of the shown window is
    // kept. Call once, after the window has its first place.
    static bool follow(wxTopLevelWindow* window);
    // The settings key of a title ("places/Fuel table (VE)").
    static wxString key(const wxString& title);
};
