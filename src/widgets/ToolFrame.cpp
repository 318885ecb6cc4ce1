#include "widgets/ToolFrame.h"

#include "widgets/WindowPlaces.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>

ToolFrame::ToolFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style), m_placeKeeper(this)
{
}

bool ToolFrame::Show(bool show)
{
    if (show && !m_shown) {
        m_shown = true;
        // Where the tuner left it last time, if anywhere.
        WindowPlaces::follow(this);
        wxSize fitting = GetClientSize();
        wxWindow* child = content();
        if (child != nullptr) {
            const int display = wxDisplay::GetFromWindow(this);
            const wxRect area =
                wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
            const wxSize bars = GetSize() - fitting;
            const wxPoint at = GetPosition();
            // Up to the work area's right and bottom edges at most.
            wxSize best = child->GetBestSize();
            best.DecTo(wxSize(area.GetRight() + 1 - std::max(at.x, area.x) - bars.x,
                              area.GetBottom() + 1 - std::max(at.y, area.y) - bars.y));
            fitting.IncTo(best);
        }
        // Set also where it stays as it is: wxGTK then shows the window at
        // once, at its place, not once the window manager has told the size
        // of its frame (tiny and at (0, 0) for a moment).
        SetClientSize(fitting);
        if (child != nullptr) {
            // Laid out now: filling the client area may leave its size as it
            // was.
            child->Layout();
        }
    }
    return wxFrame::Show(show);
}

wxWindow* ToolFrame::content() const
{
    wxWindow* found = nullptr;
    for (wxWindow* child : GetChildren()) {
        if (child->IsTopLevel() || wxDynamicCast(child, wxStatusBar) || wxDynamicCast(child, wxToolBar) ||
            wxDynamicCast(child, wxMenuBar)) {
            continue;
        }
        if (found != nullptr) {
            return nullptr;
        }
        found = child;
    }
    return found;
}
