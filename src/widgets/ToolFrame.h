#pragma once

#include "widgets/PlaceKeeper.h"

#include <wx/frame.h>

// A tool window. It opens at least at the size its content needs: before
// it first shows, its client area grows to the best size of its one child
// window (bars aside), as far as the screen's work area reaches from its
// place, and the child is laid out. Under a window manager it opens at its
// place, at once (see PlaceKeeper and Show()).
class ToolFrame : public wxFrame
{
public:
    ToolFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);

    bool Show(bool show = true) override;

private:
    // The child that fills the client area; null when there is none or more.
    wxWindow* content() const;

    PlaceKeeper m_placeKeeper;
    bool m_shown = false;
};
