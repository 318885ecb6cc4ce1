#pragma once

#include <wx/event.h>

class QuorControlEvent;
wxDECLARE_EVENT(wxEVT_QUOR_CONTROL, QuorControlEvent);

// The tuning-data manager's update event: queued by the manager to itself
// after a read, so that the refreshed viewers update on the GUI thread.
// No payload.
class QuorControlEvent : public wxEvent
{
public:
    explicit QuorControlEvent(int winid = 0) : wxEvent(winid, wxEVT_QUOR_CONTROL) {}

    wxEvent* Clone() const override { return new QuorControlEvent(*this); }

private:
    wxDECLARE_DYNAMIC_CLASS(QuorControlEvent);
};
