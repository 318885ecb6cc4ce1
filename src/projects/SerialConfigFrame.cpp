/*
 * Wraps one settings panel in a frame that takes its size from the panel.
 */
#include "projects/SerialConfigFrame.h"

#include "projects/SerialConfigPanel.h"
#include "widgets/WindowPlaces.h"

SerialConfigFrame::SerialConfigFrame(wxWindow* parent) : wxFrame(parent, wxID_ANY, "Set serial")
{
    m_panel = new SerialConfigPanel(this);
    SetClientSize(m_panel->GetSize());
    // The client size is set first, so GetSize() now includes the borders and title bar, and the
    // window cannot shrink below the panel.
    SetMinSize(GetSize());
}

SerialConfigFrame* SerialConfigFrame::open(wxWindow* parent)
{
    auto* frame = new SerialConfigFrame(parent);
    // Over the main window, not wherever the screen's middle is.
    frame->CentreOnParent();
    WindowPlaces::follow(frame);
    frame->Show();
    return frame;
}
