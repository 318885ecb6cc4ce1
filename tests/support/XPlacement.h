#pragma once

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <vector>

// Where the X server holds a top-level window, asked over a connection of
// our own: under a window manager a window's place and size are requests
// the manager may change, and wx learns the outcome only later.
namespace gui {

struct XPlaced
{
    // Mapped and visible (under a window manager: placed by it).
    bool viewable = false;
    // The window's own place on the screen and its size, decorations left
    // out.
    wxRect rect;
};

// The X window of a wx top-level window (GTK's X11 backend); 0 when it has
// none yet.
unsigned long xWindowOf(wxWindow* window);

XPlaced xPlaced(wxWindow* topLevel);

// The same with the window manager's frame around it (its _NET_FRAME_EXTENTS;
// none without a manager): where wx places and sizes a decorated window.
XPlaced xFramed(wxWindow* topLevel);

// The rectangles of the window's outline (its bounding shape) in window
// coordinates; one rectangle of the whole window when it has no shape.
std::vector<wxRect> xOutline(wxWindow* topLevel);

// Pumps events until the window is on the screen and wx has the place and
// size the X server holds; false when that did not happen within the limit.
// For windows without decorations, whose outer and inner rectangles agree.
bool waitPlaced(wxWindow* topLevel, int timeoutMs = 10000);

// The same for a decorated window: wx and the X server agree on its place and
// size with the manager's frame (and the manager has said what that is).
bool waitFramed(wxWindow* topLevel, int timeoutMs = 10000);

// A plain window, shown and framed by the window manager where one runs,
// as the program's main window is before any tool window opens: wx then
// knows the size of the manager's frame. The caller destroys it.
wxFrame* showFramedWindow(const wxString& title);

// Whether a window of any program that is titled title is on the screen.
bool xShownTitled(const wxString& title);

// Whether a window manager runs on the display.
bool windowManagerRunning();

} // namespace gui
