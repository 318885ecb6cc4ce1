/*
 * Shows the state change panel in a fixed-size tool window: the constructor fits the frame to the
 * panel, and open creates, centres and shows it.
 */
#include "firmware/ECUStateChangeFrame.h"

#include "widgets/WindowPlaces.h"

#include "firmware/ECUStateChangePanel.h"

ECUStateChangeFrame::ECUStateChangeFrame(wxWindow* parent, QuorDeskController* controller)
    : ToolFrame(parent, wxID_ANY, "Go to state frame", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    // No resize border, no minimise or maximise box.
    SetWindowStyle(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN);
    m_panel = new ECUStateChangePanel(this, controller);
    // The panel sets the client area first; GetSize then includes the borders and caption, making
    // the minimum the full outer size.
    SetClientSize(m_panel->GetSize());
    SetMinSize(GetSize());
}

ECUStateChangeFrame* ECUStateChangeFrame::open(wxWindow* parent, QuorDeskController* controller)
{
    auto* frame = new ECUStateChangeFrame(parent, controller);
    // Centred before WindowPlaces takes over, and shown last, so the frame does not appear at its
    // default position first.
    frame->Centre(wxBOTH);
    WindowPlaces::follow(frame);
    frame->Show();
    return frame;
}
