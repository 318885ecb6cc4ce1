#pragma once

#include <wx/event.h>
#include <wx/weakref.h>

class ECUCommEvent;
class ECUEvent;
class wxStatusBar;
class wxWindowDestroyEvent;

// Shows the unit's state, as every ECU event on the controller tells it,
// in field 1 of the main window's status bar; while the link is offline
// (the tuner's choice, or another holds the port) it says the unit is not
// connected, and the states the holder's traffic passes through wait for
// the link to come back. It stops listening when the status bar goes.
class StatusBarObserver : public wxEvtHandler
{
public:
    // controller: the handler the ECU events are posted to.
    StatusBarObserver(wxStatusBar* statusBar, wxEvtHandler* controller);
    ~StatusBarObserver() override;

    void OnECUEvent(ECUEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);

private:
    void OnStatusBarGone(wxWindowDestroyEvent& event);
    void disconnect();
    void show();

    wxStatusBar* m_statusBar;
    wxWeakRef<wxEvtHandler> m_controller;
    // The last state told, if any, and whether the link is online.
    int m_state = 0;
    bool m_hasState = false;
    bool m_online = true;
};
