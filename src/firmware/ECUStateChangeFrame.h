#pragma once

#include "widgets/ToolFrame.h"

class ECUStateChangePanel;
class QuorDeskController;

// "Go to state frame": a small modeless tool window around the state
// change panel; closing it destroys it.
class ECUStateChangeFrame : public ToolFrame
{
public:
    ECUStateChangeFrame(wxWindow* parent, QuorDeskController* controller);

    // The main window's "&Go to state": a new window, centred and shown.
    static ECUStateChangeFrame* open(wxWindow* parent, QuorDeskController* controller);

    ECUStateChangePanel* getPanel() const { return m_panel; }

private:
    ECUStateChangePanel* m_panel;
};
