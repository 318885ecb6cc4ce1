#pragma once

#include <wx/event.h>
#include <wx/weakref.h>

class ECUEvent;
class wxStatusBar;
class wxWindowDestroyEvent;

// Shows the unit's state, as every ECU event on the controller tells it,
// in field 1 of the main window's status bar. It stops listening when the
// status bar goes.
class StatusBarObserver : public wxEvtHandler
{
public:
    // controller: the handler the ECU events are posted to.
    StatusBarObserver(wxStatusBar* statusBar, wxEvtHandler* controller);
    ~StatusBarObserver() override;

    void OnECUEvent(ECUEvent& event);

private:
    void OnStatusBarGone(wxWindowDestroyEvent& event);
    void disconnect();

    wxStatusBar* m_statusBar;
    wxWeakRef<wxEvtHandler> m_controller;
};
